// The library's dialog catalogue: every template with its caption, size, font
// and the controls its element exchanges; every element opening its template
// by the class-chain rule; and the common rule of the property dialogs (the
// values shown on opening, nothing applied before OK, exactly what changed
// applied on OK, nothing on Cancel).
#include "tests/support/FrameworkTestSupport.h"
#include "controls/KxLabel.h"
#include "controls/KxSpinControl.h"
#include "controls/KxTextArea.h"
#include "framework/KxCanvas.h"
#include "framework/KxFrame.h"
#include "graphs/KxAnnotation.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanelAnalog.h"
#include "graphs/KxSimpleGraphFrame.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One expected dialog. ids lists controls that must be there; the test does not object to others.
struct CatalogueEntry {
    const char* name;
    const char* caption;
    int cx, cy;
    const char* element; // the class that opens it; null when no operation does
    // Looked up one by one with GetDlgItem, so their order does not matter. 1 and 2 are IDOK and
    // IDCANCEL.
    std::vector<int> ids;
};

// The catalogue, with the control ids the owning elements exchange.
const std::vector<CatalogueEntry>& catalogue()
{
    // Built once, on the first call. Template names are in upper case and element names in the
    // spelling of the class, since the latter are looked up as runtime classes.
    static const std::vector<CatalogueEntry> entries = {
        {"KXCOMPONENT", "Component Properties", 230, 58, "KxComponent", {100, 1, 2}},
        {"KXCANVAS", "Worksheet Properties", 202, 190, "KxCanvas", {100, 110, 200, 130, 140, 150, 151, 1, 2}},
        {"KXFRAME", "Frame Properties", 230, 58, "KxFrame", {100, 1, 2}},
        {"KXLABEL", "Label", 230, 58, "KxLabel", {100, 1, 2}},
        {"KXSPINCONTROL", "", 123, 65, "KxSpinControl", {100, 101, 1, 2}},
        {"KXTEXTAREA", "Text Properties", 260, 159, "KxTextArea", {1000, 1001, 1002, 1003, 1, 2}},
        {"KXCURVE", "Curve Properties", 202, 222, "KxCurve",
         {100, 101, 120, 220, 2000, 2001, 2002, 2003, 110, 111, 140, 141, 1006, 1007, 1005, 1, 2}},
        {"KXRECORD", "Record Properties", 223, 172, nullptr, {100, 110, 120, 150, 155, 1, 2}},
        {"KXGRAPHAXIS", "Horizontal Axis Properties", 227, 159, "KxGraphAxis",
         {5002, 5004, 5006, 5010, 200, 202, 203, 5005, 5007, 201, 1, 2}},
        {"KXGRAPHPANELANALOG", "Analog Graph Properties", 227, 255, "KxGraphPanelAnalog",
         {3001, 3002, 3003, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012, 3013, 1003, 1004, 1005, 1006, 1007,
          5002, 5004, 5006, 5008, 1, 2}},
        {"KXGRAPHPANELDIGITAL", "Digital Graph Properties", 227, 174, "KxGraphPanelDigital",
         {3001, 3002, 3003, 3004, 3006, 3005, 3011, 3012, 3013, 5002, 5004, 5006, 5008, 1, 2}},
        {"KXBARGRAPHPANEL", "Bar Graph Properties", 226, 303, "KxBarGraphPanel",
         {3001, 3002, 3003, 3005, 3006, 3008, 3009, 3010, 3011, 3012, 3013, 3014, 2005, 2006, 2007, 2008, 2009,
          2010, 1006, 1007, 1008, 1009, 5002, 5004, 5006, 5008, 1, 2}},
        {"KXANNOTATION", "Annotation Properties", 147, 62, "KxAnnotation", {101, 220, 120, 1, 2}},
        {"KXSIMPLEGRAPHFRAME", "Graph Frame Properties", 230, 66, "KxSimpleGraphFrame", {100, 1, 2}},
        {"KXGRAPHINSERTCURVE", "Loading Data...", 167, 55, nullptr, {100, 1}},
        {"KXPLOTPANEL", "Plot Properties", 229, 252, "KxPlotPanel",
         {1002, 1003, 1004, 1005, 3001, 3002, 3008, 200, 3004, 3007, 3009, 3010, 3011, 3012, 2008, 2009, 5005,
          5007, 1, 2}},
        {"KXFREQGRAPH", "Frequency Graph Properties", 227, 242, "KxFreqGraph",
         {3005, 3006, 3007, 3008, 1002, 1003, 5002, 5004, 5006, 5008, 2001, 1009, 1010, 1011, 1012, 2000, 2004, 1,
          2}},
        {"KXEXCEPTION", "Exception", 219, 119, nullptr, {1, 120, 110, 100}},
        {"DEBUG", "Debug", 258, 151, nullptr, {100}},
    };
    return entries;
}

