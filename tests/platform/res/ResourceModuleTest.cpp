/*
 * Checks that dialogs, menus, strings, cursors and bitmaps written in resource scripts can be
 * looked up and carry the contents they were given. The lookups are free functions that search the
 * registered modules, and the tests expect the library's own resources to be there without any
 * setup. One test puts a module of its own in front of them and has to remove it again, since
 * other tests expect the library's templates under the same names. Another runs the resource
 * compiler as a separate process on small scripts, and the last one loads images through the
 * drawing and window classes.
 */
#include "platform/gdi/CBitmap.h"
#include "platform/res/ResourceImages.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/ResourceStyles.h"
#include "platform/ui/CCursor.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace wavemill::res;

TEST(ResourceModule, LibraryTemplatesAreFoundWithoutRegardToCase)
{
    // KXLABEL comes from the second script, controls.rc, compiled into the same module.
    for (const char* name : {"KXEXCEPTION", "KxException", "kxcomponent", "KxFrame", "KXCANVAS", "Debug", "KxLabel"})
        EXPECT_NE(findDialog(name), nullptr) << name;
    for (const char* name : {"KXCOMPONENT", "KxContainer", "kxcanvas"})
        EXPECT_NE(findMenu(name), nullptr) << name;
    EXPECT_EQ(findDialog("KXNOSUCH"), nullptr);
    EXPECT_EQ(findMenu("KXFRAME"), nullptr) << "frames keep the container's menu";

    const DialogTemplate* exception = findDialog("KxException");
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->caption, "Exception");
    EXPECT_EQ(exception->cx, 219);
    EXPECT_EQ(exception->cy, 119);
    EXPECT_EQ(exception->faceName, "Arial");
    EXPECT_EQ(exception->pointSize, 9);
    // Controls are found by the id from the script, not by position. The style checks below test
    // single bits, so further bits in the same style do not disturb them.
    const DialogControl* detail = exception->findControl(110);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->kind(), ControlKind::Edit);
    EXPECT_TRUE(detail->style & ES_MULTILINE);
    EXPECT_TRUE(detail->style & ES_READONLY);
    EXPECT_TRUE(detail->style & WS_VSCROLL);
    EXPECT_TRUE(detail->style & WS_BORDER);
    EXPECT_EQ(detail->x, 3);
    EXPECT_EQ(detail->y, 56);
    EXPECT_EQ(exception->findControl(100)->text, "Final Exception Text");
    EXPECT_EQ(exception->findControl(120)->text, "Details");

    // Both dialogs use id 100 for a control, but only the component's is disabled. The pair would
    // fail if one dialog were returned for the other's name.
    EXPECT_TRUE(findDialog("KXCOMPONENT")->findControl(100)->style & WS_DISABLED);
    EXPECT_FALSE(findDialog("KXFRAME")->findControl(100)->style & WS_DISABLED);
}

TEST(ResourceModule, ComponentAndContainerMenusDifferOnlyInPaste)
{
    const MenuTemplate* component = findMenu("KXCOMPONENT");
    const MenuTemplate* container = findMenu("KXCONTAINER");
    ASSERT_TRUE(component && container);
    // The menu has a single top-level entry, and the commands are that entry's nested items.
    ASSERT_EQ(component->items.size(), 1u);
    const auto& a = component->items[0].items;
    const auto& b = container->items[0].items;
    ASSERT_EQ(a.size(), 12u);
    ASSERT_EQ(a.size(), b.size());
    // Ids in menu order, with 0 standing for a separator. Both menus are compared with this list
    // by index, so the size checks above have to stop the test before the loop could run past an
    // end.
    const std::array<int, 12> ids{57720, 0, 57712, 57713, 57714, 0, 57718, 57719, 0, 701, 700, 57721};
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, ids[i]);
        EXPECT_EQ(a[i].separator, ids[i] == 0);
        EXPECT_EQ(a[i].text, b[i].text);
        // Paste, 57714, is the only item expected to be grayed in the component menu; in the
        // container menu none is.
        EXPECT_EQ(a[i].grayed, ids[i] == 57714) << a[i].text;
        EXPECT_FALSE(b[i].grayed);
    }
    EXPECT_EQ(a[3].text, "&Copy");
}

