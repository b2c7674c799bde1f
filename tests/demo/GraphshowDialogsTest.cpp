// Graphshow's dialogs against the recording control module.
#include "DemoTestSupport.h"
#include "GraphDialog.h"
#include "MainDialog.h"

#include "platform/ui/CControlHost.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>

using namespace demo_test;
using graphshow::CGraphDialog;
using graphshow::findGraphDialog;
using graphshow::graphDialogs;

namespace {

// Every template's control class goes to the recording module.
class RecordedDialogs : public testing::Test
{
protected:
    // The log lives in the module and outlasts a test, so it is cleared here. createdClasses and
    // liveControls are left as they are.
    RecordedDialogs() : m_registry(allClasses(RECORDING_MODULE)) { recording().calls.clear(); }

    // Static because the constructor calls it to build m_registry, before the fixture has members
    // to use.
    static std::vector<std::pair<std::string, std::string>> allClasses(const std::string& module)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& spec : graphDialogs())
            entries.emplace_back(classOf(spec.templateId, spec.controlItemId), module);
        return entries;
    }

    // Opens dialog templateId, presses the buttons in order and returns the calls.
    std::vector<std::string> run(int templateId, const std::vector<int>& presses)
    {
        // The log is not cleared here, so the result holds everything since the last clear,
        // opening calls included. A test that runs several dialogs clears it before each run.
        DialogScript script;
        script.byTemplate[templateId] = [&](CDialog& dialog) {
            for (int id : presses)
                EXPECT_TRUE(dialog.PressButton(id));
        };
        // The result of findGraphDialog is dereferenced at once: templateId must be one of the
        // graph dialogs.
        CGraphDialog dialog(*findGraphDialog(templateId), nullptr);
        dialog.DoModal();
        EXPECT_EQ(script.opened, std::vector<int>{templateId});
        // Read after DoModal has returned, so a call made while closing would show up too.
        // callTexts leaves key presses out.
        return callTexts(recording().calls);
    }

    // Lives as long as the test, so every dialog the test opens finds the recording module; its
    // destructor resets the registration file.
    RegistrationScope m_registry;
};

TEST_F(RecordedDialogs, OpeningCallsComeInOrderForEveryDialog)
{
    // An empty press list leaves just what the dialog sends by itself on opening: method 6 first,
    // then method 5, whose value is 0 for template 136 and 1 for the others.
    for (const auto& spec : graphDialogs()) {
        recording().calls.clear();
        const std::string five = spec.templateId == 136 ? "S5(0)" : "S5(1)";
        EXPECT_EQ(run(spec.templateId, {}), (std::vector<std::string>{"S6(1)", five})) << spec.templateId;
        EXPECT_EQ(recording().createdClasses.back(), classOf(spec.templateId, spec.controlItemId));
    }
    // The count goes up in a control's constructor and down in its destructor, so 0 means that
    // each dialog destroyed the control it created.
    EXPECT_EQ(recording().liveControls, 0) << "the control goes with its dialog";
}

TEST_F(RecordedDialogs, MarkersTwiceReadsAndFlips)
{
    // The first G10 answers 0, as nothing was stored under 9 yet, so the press sends S9(1). The
    // second G10 reads that 1 back and the press sends S9(0).
    EXPECT_EQ(run(130, {1002, 1002}),
              (std::vector<std::string>{"S6(1)", "S5(1)", "G10", "S9(1)", "G10", "S9(0)"}));
}

TEST_F(RecordedDialogs, EveryToggleReadsItsGetterThenSetsTheOpposite)
{
    // Dialog, button, get method, set method.
    const struct { int dialog, button; long get, set; } cases[] = {
        {130, 1003, 26, 25}, {130, 1004, 46, 45}, {131, 1002, 10, 9}, {132, 1003, 8, 7}, {132, 1004, 50, 49},
        {133, 1002, 8, 7},   {133, 1003, 22, 21}, {133, 1004, 16, 15}, {134, 1002, 16, 15}, {134, 1003, 37, 36},
        {134, 1004, 12, 11}, {135, 1002, 16, 15}, {135, 1003, 10, 9},  {135, 1004, 22, 21}, {136, 1003, 24, 23},
        {136, 1004, 8, 7},
    };
    for (const auto& c : cases) {
        recording().calls.clear();
        // Two presses make six calls: two on opening and two for each press. For button 1003 of
        // dialog 130 the last four are G26, S25(1), G26, S25(0).
        const std::vector<std::string> calls = run(c.dialog, {c.button, c.button});
        const std::string get = "G" + std::to_string(c.get), set = "S" + std::to_string(c.set);
        // Must stop the test on failure: begin() + 2 below needs at least two calls.
        ASSERT_EQ(calls.size(), 6u) << c.dialog << " " << c.button;
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()),
                  (std::vector<std::string>{get, set + "(1)", get, set + "(0)"}))
            << c.dialog << " " << c.button;
    }
}

