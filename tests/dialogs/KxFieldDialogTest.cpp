// The rule every properties dialog follows for its text fields: OK writes back
// only the fields the user changed, a number field that does not read is
// refused with a message naming it while the dialog stays open, and numbers
// are read and shown without the process locale.
#include "dialogs/KxDialog.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wavemill::res;

namespace {

const char* const kScript = R"(
KXTESTFIELDS DIALOG 0, 0, 160, 60
CAPTION "Fields"
FONT 8, "MS Sans Serif"
BEGIN
    EDITTEXT        100, 40, 4, 60, 12
    EDITTEXT        101, 40, 20, 60, 12
    DEFPUSHBUTTON   "OK", IDOK, 110, 4, 40, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 110, 22, 40, 14
END
)";

// A zoom width shown with three decimals, as an axis dialog shows it, and a count.
class ZoomDialog : public KxDialog
{
public:
    ZoomDialog(double& width, int& count) : KxDialog("KxTestFields", nullptr), width(width), count(count) {}
    BOOL OnInitDialog() override
    {
        KxDialog::OnInitDialog();
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", width);
        showField(100, text);
        showInteger(101, count);
        return TRUE;
    }
    void OnOK() override
    {
        double newWidth = width;
        int newCount = count;
        if (!readNumber(100, "Zoom width", newWidth) || !readInteger(101, "Count", newCount))
            return;
        width = newWidth;
        count = newCount;
        ++applied;
        KxDialog::OnOK();
    }
    double& width;
    int& count;
    int applied = 0;
};

class KxFieldDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptError error;
        module = ResourceModule::fromScript(kScript, "test.rc", &error);
        ASSERT_TRUE(module) << error.toString();
        registerModule(module);
        driver.onMessageBox = [this](const MessageBoxRequest& request) {
            messages.push_back(request.text);
            return IDOK;
        };
    }
    void TearDown() override { unregisterModule(module.get()); }

    // Runs the dialog; body types into it and presses its buttons.
    INT_PTR run(ZoomDialog& dialog, std::function<void(ZoomDialog&)> body)
    {
        driver.onDialog = [&](CDialog&) { body(dialog); };
        CModalDriverScope scope(driver);
        return dialog.DoModal();
    }

    std::shared_ptr<ResourceModule> module;
    CFunctionModalDriver driver;
    std::vector<std::string> messages;
};

} // namespace

TEST_F(KxFieldDialogTest, OkKeepsAValueShownRoundedWhenItsFieldIsLeftAlone)
{
    double width = 0.0004237; // shown as "0.000"
    int count = 7;
    ZoomDialog dialog(width, count);
    INT_PTR result = run(dialog, [](ZoomDialog& d) {
        EXPECT_EQ(std::string(d.GetDlgItemText(100)), "0.000");
        EXPECT_FALSE(d.isFieldChanged(100));
        d.SetDlgItemText(101, " 12 ");
        d.PressButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(width, 0.0004237);
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KxFieldDialogTest, AFieldThatIsNotANumberIsRefusedByNameAndTheDialogStaysOpen)
{
    double width = 2.5;
    int count = 3;
    ZoomDialog dialog(width, count);
    INT_PTR result = run(dialog, [&](ZoomDialog& d) {
        // A decimal comma, trailing text, no digits at all, a number that is
        // not finite and an integer out of range: each is refused and nothing
        // is applied.
        struct Entry {
            int id;
            const char* text;
        };
        const std::vector<Entry> refused = {
            {100, "1,5"}, {100, "2.5 s"}, {100, ""}, {100, "nan"}, {100, "1e999"}, {101, "4.5"},
            {101, "99999999999"}, {101, "+-4"}};
        for (const Entry& entry : refused) {
            d.SetDlgItemText(100, "2.5");
            d.SetDlgItemText(101, "3");
            d.SetDlgItemText(entry.id, entry.text);
            messages.clear();
            d.PressButton(IDOK);
            EXPECT_FALSE(d.GetResult() == IDOK) << entry.text;
            ASSERT_EQ(messages.size(), 1u) << entry.text;
            const char* name = entry.id == 100 ? "Zoom width" : "Count";
            EXPECT_NE(messages[0].find(name), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(std::string("\"") + entry.text + "\""), std::string::npos);
        }
        EXPECT_EQ(d.applied, 0);
        // Mended, the same OK goes through; numbers read with a decimal point.
        d.SetDlgItemText(100, "-1.25e-3");
        d.SetDlgItemText(101, "+4");
        d.PressButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(width, -1.25e-3);
    EXPECT_EQ(count, 4);
}

TEST_F(KxFieldDialogTest, NumbersAreShownInTheGeneralFormAndLongTextIsQuotedShort)
{
    EXPECT_EQ(std::string(KxFieldDialog::notANumberMessage("Scale", "x").substr(0, 19)),
              "Scale: \"x\" is not a");
    double value = 0;
    EXPECT_TRUE(KxFieldDialog::parseNumber(" 0.125\t", value));
    EXPECT_EQ(value, 0.125);
    // A long pasted text is quoted shortened.
    const std::string message = KxFieldDialog::notANumberMessage("Value", std::string(500, 'z').c_str());
    EXPECT_LT(message.size(), 200u);

    double width = 1.0 / 3.0;
    int count = -2;
    ZoomDialog dialog(width, count);
    run(dialog, [](ZoomDialog& d) {
        d.showNumber(100, 1234.5);
        EXPECT_EQ(std::string(d.GetDlgItemText(100)), "1234.5");
        EXPECT_EQ(std::string(d.GetDlgItemText(101)), "-2");
        d.PressButton(IDCANCEL);
    });
}