TEST(ResourceModule, LibraryDialogsHaveTheirCaptionsSizesAndFields)
{
    struct Case {
        const char* name;
        const char* caption;
        int cx, cy;
        // A lower bound, not the full set: each id listed must exist, while further controls in
        // the template go unnoticed.
        std::vector<int> ids; // controls the library's code addresses
    };
    const Case cases[] = {
        {"KXCOMPONENT", "Component Properties", 230, 58, {100, 1, 2}},
        {"KXFRAME", "Frame Properties", 230, 58, {100, 1, 2}},
        {"KXCANVAS", "Worksheet Properties", 202, 190, {100, 110, 200, 201, 130, 140, 150, 151, 1, 2}},
        {"KXEXCEPTION", "Exception", 219, 119, {1, 120, 110, 100}},
        {"DEBUG", "Debug", 258, 151, {100}},
    };
    for (const Case& c : cases) {
        const DialogTemplate* dialog = findDialog(c.name);
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->caption, c.caption) << c.name;
        EXPECT_EQ(dialog->cx, c.cx) << c.name;
        EXPECT_EQ(dialog->cy, c.cy) << c.name;
        for (int id : c.ids)
            EXPECT_NE(dialog->findControl(id), nullptr) << c.name << " control " << id;
    }
    const DialogControl* debugText = findDialog("DEBUG")->findControl(100);
    EXPECT_TRUE(debugText->style & ES_MULTILINE);
    EXPECT_EQ(debugText->cx, 258) << "the edit fills the dialog";
    EXPECT_EQ(debugText->cy, 151);
}

TEST(ResourceModule, CanvasDialogGroupsMatchItsCheckAndRadioWalks)
{
    // The worksheet dialog reads its radio pair and its four switches as group
    // walks: each must end exactly where the template's next group starts.
    const DialogTemplate* canvas = findDialog("KXCANVAS");
    ASSERT_NE(canvas, nullptr);
    // Collects ids in template order from the given control up to the next one with WS_GROUP. The
    // start itself normally carries that flag, so k != i keeps the walk from ending at once. From
    // 200 it yields 200 and 201, which proves that the control after 201 opens a new group or that
    // there is none. An unknown id gives an empty list.
    auto walkFrom = [&](int id) {
        std::vector<int> ids;
        std::size_t i = 0;
        while (i < canvas->controls.size() && canvas->controls[i].id != id)
            ++i;
        for (std::size_t k = i; k < canvas->controls.size(); ++k) {
            if (k != i && (canvas->controls[k].style & WS_GROUP))
                break;
            ids.push_back(canvas->controls[k].id);
        }
        return ids;
    };
    EXPECT_EQ(walkFrom(200), (std::vector<int>{200, 201}));
    EXPECT_EQ(walkFrom(130), (std::vector<int>{130, 140, 150, 151}));
    EXPECT_EQ(walkFrom(110), (std::vector<int>{110}));
    EXPECT_EQ(canvas->findControl(200)->kind(), ControlKind::RadioButton);
    EXPECT_EQ(canvas->findControl(201)->text, "Landscape");
    EXPECT_EQ(canvas->findControl(151)->text, "Perform analysis on mouse drags");
}