TEST_F(RecordedDialogs, AddCurveThreeTimesSendsTheSameArrayAndName)
{
    // The returned texts are ignored, since for a data call they hold just the method number; the
    // array, name and range are in the log itself.
    run(130, {1001, 1001, 1001});
    std::vector<RecordedCall> data;
    for (const RecordedCall& call : recording().calls)
        if (call.kind == 'D')
            data.push_back(call);
    ASSERT_EQ(data.size(), 3u);
    for (const RecordedCall& call : data) {
        EXPECT_EQ(call.dispatch, 1);
        ASSERT_EQ(call.values.size(), 1000u);
        // Comparing with the first array lets the two sine checks after the loop stand for the
        // three calls.
        EXPECT_EQ(call.values, data[0].values);
        EXPECT_EQ(call.name, "Sin(x)");
        EXPECT_EQ(call.low, -1.0);
        EXPECT_EQ(call.high, 1.0);
    }
    // The index is the argument in radians, with no scaling: entry 1 is sin(1) and the last entry,
    // 999, is sin(999).
    EXPECT_DOUBLE_EQ(data[0].values[1], std::sin(1.0));
    EXPECT_DOUBLE_EQ(data[0].values[999], std::sin(999.0));
}

TEST_F(RecordedDialogs, DataButtonsOfEachDialog)
{
    // Dialog, button, method, name, low, high, f(3).
    const struct { int dialog, button; long dispatch; const char* name; double low, high, at3; } cases[] = {
        {131, 1001, 1, "Sin(x)", -1, 1, std::sin(3.0)},
        {132, 1001, 1, "Cos(x)", -1, 1, std::cos(3.0)},
        {133, 1001, 1, "Sin(x)Cos(x)", -1, 1, std::sin(3.0) * std::cos(3.0)},
        {134, 1001, 1, "Sin(x)", -1, 1, std::sin(3.0)},
        {135, 1001, 1, "Cos(x)", -1, 1, std::cos(3.0)},
        {136, 1001, 57, "Sin(x)", -10, 10, std::sin(3.0)},
        {136, 1002, 58, "Cos(x)", -10, 10, std::cos(3.0)},
    };
    for (const auto& c : cases) {
        recording().calls.clear();
        run(c.dialog, {c.button});
        // The data call is the last one logged, after the two opening calls. A button that sent
        // anything after its data would fail on the kind.
        const RecordedCall& call = recording().calls.back();
        EXPECT_EQ(call.kind, 'D') << c.dialog;
        EXPECT_EQ(call.dispatch, c.dispatch) << c.dialog;
        EXPECT_EQ(call.name, c.name) << c.dialog;
        EXPECT_EQ(call.low, c.low);
        EXPECT_EQ(call.high, c.high);
        // Stops the test before values[3] is read from an array that may be too short.
        ASSERT_EQ(call.values.size(), 1000u);
        EXPECT_DOUBLE_EQ(call.values[3], c.at3) << c.dialog;
    }
}

TEST_F(RecordedDialogs, ThickThinAndHighLowSetWithoutReading)
{
    // Button 1003 sends S45(1) and 1004 sends S45(0). Pressing the same button again repeats the
    // value, with no get call in between, so these are not toggles.
    EXPECT_EQ(run(131, {1003, 1003, 1004, 1004, 1003}),
              (std::vector<std::string>{"S6(1)", "S5(1)", "S45(1)", "S45(1)", "S45(0)", "S45(0)", "S45(1)"}));
}

TEST_F(RecordedDialogs, KeysReachTheControlAndLeaveTheDialogOpen)
{
    DialogScript script;
    bool stillRunning = false;
    script.byTemplate[130] = [&](CDialog& dialog) {
        auto& graph = static_cast<CGraphDialog&>(dialog).GetControlHost();
        ASSERT_NE(graph.GetControlWindow(), nullptr);
        QWidget* control = graph.GetControlWindow()->widget();
        // Sent straight to the control's widget. A QDialog would normally close on Escape, press
        // its default button on Return and move the focus on Tab, so a key that got past the
        // control could end the dialog.
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(control, &press);
        }
        QApplication::processEvents();
        // Must be noted here: the script ends the dialog as soon as this function returns.
        stillRunning = dialog.IsRunning() && dialog.GetDialogWidget()->isVisible();
    };
    CGraphDialog dialog(*findGraphDialog(130), nullptr);
    dialog.DoModal();
    EXPECT_TRUE(stillRunning);
    std::vector<int> keys;
    for (const RecordedCall& call : recording().calls)
        if (call.kind == 'K')
            keys.push_back(call.value);
    // The Windows key codes of Escape, Return and Tab, in the order sent. They are read from the
    // log because callTexts drops key presses.
    EXPECT_EQ(keys, (std::vector<int>{0x1B, 0x0D, 0x09}));
}