// Departures on main that their owners are mending. The enabled tests leave
// exactly these out; DISABLED_PendingDeparturesAreMended checks exactly these
// (run it with --gtest_also_run_disabled_tests). Whoever mends one takes it
// out of this list.
bool isPending(const std::string& key)
{
    // While the list is empty, settled is true for every key and the disabled test has nothing to
    // check. Keys are compared exactly and differ by check: the template name for sizes
    // ("KXLABEL"), the class name for untouched OK ("KxLabel") and the case's text for the
    // exchange ("label text"). An entry therefore takes out one check, not everything about a
    // dialog.
    static const std::vector<std::string> pending = {};
    for (const std::string& p : pending)
        if (p == key)
            return true;
    return false;
}

// Which cases a check runs: all but the pending ones, or only those.
using Selection = bool (*)(const std::string&);
// The selection of the enabled tests, and the exact opposite of isPending: each case runs either
// there or in the disabled test.
bool settled(const std::string& key) { return !isPending(key); }

// False for a null name too, so an entry without an element never counts as a class of the
// library.
bool classInLibrary(const char* name) { return name && CRuntimeClass::FromName(name) != nullptr; }

// What a modal run of a dialog showed.
struct Shown {
    // Counts the dialogs that opened, so a test can tell none or two from the one it expects.
    int dialogs = 0;
    std::string templateName, caption;
    std::vector<int> missingIds;
};

} // namespace

// Kept apart from the other template checks because a pending entry leaves out just the size; the
// disabled test calls it for those entries.
void checkSizes(const CatalogueEntry& entry, const wavemill::res::DialogTemplate& found)
{
    EXPECT_EQ(found.cx, entry.cx) << entry.name << ": width in dialog units";
    EXPECT_EQ(found.cy, entry.cy) << entry.name << ": height in dialog units";
}

TEST(DialogCatalogue, EveryTemplateHasItsCaptionSizeFontAndControls)
{
    // Templates that are missing together with their class. They are reported at the end and do
    // not fail the test.
    std::vector<std::string> waiting;
    for (const CatalogueEntry& entry : catalogue()) {
        SCOPED_TRACE(entry.name);
        const wavemill::res::DialogTemplate* found = wavemill::res::findDialog(entry.name);
        if (!found) {
            // A template is missing for good only once its element is part of the library.
            if (!entry.element || classInLibrary(entry.element))
                ADD_FAILURE() << "no template " << entry.name << " for " << (entry.element ? entry.element : "-");
            else
                waiting.push_back(entry.name);
            // Without a template there is nothing to compare or open.
            continue;
        }
        EXPECT_EQ(found->caption, entry.caption);
        if (settled(entry.name))
            checkSizes(entry, *found);
        // The exception dialog has a font of its own, 9 point Arial. The others use 8 point, and
        // their face name is not checked.
        const bool exception = std::string(entry.name) == "KXEXCEPTION";
        EXPECT_EQ(found->pointSize, exception ? 9 : 8);
        if (exception)
            EXPECT_EQ(found->faceName, "Arial");

        // Opened through the modal driver, the dialog has every control.
        Shown shown;
        CFunctionModalDriver driver;
        // The ids are collected here and judged after DoModal, which must first be brought to an
        // end with EndDialog.
        driver.onDialog = [&](CDialog& d) {
            ++shown.dialogs;
            shown.caption = d.GetWindowText().GetString();
            for (int id : entry.ids)
                if (!d.GetDlgItem(id))
                    shown.missingIds.push_back(id);
            d.EndDialog(IDCANCEL);
        };
        CModalDriverScope scope(driver);
        // A plain CDialog made from the template's name, with no element behind it: what it shows
        // comes from the template alone.
        CDialog dialog(entry.name);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(shown.dialogs, 1);
        EXPECT_EQ(shown.caption, entry.caption);
        // front() is reached just when the check fails, because gtest evaluates the streamed
        // message on failure alone; on an empty list it would be undefined.
        EXPECT_TRUE(shown.missingIds.empty()) << "missing control " << shown.missingIds.front();
    }
    if (!waiting.empty()) {
        std::ostringstream list;
        for (const std::string& name : waiting)
            list << " " << name;
        // Puts the names in the test's report, so that a skipped template is not lost from sight.
        RecordProperty("templates_waiting_for_their_class", list.str());
    }
}