TEST(ResourceModule, PopupMenusCarryTheirTextsAndCommands)
{
    struct Entry {
        const char* text; // empty for a separator
        int id;
    };
    // Serves the component and the container menu alike, because they differ only in graying,
    // which is not compared here.
    const std::vector<Entry> component{{"Properties", 57720}, {"", 0},          {"C&ut", 57712},
                                       {"&Copy", 57713},      {"Paste", 57714}, {"", 0},
                                       {"Send to &Back", 57718}, {"Bring to &Front", 57719}, {"", 0},
                                       {"Copy as Bitmap", 701}, {"Copy as Metafile", 700},
                                       {"Save as Metafile...", 57721}};
    const std::vector<Entry> canvas{
        {"Properties", 57720}, {"", 0}, {"Paste", 57714}, {"", 0}, {"Copy as Bitmap", 701}};
    // std::pair deduces const char* for each name. That gives the three pairs one type, as the
    // braced list requires, although the literals differ in length.
    for (const auto& [name, entries] : {std::pair{"KXCOMPONENT", component}, std::pair{"KXCONTAINER", component},
                                        std::pair{"KXCANVAS", canvas}}) {
        const MenuTemplate* menu = findMenu(name);
        ASSERT_NE(menu, nullptr) << name;
        ASSERT_EQ(menu->items.size(), 1u) << name;
        const auto& items = menu->items[0].items;
        ASSERT_EQ(items.size(), entries.size()) << name;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].separator, entries[i].id == 0) << name << " " << i;
            EXPECT_EQ(items[i].text, entries[i].text) << name << " " << i;
            EXPECT_EQ(items[i].id, entries[i].id) << name << " " << i;
        }
    }
    EXPECT_FALSE(findMenu("KXCANVAS")->items[0].items[2].grayed) << "the canvas can always paste";
}

TEST(ResourceModule, CursorsAndBitmapsCarryTheirPixels)
{
    for (const char* name : {"HAND_OPEN", "hand_close", "HAND_POINT", "HORZ_APERTURE", "VERT_APERTURE"}) {
        QPoint hot;
        const QImage image = loadCursorImage(name, &hot);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(32, 32)) << name;
        // The hot spot has to be a pixel of the image, so both coordinates must lie between 0 and
        // 31.
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corners are transparent: " << name;
    }
    const QImage markers = loadBitmapImage("graph_markers");
    ASSERT_FALSE(markers.isNull());
    EXPECT_EQ(markers.width() % 11, 0) << "eleven equal cells";
    // The two notations order their bytes differently: a COLORREF keeps red in the lowest byte, a
    // QRgb in the third. 0x00FFFF therefore means full red and green without blue, which reads
    // 0xFFFF00 here once the mask has dropped alpha.
    EXPECT_EQ(markers.pixel(0, markers.height() - 1) & 0xFFFFFF, 0xFFFF00u) << "transparent colour 0x00FFFF";
    EXPECT_FALSE(loadBitmapImage("QUORVAN_PRINTPRE").isNull());
    EXPECT_FALSE(bitmapFileBytes("GRAPH_MARKERS").empty());
    EXPECT_TRUE(bitmapFileBytes("HAND_OPEN").empty()) << "a cursor is not a bitmap";
    EXPECT_EQ(findCursor("NO_SUCH_CURSOR"), nullptr);
}

TEST(ResourceModule, RegisteredModulesComeFirstAndLeaveCleanly)
{
    ScriptError error;
    // The script reuses the name of a library dialog and adds string 7, which the library lacks.
    // One lookup thus shows which module wins, the other that the new module is searched at all.
    auto module = ResourceModule::fromScript("KXCANVAS DIALOG 0,0,10,10\nCAPTION \"Mine\"\nBEGIN\nEND\n"
                                             "STRINGTABLE\nBEGIN\n 7 \"seven\"\nEND\n",
                                             "host.rc", &error);
    ASSERT_TRUE(module) << error.toString();
    registerModule(module);
    EXPECT_EQ(findDialog("kxcanvas")->caption, "Mine");
    EXPECT_EQ(*findString(7), "seven");
    EXPECT_NE(findDialog("KXFRAME"), nullptr) << "the library's resources are still searched";
    // A module left registered would keep hiding the library's KXCANVAS from any test that looks
    // it up later in the same process.
    unregisterModule(module.get());
    EXPECT_EQ(findDialog("KXCANVAS")->caption, "Worksheet Properties");
    EXPECT_EQ(findString(7), nullptr);
    // The script breaks off after the keyword, so no module may come back.
    EXPECT_FALSE(ResourceModule::fromScript("X DIALOG", "bad.rc", &error));
}