TEST_F(RecordedDialogs, MainButtonsOpenTheirGraphDialogsAndAboutOpensTheAboutBox)
{
    DialogScript script;
    // Just the main dialog has an entry. The dialogs its buttons open run through the same driver,
    // which notes their number and ends them with IDOK, so each press comes back before the next.
    script.byTemplate[102] = [](CDialog& dialog) {
        for (int id = 1001; id <= 1007; ++id)
            EXPECT_TRUE(dialog.PressButton(id));
        CDialogItem* about = dialog.GetDlgItem(graphshow::kAboutButtonId);
        ASSERT_NE(about, nullptr);
        EXPECT_STREQ(about->GetText().GetString(), "&About Graphshow...");
        EXPECT_TRUE(dialog.PressButton(graphshow::kAboutButtonId));
    };
    graphshow::CGraphshowDlg main;
    main.DoModal();
    // A number is noted before its handler runs, so 102 comes first, then the dialogs in the order
    // of the buttons.
    EXPECT_EQ(script.opened, (std::vector<int>{102, 130, 131, 132, 133, 134, 135, 136, 100}));
}

// Without the fixture, since each case needs a registration file of its own in place of the
// recording module's.
TEST(GraphshowMissingControl, DialogOpensWithoutItsControlAndReportsOnce)
{
    // Unregistered, registered to a file that is missing, and a module without the factory.
    const std::string missing = std::string(DEMO_OUTPUT_DIR) + "/no-such-module.so";
    const struct { const char* what; std::vector<std::pair<std::string, std::string>> entries; const char* says; } cases[] = {
        {"unregistered", {}, "no control module is registered"},
        {"missing file", {{classOf(130, 1005), missing}}, "cannot load control module"},
        {"no factory", {{classOf(130, 1005), PLATFORM_LIBRARY}}, "has no WavemillCreateControl"},
    };
    for (const auto& c : cases) {
        // Declared before the dialog, so the file is in force while the dialog looks for its
        // control and goes when the case ends.
        RegistrationScope registry(c.entries);
        DialogScript script;
        bool hadControl = true;
        script.byTemplate[130] = [&](CDialog& dialog) {
            hadControl = static_cast<CGraphDialog&>(dialog).GetControlHost().HasControl();
            // Pressed without a control behind them: the presses must neither fail nor add a
            // second line to the report.
            for (int id = 1001; id <= 1004; ++id)
                dialog.PressButton(id);
        };
        // Starts before the dialog is constructed, so the report is caught whether it comes from
        // the constructor or from DoModal.
        testing::internal::CaptureStderr();
        CGraphDialog dialog(*findGraphDialog(130), nullptr);
        dialog.DoModal();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(script.opened, std::vector<int>{130}) << c.what;
        EXPECT_FALSE(hadControl) << c.what;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        // One newline is one report, for opening the dialog and four presses together.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
    }
}

TEST_F(RecordedDialogs, UnknownDispatchNumberIsReportedOnceAndDoesNothing)
{
    // Gets no control, for the two checks at the end of the test.
    wavemill::ui::CControlHost host;
    DialogScript script;
    script.byTemplate[130] = [&](CDialog& dialog) {
        auto& graph = static_cast<CGraphDialog&>(dialog).GetControlHost();
        // Drops the opening calls, so that an empty log at the end shows that none of the calls
        // below was recorded.
        recording().calls.clear();
        testing::internal::CaptureStderr();
        graph.InvokeSet(1234, 1);
        graph.InvokeSet(1234, 1);
        EXPECT_EQ(graph.InvokeGet(1234), 0);
        // Method 5 is known, but a single text matches none of the argument shapes the recording
        // control accepts, so it answers BadArguments.
        graph.Invoke(5, {wavemill::ui::ControlValue::ofText("wrong kind")});
        const std::string said = testing::internal::GetCapturedStderr();
        // Four calls, two lines: the three uses of 1234 share one report and the refused arguments
        // make the other.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
        EXPECT_NE(said.find("has no method 1234"), std::string::npos) << said;
        EXPECT_NE(said.find("refused the arguments of method 5"), std::string::npos) << said;
        EXPECT_TRUE(recording().calls.empty());
    };
    CGraphDialog dialog(*findGraphDialog(130), nullptr);
    dialog.DoModal();
    // A host without a control takes every call without effect.
    EXPECT_EQ(host.InvokeGet(10), 0);
    EXPECT_EQ(host.Invoke(9, {}).kind, wavemill::ui::ControlValue::Kind::None);
}

} // namespace