namespace {

// Has a runtime class but no template, to show that the search goes on to the base class.
class LabelSubclass : public KxLabel
{
    DECLARE_DYNAMIC(LabelSubclass)
public:
    LabelSubclass() : KxLabel("sub") {}
};
IMPLEMENT_DYNAMIC(LabelSubclass, KxLabel)

// The bytes of an object's archive form: what the dialog may change.
std::vector<BYTE> stateOf(const KxComponent& c) { return wavemill_test::writeToBytes(&c); }

// An element on a canvas, as users meet it.
struct Placed {
    // The element is created and added to the canvas before it gets its bounds and is laid out.
    // The fixed size gives two elements made alike the same layout, which the archive comparisons
    // rely on.
    explicit Placed(KxComponent* element) : element(element)
    {
        element->create();
        canvas.add(element);
        element->setBounds(CRect(0, 0, 600, 400));
        element->layoutAll();
    }
    ~Placed()
    {
        // Focus and clip are static state of KxComponent, shared by all cases. This body runs
        // before the canvas member is destroyed, so the focus is cleared first and the next case
        // does not inherit it.
        KxComponent::setFocus(nullptr);
        KxComponent::clearClip();
    }
    KxCanvas canvas;
    KxComponent* element;
};

// Runs the element's properties with a driver that records the dialog and
// ends it with button.
Shown openProperties(KxComponent& element, int button, const std::function<void(CDialog&)>& edit = nullptr)
{
    Shown shown;
    CFunctionModalDriver driver;
    // The template name is noted first, then edit types into the fields, and the button comes
    // last, so what was typed is there when OK or Cancel acts.
    driver.onDialog = [&](CDialog& d) {
        ++shown.dialogs;
        shown.templateName = d.GetTemplateName().GetString();
        if (edit)
            edit(d);
        d.PressButton(button);
    };
    // Should a color dialog open, it is answered as not confirmed, so no test waits for one and no
    // color changes.
    driver.onColorDialog = [](CColorDialog&) { return false; };
    // The driver answers dialogs until the function returns. edit is called by reference from
    // inside it, so it is used just while properties runs.
    CModalDriverScope scope(driver);
    // The answer is ignored: the tests judge by the dialog that was shown and by the element's
    // state afterwards.
    element.properties(nullptr);
    return shown;
}

// Where two archives part, for the failure message.
std::string difference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    // Counts the leading bytes that agree. Archives {1, 2, 3} and {1, 2} part at 2, the length of
    // the shorter one.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "archives of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes part at " +
           std::to_string(i);
}