namespace {
// Finds the resource compiler relative to the running test program, whatever the working directory
// is. If the link cannot be read the result is an empty path, which does not exist, so the caller
// skips its test.
std::filesystem::path compilerPath()
{
    char buffer[4096];
    // readlink writes no terminator. Asking for one byte less than the buffer holds leaves room
    // for the one added below.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    buffer[length] = '\0';
    // build/<dir>/tests/test_platform_res -> build/<dir>/tools/wmrc
    return std::filesystem::path(buffer).parent_path().parent_path() / "tools" / "wmrc";
}

// Runs the command through the shell and returns what it prints, with error messages merged in by
// 2>&1. status receives the wait status from pclose, not the plain exit code: exit code 1 arrives
// as 256. Callers should only compare it with zero. It is -1 if the command could not be started.
std::string run(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char chunk[512];
    // Longer lines arrive in pieces and are joined again by appending. Reading goes on to the end
    // of the output before pclose waits for the process.
    while (std::fgets(chunk, sizeof chunk, pipe))
        output += chunk;
    status = pclose(pipe);
    return output;
}
} // namespace

TEST(ResourceCompiler, RejectsBrokenScriptsAndImagesNamingTheLine)
{
    const std::filesystem::path wmrc = compilerPath();
    if (!std::filesystem::exists(wmrc))
        GTEST_SKIP() << "no resource compiler at " << wmrc;
    // The process id keeps test programs running at the same time out of each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wmrc-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "images");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the compiler starts.
    const auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    // The button has one number too few after its text, and it stands on the third line, which is
    // the line the message must name.
    write("broken.rc", "A DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"OK\", 1, 1, 1, 1\nEND\n");
    write("images/bad.xpm", "/* XPM */\nstatic const char* x[] = {\n\"2 1 1 1\",\n\". c #000000\",\n\"...\",\n};\n");
    write("badimage.rc", "X BITMAP \"images/bad.xpm\"\n");
    // The image it names has only the four required header values and no hot spot. That is enough
    // for the bitmap in good.rc but not for a cursor.
    write("nohot.rc", "X CURSOR \"images/ok.xpm\"\n");
    write("images/ok.xpm", "/* XPM */\nstatic const char* x[] = {\n\"1 1 1 1\",\n\". c None\",\n\".\",\n};\n");
    write("good.rc", "X BITMAP \"images/ok.xpm\"\nD DIALOG 0,0,1,1\nBEGIN\nEND\n");

    struct Case {
        const char* file;
        const char* expected;
    };
    for (const Case& c : {Case{"broken.rc", "broken.rc:3:"}, Case{"badimage.rc", "bad.xpm:5: error: expected a pixel row"},
                          Case{"nohot.rc", "expected a hot spot"}}) {
        int status = 0;
        const std::filesystem::path out = dir / (std::string(c.file) + ".cpp");
        const std::string output = run(wmrc.string() + " " + (dir / c.file).string() + " " + out.string(), status);
        EXPECT_NE(status, 0) << c.file;
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(out)) << "no output for a failed compile";
    }
    // The counterpart to the failures above: a valid script must succeed and leave its output, so
    // a compiler that rejects everything would not pass.
    int status = 0;
    const std::string output =
        run(wmrc.string() + " " + (dir / "good.rc").string() + " " + (dir / "good.cpp").string(), status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::exists(dir / "good.cpp"));
    std::filesystem::remove_all(dir);
}

TEST(ResourceLoaders, BitmapsAndCursorsReachTheDrawingAndWindowLayers)
{
    CBitmap markers;
    ASSERT_TRUE(markers.LoadBitmap("graph_markers"));
    // Eleven cells of 16 pixels make 176.
    EXPECT_EQ(markers.GetWidth(), 176);
    EXPECT_EQ(markers.GetHeight(), 16);
    EXPECT_EQ(markers.GetPixel(0, 15), RGB(255, 255, 0)) << "the sheet's transparent colour 0x00FFFF";
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap("NO_SUCH_BITMAP"));

    EXPECT_NE(LoadCursor("Hand_Open"), nullptr);
    EXPECT_NE(LoadCursor("VERT_APERTURE"), nullptr);
    EXPECT_EQ(LoadCursor("COMPONENT_DRAG"), nullptr) << "the host's cursor, not the library's";
}
