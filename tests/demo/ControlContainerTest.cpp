// The control container's registry and initialisation records, and
// Graphshow's templates as the container reads them.
#include "DemoTestSupport.h"
#include "GraphDialog.h"

#include "platform/ui/CControlRegistry.h"
#include "platform/ui/ControlModule.h"

#include <fstream>

using namespace demo_test;
using wavemill::ui::CControlRegistry;
using wavemill::ui::ControlInitRecord;

namespace {

// Groups of eight hex digits hold four bytes each, lowest byte first, followed by the control's
// own bytes in either letter case.
TEST(ControlInitRecord, ParsesTheTextForm)
{
    const auto record = ControlInitRecord::parse("00000100 80370000 021C0000 0A0b");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, 0x00010000u);
    // The bytes 80 37 00 00 read as 0x3780, which is 14208; 02 1C 00 00 likewise gives 0x1C02, or
    // 7170.
    EXPECT_EQ(record->extentX, 14208);
    EXPECT_EQ(record->extentY, 7170);
    EXPECT_EQ(record->controlBytes, (std::vector<std::uint8_t>{0x0A, 0x0B}));
    // Refused are an empty text, a missing third group, a group of seven digits, a space inside a
    // group and letters that are not hex digits.
    for (const char* bad : {"", "00000100 80370000", "00000100 80370000 021C000", "00000100 8037 0000 021C0000 0",
                            "00000100 80370000 021C00zz", "0 0000100 80370000 021C0000"})
        EXPECT_FALSE(ControlInitRecord::parse(bad)) << bad;
}

// The class is registered in capitals and looked up in small letters. An unknown class gives an
// empty string and no error.
TEST(ControlRegistry, FindsModulesByClassIgnoringCase)
{
    const std::string upper = "{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0130}";
    const std::string lower = "{57a6e3c1-0b8d-4e52-a1f4-6c2d9e8b0130}";
    RegistrationScope registry({{upper, "modules/one.so"}, {"{00000000-0000-0000-0000-000000000001}", "/abs/two.so"}});
    // A relative module path is resolved against the folder of the registration file; the absolute
    // one below is returned unchanged.
    EXPECT_EQ(CControlRegistry::ModuleForClass(lower), (registry.path().parent_path() / "modules/one.so").string());
    EXPECT_EQ(CControlRegistry::ModuleForClass("{00000000-0000-0000-0000-000000000001}"), "/abs/two.so");
    EXPECT_EQ(CControlRegistry::ModuleForClass("{00000000-0000-0000-0000-000000000002}"), "");
    // Malformed ids find nothing: no braces, a last group one digit short, a G among the hex
    // digits, or a line that is a comment.
    for (const char* bad : {"", "57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0130", "{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B013}",
                            "{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B013G}", "# comment"})
        EXPECT_EQ(CControlRegistry::ModuleForClass(bad), "") << bad;
}

TEST(GraphshowTemplates, GraphDialogsCarryTheirControlsAndRows)
{
    // Template, caption, size, control item size, button row, button texts.
    const struct { int id; const char* caption; int cx, cy, itemCy, row; const char* texts[4]; } cases[] = {
        {130, "Advanced Analog Graph", 381, 271, 167, 213, {"Add Curve", "Markers", "Crosshair", "Pan Mode"}},
        {131, "Advanced Digital Graph", 381, 271, 167, 213, {"Add Curves", "Markers", "Thick/Thin", "High/Low"}},
        {132, "Advanced Bar Graph", 387, 271, 167, 213, {"Add Curve", "Markers", "Invert Colors", "Minor Grids"}},
        {133, "Simple Analog Graph", 381, 271, 167, 213, {"Add Curve", "Invert Colors", "Crosshair", "Grids"}},
        {134, "Simple Digital Graph", 381, 271, 167, 213, {"Add Curve", "Crosshair", "Bands", "Grids"}},
        {135, "Simple Bar Graph", 381, 271, 167, 213, {"Add Curve", "Grids", "Hatch", "Crosshair"}},
        {136, "XY Plot", 381, 330, 224, 272, {"Add X Curve", "Add Y Curve", "Crosshair", "Invert Colors"}},
    };
    // The XY Plot differs from the others in height: the dialog is 59 taller (330 against 271) and
    // its button row lies 59 lower (272 against 213).
    for (const auto& c : cases) {
        const wavemill::res::DialogTemplate* tmpl = wavemill::res::findDialog(c.id);
        ASSERT_NE(tmpl, nullptr) << c.id;
        EXPECT_EQ(tmpl->caption, std::string(c.caption) + " - Wavemill");
        EXPECT_EQ(tmpl->cx, c.cx);
        EXPECT_EQ(tmpl->cy, c.cy);
        const int item = graphshow::findGraphDialog(c.id)->controlItemId;
        const wavemill::res::DialogControl* control = tmpl->findControl(item);
        ASSERT_NE(control, nullptr) << c.id;
        // The template stores a class id where an ordinary control has a window class name, and
        // the registry turns that id into a module.
        EXPECT_TRUE(CControlRegistry::IsClassId(control->className)) << c.id;
        EXPECT_EQ(control->x, 10);
        EXPECT_EQ(control->y, 25);
        EXPECT_EQ(control->cx, 358);
        EXPECT_EQ(control->cy, c.itemCy);
        // The control's text is not a caption but its initialisation record in hex form.
        const auto record = ControlInitRecord::parse(control->text);
        ASSERT_TRUE(record) << c.id;
        EXPECT_EQ(record->extentX, 14208);
        // The extent grows with the control: 9631 for the item 224 high, 7170 for those 167 high.
        EXPECT_EQ(record->extentY, c.id == 136 ? 9631 : 7170);
        const int xs[] = {8, 59, 110, 162};
        for (int b = 0; b < 4; ++b) {
            // Button ids run from 1001 to 1004, left to right, so the second text belongs to 1002
            // at x 59.
            const wavemill::res::DialogControl* button = tmpl->findControl(1001 + b);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text, c.texts[b]);
            EXPECT_EQ(button->x, xs[b]);
            EXPECT_EQ(button->y, c.row);
        }
        EXPECT_EQ(tmpl->findControl(IDOK)->x, 318);
        EXPECT_EQ(tmpl->findControl(IDOK)->y, c.row);
    }
}

// Takes the class id from each graph dialog's template and expects the registry to name the graph
// controls module for it.
TEST(GraphshowTemplates, BuildTreeRegistersEveryGraphControl)
{
#ifndef GRAPHSHOW_HAS_GRAPH_CONTROLS
    // Without that module there is nothing to look up, so the test is reported as skipped and not
    // as passed.
    GTEST_SKIP() << "the graph controls module is not built";
#else
    // Opened only to prove that the file exists, so a missing one is reported by its path before
    // the lookups start.
    std::ifstream in(BUILD_REGISTRATION_FILE);
    ASSERT_TRUE(in) << BUILD_REGISTRATION_FILE;
    for (const auto& spec : graphshow::graphDialogs()) {
        const std::string module = CControlRegistry::ModuleForClass(classOf(spec.templateId, spec.controlItemId));
        // Searches for the file name within the result, so the folder of the build does not
        // matter.
        EXPECT_NE(module.find("libwavemill-graphcontrols.so"), std::string::npos) << spec.templateId;
    }
#endif
}

} // namespace