std::string upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(DialogCatalogue, EveryElementOpensItsTemplateAndCancelChangesNothing)
{
    struct Case {
        const char* element;
        const char* templateName;
    };
    // Several classes share a template: KxButton opens the one of KxLabel, KxLine the one of
    // KxAnnotation, and the graph, phasor and harmonic frames the one of KxFrame.
    const std::vector<Case> cases = {
        {"KxComponent", "KXCOMPONENT"},         {"KxLabel", "KXLABEL"},
        {"KxButton", "KXLABEL"},                {"KxFrame", "KXFRAME"},
        {"KxGraphFrame", "KXFRAME"},            {"KxPhasorFrame", "KXFRAME"},
        {"KxHarmonicFrame", "KXFRAME"},         {"KxSpinControl", "KXSPINCONTROL"},
        {"KxTextArea", "KXTEXTAREA"},           {"KxCurve", "KXCURVE"},
        {"KxGraphAxis", "KXGRAPHAXIS"},         {"KxGraphPanelAnalog", "KXGRAPHPANELANALOG"},
        {"KxGraphPanelDigital", "KXGRAPHPANELDIGITAL"}, {"KxBarGraphPanel", "KXBARGRAPHPANEL"},
        {"KxAnnotation", "KXANNOTATION"},       {"KxLine", "KXANNOTATION"},
        {"KxSimpleGraphFrame", "KXSIMPLEGRAPHFRAME"}, {"KxPlotPanel", "KXPLOTPANEL"},
        {"KxFreqGraph", "KXFREQGRAPH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Looked up by name, so the test does not need the class's header and builds before the
        // class exists.
        CRuntimeClass* runtimeClass = CRuntimeClass::FromName(c.element);
        if (!runtimeClass)
            continue; // not part of the library yet
        // CreateObject gives null for a class that cannot be created dynamically, and the cast
        // gives null for one that is no component; the ASSERT catches both.
        auto* element = dynamic_cast<KxComponent*>(runtimeClass->CreateObject());
        ASSERT_NE(element, nullptr);
        Placed placed(element);
        element->setName("Before");
        // Taken after the name is set, so the one difference the test makes itself is in both
        // archives.
        const std::vector<BYTE> before = stateOf(*element);
        // The typed text differs from what the fields normally show, so a dialog that applied its
        // fields on Cancel would alter the archive.
        const Shown shown = openProperties(*element, IDCANCEL, [](CDialog& d) {
            // Every text field typed over: Cancel must still change nothing.
            for (const auto& item : d.GetItems())
                if (item->GetKind() == wavemill::res::ControlKind::Edit)
                    item->SetText("42");
        });
        EXPECT_EQ(shown.dialogs, 1);
        // The dialog reports its template in the spelling of the class, so it is put in upper case
        // to match the table.
        EXPECT_EQ(upper(shown.templateName), c.templateName);
        EXPECT_STREQ(element->getName().GetString(), "Before");
        // The archive covers the whole stored state, so a change in a property that has no check
        // of its own is noticed as well.
        const std::vector<BYTE> after = stateOf(*element);
        EXPECT_TRUE(after == before) << "Cancel changed the element: " << difference(before, after);
    }

    // A class without a template of its own opens its base class's.
    LabelSubclass sub;
    EXPECT_EQ(upper(openProperties(sub, IDCANCEL).templateName), "KXLABEL");
}

namespace {

// Values shown rounded keep their full precision when their field is left alone.
void checkUntouchedOk(Selection selected)
{
    // The class name is also the key given to selected. Classes the library does not have are
    // passed over.
    for (const char* name : {"KxLabel", "KxCanvas", "KxFrame", "KxSpinControl", "KxTextArea", "KxCurve",
                             "KxGraphPanelAnalog", "KxGraphPanelDigital", "KxBarGraphPanel", "KxAnnotation",
                             "KxSimpleGraphFrame", "KxPlotPanel", "KxFreqGraph"}) {
        SCOPED_TRACE(name);
        CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        if (!runtimeClass || !selected(name))
            continue;
        auto* element = dynamic_cast<KxComponent*>(runtimeClass->CreateObject());
        ASSERT_NE(element, nullptr);
        Placed placed(element);
        // A third has no exact decimal form. If OK read the untouched field back, the element
        // would take over the rounded text and its archive would change.
        if (auto* spin = dynamic_cast<KxSpinControl*>(element)) {
            spin->setValue(1.0 / 3.0);
            spin->updateDisplay(false);
        }
        // The lower limit is shown rounded, as -0.333. Reading that back would store -0.333 in
        // place of -1/3, and the archive comparison would show it.
        if (auto* graph = dynamic_cast<KxGraphPanel*>(element))
            graph->setYRange(-1.0 / 3.0, 2.0 / 3.0);
        // OK lays the element out again (a text area also measures its text);
        // so does the reference.
        if (auto* area = dynamic_cast<KxTextArea*>(element))
            area->updateTextArea();
        element->layoutAll();
        // The reference is taken after a layout, and the element is laid out once more after OK,
        // so positions that layout works out do not count as a change made by the dialog.
        const std::vector<BYTE> before = stateOf(*element);
        EXPECT_EQ(openProperties(*element, IDOK).dialogs, 1);
        element->layoutAll();
        const std::vector<BYTE> after = stateOf(*element);
        EXPECT_TRUE(after == before) << "OK with untouched fields changed the element: " << difference(before, after);
    }
}

// OK applies the changed field and nothing else, and nothing before OK.
void checkExchange(Selection selected)
{
    // One field of one dialog. The element is made twice, once for the dialog and once for the
    // twin that gets the change through apply.
    struct Case {
        const char* what;
        std::function<KxComponent*()> make;
        // The control's id, such as 100 for a name or title.
        int field;
        const char* typed;
        std::function<std::string(KxComponent&)> value; // the field's element value
        // Searched for within the shown text, so "1.5" also accepts further digits, and an empty
        // string accepts whatever is shown.
        const char* shownBefore;
        // Compared with what value returns, not with the typed text: "2.25" typed reads back as
        // "2.250000", since std::to_string writes six decimals.
        const char* after;
        std::function<void(KxComponent&)> apply; // the same change through the element's own setter
    };
    // Serves both graph frame classes. The reference cast throws std::bad_cast for an element that
    // is neither of them.
    const auto title = [](KxComponent& c) -> std::string {
        if (auto* f = dynamic_cast<KxSimpleGraphFrame*>(&c))
            return f->getTitle().GetString();
        return dynamic_cast<KxGraphFrame&>(c).getTitle().GetString();
    };
    const std::vector<Case> cases = {
        {"label text", [] { auto* l = new KxLabel("l"); l->setText("Breaker 52"); return l; }, 100, "Feeder 7",
         [](KxComponent& c) { return std::string(dynamic_cast<KxLabel&>(c).getText().GetString()); },
         "Breaker 52", "Feeder 7", [](KxComponent& c) { dynamic_cast<KxLabel&>(c).setText("Feeder 7"); }},
        {"canvas name", [] { return new KxCanvas; }, 100, "Sheet 2",
         [](KxComponent& c) { return std::string(c.getName().GetString()); }, "Before", "Sheet 2",
         [](KxComponent& c) { c.setName("Sheet 2"); }},
        {"frame name", [] { return new KxFrame; }, 100, "Bay 3",
         [](KxComponent& c) { return std::string(c.getName().GetString()); }, "Before", "Bay 3",
         [](KxComponent& c) { c.setName("Bay 3"); }},
        {"graph frame title",
         [] {
             auto* f = new KxGraphFrame;
             return f;
         },
         100, "Fault 12", title, "Advanced Graph Frame", "Fault 12",
         [](KxComponent& c) { dynamic_cast<KxGraphFrame&>(c).setTitle("Fault 12"); }},
        {"simple frame title", [] { return new KxSimpleGraphFrame; }, 100, "Fault 13", title, "Simple Graph Frame",
         "Fault 13", [](KxComponent& c) { dynamic_cast<KxSimpleGraphFrame&>(c).setTitle("Fault 13"); }},
        {"spin value",
         [] {
             auto* s = new KxSpinControl;
             s->setValue(1.5);
             return s;
         },
         100, "2.25",
         [](KxComponent& c) { return std::to_string(dynamic_cast<KxSpinControl&>(c).getValue()); }, "1.5",
         "2.250000", [](KxComponent& c) {
             dynamic_cast<KxSpinControl&>(c).setValue(2.25);
             dynamic_cast<KxSpinControl&>(c).updateDisplay(false);
         }},
        {"annotation width", [] { return new KxAnnotation; }, 101, "7",
         [](KxComponent& c) { return std::to_string(dynamic_cast<KxAnnotation&>(c).getAnnotationWidth()); }, "",
         "7", [](KxComponent& c) { dynamic_cast<KxAnnotation&>(c).setAnnotationWidth(7); }},
        {"analog graph Y minimum",
         [] {
             // Thirds again, so that the limit left alone has more digits than its field can show.
             // Typing -2 as the minimum must leave the maximum at exactly 2/3, which is what apply
             // sets on the twin.
             auto* g = new KxGraphPanelAnalog(true, false);
             g->setYRange(-1.0 / 3.0, 2.0 / 3.0);
             return g;
         },
         1004, "-2",
         [](KxComponent& c) {
             // Both limits come back together; the minimum alone is this case's value.
             double lo = 0, hi = 0;
             dynamic_cast<KxGraphPanel&>(c).getYRange(lo, hi);
             return std::to_string(lo);
         },
         "-0.333", "-2.000000",
         [](KxComponent& c) { dynamic_cast<KxGraphPanel&>(c).setYRange(-2.0, 2.0 / 3.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!selected(c.what))
            continue;
        KxComponent* element = c.make();
        Placed placed(element);
        // The canvas and plain frame cases expect "Before" in the name field. The graph frames are
        // left out because their cases expect the title they are constructed with.
        if (dynamic_cast<KxCanvas*>(element) || dynamic_cast<KxFrame*>(element) != nullptr)
            if (!dynamic_cast<KxGraphFrame*>(element) && !dynamic_cast<KxSimpleGraphFrame*>(element))
                element->setName("Before");
        const std::string valueBefore = c.value(*element);
        // Noted before the dialog and given to the twin, so that a name which differs between two
        // new elements does not make the archives differ.
        const CString nameBefore = element->getName();
        std::string shown, duringDialog;
        // The order matters: the shown text is read before the field is typed over, and the
        // element's value after it, while the dialog is still open and OK not yet pressed.
        const Shown run = openProperties(*element, IDOK, [&](CDialog& d) {
            shown = d.GetDlgItemText(c.field).GetString();
            d.SetDlgItemText(c.field, c.typed);
            duringDialog = c.value(*element);
        });
        EXPECT_EQ(run.dialogs, 1);
        EXPECT_NE(shown.find(c.shownBefore), std::string::npos) << "shown on opening: " << shown;
        // Fails for a dialog that writes to the element while the user is still typing.
        EXPECT_EQ(duringDialog, valueBefore) << "applied before OK";
        EXPECT_EQ(c.value(*element), c.after);

        // Only that field: a twin given the same change through its own
        // setter has the same archive.
        KxComponent* twin = c.make();
        // Placed in the same way as the first element, so both have the same bounds and layout.
        Placed twinPlaced(twin);
        twin->setName(nameBefore);
        // Comes after setName, because in the canvas and frame cases the change is the name itself
        // and would otherwise be overwritten.
        c.apply(*twin);
        EXPECT_TRUE(stateOf(*twin) == stateOf(*element)) << "the dialog changed more than the field";
    }
}

} // namespace

TEST(DialogCatalogue, OkWithNothingTypedLeavesTheElementAsItWas) { checkUntouchedOk(settled); }

TEST(DialogCatalogue, OkAppliesTheOneChangedFieldOnly) { checkExchange(settled); }

TEST(DialogCatalogue, DISABLED_PendingDeparturesAreMended)
{
    // A pending template that is not found is passed over; the catalogue test reports a missing
    // template.
    for (const CatalogueEntry& entry : catalogue())
        if (isPending(entry.name))
            if (const wavemill::res::DialogTemplate* found = wavemill::res::findDialog(entry.name))
                checkSizes(entry, *found);
    // The same checks as in the enabled tests with the opposite selection, so a mended departure
    // passes here before its key is taken off the list.
    checkUntouchedOk(isPending);
    checkExchange(isPending);
}
