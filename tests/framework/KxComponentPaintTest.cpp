// Painting, immediate repaint, outlines and pads, popup menus, and picture
// export, on a root that hands out devices over one off-screen surface.
#include "framework/KxComponent.h"

#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "platform/core/PlatformClock.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CRgn.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CModalDriver.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <unistd.h>

using namespace wavemill_test;

namespace {

constexpr COLORREF white = 0xFFFFFF;

// The root of a tree that is shown in one "window": every device it hands out
// draws on the same off-screen surface, as a canvas's devices draw on the
// window's backing image.
class Sheet : public KxContainer
{
public:
    // The surface must exist before clear() draws on it, and it has the same 200 x 200 size as the
    // extents.
    Sheet() : KxContainer("sheet")
    {
        setExtents(CRect(0, 0, 200, 200));
        surface.CreateBitmap(200, 200, 1, 32, nullptr);
        clear();
    }
    // Naming itself as the canvas lets descendants reach a device through it. The cast is needed
    // because the method is const but returns a mutable pointer.
    KxContainer* getCanvas() const override { return const_cast<Sheet*>(this); }
    CDC* getGraphics(CWnd*) override { return device(); }
    // There is one device source, at index 0; the null for other indexes ends a walk over them.
    CDC* getGraphics(int index) override { return index == 0 ? device() : nullptr; }
    bool canContain(KxComponent*) override { return true; }

    // Returns a new device that the caller must delete. The surface is a member of the sheet, so a
    // device must not outlive the sheet it came from.
    CDC* device()
    {
        auto* dc = new CDC;
        dc->CreateCompatibleDC(nullptr);
        dc->SelectObject(&surface);
        return dc;
    }
    // Tests call this between two paints so that pixels left by the earlier one cannot pass for
    // new ones.
    void clear()
    {
        std::unique_ptr<CDC> dc(device());
        dc->FillSolidRect(CRect(0, 0, 200, 200), white);
    }
    void paintSheet()
    {
        std::unique_ptr<CDC> dc(device());
        // Declared after the device and so destroyed before it, since it draws through that
        // device.
        KxGraphics g(dc.get(), false);
        paintAll(g);
    }
    // The mask drops the top byte of the 32-bit pixel so that the result compares equal to a plain
    // COLORREF.
    COLORREF pixel(int x, int y) const { return surface.GetPixel(x, y) & 0xFFFFFF; }

    CBitmap surface;
};

// Fills its extents with its background colour (and, with spill, a wider area).
class Swatch : public KxComponent
{
public:
    Swatch(const char* name, COLORREF colour, int spill = 0) : KxComponent(name), spill(spill)
    {
        setBackground(colour);
    }
    void paint(KxGraphics& g) override
    {
        // Counted so that a test can tell a skipped paint from one that left no visible trace.
        ++paints;
        CRect area = getExtents();
        // With a spill the fill leaves the component's own area on purpose, which makes missing
        // clipping visible.
        area.InflateRect(spill, spill);
        g.getDC()->FillSolidRect(area, getBackground());
    }
    // Counts and draws nothing, so the pixels around the swatch stay free for the pad checks.
    void drawFocus(KxGraphics&) override { ++focusDrawings; }
    int spill;
    int paints = 0;
    int focusDrawings = 0;
};

class KxComponentPainting : public ::testing::Test
{
protected:
    void SetUp() override { resetInteractionState(); }
    void TearDown() override
    {
        resetInteractionState();
        PlatformClock::useRealClock();
        // The flag is class-wide and one test switches it off, so it is put back here even if that
        // test stops early.
        KxComponent::bDoubleBuffered = true;
    }
    ComponentLeakCheck leaks;
};

TEST_F(KxComponentPainting, ChildrenPaintInListOrderClippedToTheirContainer)
{
    Sheet sheet;
    auto* below = static_cast<Swatch*>(sheet.add(new Swatch("below", 0x0000FF)));
    auto* above = static_cast<Swatch*>(sheet.add(new Swatch("above", 0x00FF00)));
    below->setBounds(CRect(10, 10, 60, 60));
    above->setBounds(CRect(40, 40, 90, 90));
    sheet.paintSheet();
    EXPECT_EQ(sheet.pixel(20, 20), 0x0000FFu);
    // The two swatches overlap between 40 and 60. The one later in the list paints last and covers
    // the other.
    EXPECT_EQ(sheet.pixel(50, 50), 0x00FF00u);
    EXPECT_EQ(sheet.pixel(150, 150), white);

    // At the head of the list it is painted first, so the overlap now shows the other swatch.
    sheet.toHead(above);
    sheet.paintSheet();
    EXPECT_EQ(sheet.pixel(50, 50), 0x0000FFu);

    // A container clips its children to its extents.
    auto* box = static_cast<KxContainer*>(sheet.add(new KxContainer("box")));
    box->setBounds(CRect(100, 100, 150, 150));
    // In sheet coordinates the swatch would fill 60 to 190 in both directions. The pixels at x =
    // 95 and x = 155 lie in that range but outside the box, so they stay white only if the box
    // clips.
    box->add(new Swatch("spilling", 0xFF0000, 40))->setBounds(CRect(0, 0, 50, 50));
    sheet.clear();
    sheet.paintSheet();
    EXPECT_EQ(sheet.pixel(120, 120), 0xFF0000u);
    EXPECT_EQ(sheet.pixel(95, 120), white);
    EXPECT_EQ(sheet.pixel(155, 120), white);
}

TEST_F(KxComponentPainting, ClipToExtentsAndHiddenChildren)
{
    Sheet sheet;
    auto* spilling = static_cast<Swatch*>(sheet.add(new Swatch("spilling", 0x0000FF, 10)));
    spilling->setBounds(CRect(50, 50, 70, 70));
    sheet.paintSheet();
    // The swatch fills 40 to 80 although its bounds are 50 to 70. By default a component may draw
    // outside its own extents; clipToExtents stops that.
    EXPECT_EQ(sheet.pixel(45, 45), 0x0000FFu);
    sheet.clear();
    spilling->clipToExtents = true;
    sheet.paintSheet();
    EXPECT_EQ(sheet.pixel(45, 45), white);
    EXPECT_EQ(sheet.pixel(55, 55), 0x0000FFu);

    // Without this the pixels of the previous paint would still be there and hide whether the
    // child was skipped.
    sheet.clear();
    spilling->setVisible(false);
    sheet.paintSheet();
    EXPECT_EQ(sheet.pixel(55, 55), white);
}

TEST_F(KxComponentPainting, PaintingGivesTheDeviceItsClipRegionBack)
{
    Sheet sheet;
    auto* box = static_cast<KxContainer*>(sheet.add(new KxContainer("box")));
    box->setBounds(CRect(20, 20, 120, 120));
    auto* clipped = static_cast<Swatch*>(box->add(new Swatch("clipped", 0x0000FF)));
    // Puts one clip inside another: the box clips its children and this child clips itself. The
    // plain sibling painted afterwards needs the box's clip back.
    clipped->clipToExtents = true;
    clipped->setBounds(CRect(10, 10, 50, 50));
    box->add(new Swatch("plain", 0x00FF00))->setBounds(CRect(60, 60, 90, 90));

    // No clip before: none after, not one at the old clip box (which would stop
    // later drawing at those edges once a larger surface is selected).
    std::unique_ptr<CDC> dc(sheet.device());
    KxGraphics g(dc.get(), false);
    sheet.paintAll(g);
    CRgn after;
    // GetClipRgn returns 0 for a device without a clip region and 1 for a device that has one.
    EXPECT_EQ(dc->GetClipRgn(&after), 0);

    // A clip of its own comes back as it was.
    CRgn own, restored;
    own.CreateRectRgn(5, 5, 150, 150);
    dc->SelectClipRgn(&own);
    sheet.paintAll(g);
    ASSERT_EQ(dc->GetClipRgn(&restored), 1);
    // Compares the whole region, so neither a smaller clip left by a child nor a dropped one would
    // pass.
    EXPECT_TRUE(restored.EqualRgn(&own));
}

TEST_F(KxComponentPainting, UnprintableChildIsSkippedWhenRecordingOnly)
{
    Sheet sheet;
    auto* shown = static_cast<Swatch*>(sheet.add(new Swatch("shown", 0x0000FF)));
    shown->setPrintable(false);
    sheet.paintSheet();
    EXPECT_EQ(shown->paints, 1);

    CMetaFileDC recorder;
    // Null for the file name keeps the recording in memory.
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    {
        // The inner scope ends the graphics object before the recording is closed.
        KxGraphics g(&recorder, false);
        sheet.paintAll(g);
    }
    // CloseEnhanced hands over a handle that has to be deleted, even though its content is not
    // needed.
    DeleteEnhMetaFile(recorder.CloseEnhanced());
    // Still one: the child was painted on the screen device but not into the recording.
    EXPECT_EQ(shown->paints, 1);
}

TEST_F(KxComponentPainting, RepaintDrawsAtOnceWithAndWithoutBuffering)
{
    for (bool buffered : {true, false}) {
        KxComponent::bDoubleBuffered = buffered;
        // A new sheet for each mode, so that the second round does not find the first round's
        // pixels.
        Sheet sheet;
        auto* swatch = static_cast<Swatch*>(sheet.add(new Swatch("swatch", 0x00FF00)));
        swatch->setBounds(CRect(30, 30, 50, 50));
        swatch->repaint();
        EXPECT_EQ(sheet.pixel(35, 35), 0x00FF00u) << "buffered " << buffered;
        EXPECT_EQ(sheet.pixel(25, 25), white);
        // One call paints the component exactly once, whether or not it goes through a buffer.
        EXPECT_EQ(swatch->paints, 1);
    }
}

TEST_F(KxComponentPainting, OutlinesAndPadsEraseThemselves)
{
    Sheet sheet;
    KxComponent* c = sheet.add(new KxComponent("outlined"));
    c->setBounds(CRect(20, 20, 80, 60));
    c->setStretch(3);
    std::unique_ptr<CDC> dc(sheet.device());
    KxGraphics g(dc.get(), false);

    // In XOR mode the component is drawn as an inverted outline. Drawing it a second time at the
    // same place inverts the pixels back, which is how it is erased without repainting what lies
    // below.
    c->setXORDraw(true);
    c->paintAll(g);
    EXPECT_NE(sheet.pixel(20, 40), white); // left edge inverted
    EXPECT_EQ(sheet.pixel(40, 40), white); // hollow inside
    c->paintAll(g);
    EXPECT_EQ(sheet.pixel(20, 40), white);
    c->setXORDraw(false);

    // The pads sit on the corners and edge middles of the rectangle: (20, 20) is the top-left
    // corner, and x = (20 + 80) / 2 = 50 is the middle of the top edge.
    c->drawPads(g, c->getBounds());
    EXPECT_NE(sheet.pixel(20, 20), white);
    EXPECT_NE(sheet.pixel(50, 20), white); // top-middle pad of stretch 3
    c->drawPads(g, c->getBounds());
    EXPECT_EQ(sheet.pixel(20, 20), white);
    EXPECT_EQ(sheet.pixel(50, 20), white);

    c->drawRectTracker(g, CRect(100, 100, 150, 150));
    EXPECT_NE(sheet.pixel(100, 120), white);
    // The tracker rectangle erases itself in the same way, so both calls must be given the same
    // rectangle.
    c->drawRectTracker(g, CRect(100, 100, 150, 150));
    EXPECT_EQ(sheet.pixel(100, 120), white);
}

TEST_F(KxComponentPainting, FocusShowsPadsOnlyWhereTheLayoutResizes)
{
    Sheet sheet;
    auto* swatch = static_cast<Swatch*>(sheet.add(new Swatch("swatch", 0x00FF00)));
    swatch->setBounds(CRect(40, 40, 100, 100));
    swatch->setStretch(1);
    KxComponent::setFocus(swatch);
    sheet.paintSheet();
    EXPECT_EQ(swatch->focusDrawings, 1);
    // The right and bottom bounds are exclusive, so the swatch ends at 99 and this pixel belongs
    // to the sheet.
    EXPECT_EQ(sheet.pixel(100, 100), white);

    sheet.setLayout(new FreeLayout);
    sheet.paintSheet();
    // The count does not rise: with a resizing layout the pads replace the focus drawing instead
    // of adding to it.
    EXPECT_EQ(swatch->focusDrawings, 1);
    EXPECT_NE(sheet.pixel(100, 100), white); // bottom-right pad outside the swatch
}

TEST_F(KxComponentPainting, DragOutlinesFollowThePointerAndVanish)
{
    Sheet sheet;
    sheet.setLayout(new FreeLayout);
    KxComponent* c = sheet.add(new KxComponent("dragged"));
    c->setBounds(CRect(20, 20, 60, 60));
    // Fixes the time so that the later advance of 300 ms is certain to pass the 50 ms limit for a
    // move.
    PlatformClock::setFixed(5000);
    KxEvent press = mouseEvent(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
    route(&sheet, press);
    KxEvent first = mouseEvent(WM_MOUSEMOVE, 40, 30, MK_LBUTTON);
    route(&sheet, first);
    EXPECT_NE(sheet.pixel(30, 40), white); // outline's left edge at x = 20 + 10
    KxEvent second = mouseEvent(WM_MOUSEMOVE, 60, 30, MK_LBUTTON);
    route(&sheet, second);
    EXPECT_EQ(sheet.pixel(30, 40), white); // the first outline is gone
    // The second outline is placed from the press, not from the first outline: 20 + (60 - 30) =
    // 50.
    EXPECT_NE(sheet.pixel(50, 40), white);
    PlatformClock::advance(300);
    KxEvent release = mouseEvent(WM_LBUTTONUP, 60, 30);
    route(&sheet, release);
    // The component now starts at x = 50 too, but a plain one leaves this pixel white, so anything
    // seen here would be a leftover outline.
    EXPECT_EQ(sheet.pixel(50, 40), white);
    EXPECT_EQ(c->getBounds(), CRect(50, 20, 90, 60));
}

// A component whose paint fails, as a graph does when an assertion trips.
class FailingPaint : public KxComponent
{
public:
    FailingPaint() : KxComponent("failing") {}
    // The exception is thrown as a pointer, so whoever catches it must release it with Delete().
    void paint(KxGraphics&) override { throwError(nullptr, "paint failed"); }
};

TEST_F(KxComponentPainting, PaintThatThrowsLeaksNoDevice)
{
    // The leak checker at exit reports a device that any of these leaves behind.
    Sheet sheet;
    KxComponent* failing = sheet.add(new FailingPaint);
    failing->setBounds(CRect(10, 10, 50, 50));
    // The process id in the name keeps test runs that happen at the same time apart.
    const std::filesystem::path picture =
        std::filesystem::temp_directory_path() / ("kxfailing-" + std::to_string(::getpid()) + ".emf");
    // Repaint, picture export and copy as bitmap each obtain a device before painting. The
    // exception passes through all three, so each must release its device while unwinding.
    const std::function<void()> actions[] = {
        [&] { failing->repaint(); },
        [&] { failing->createMetaFile(picture.string().c_str()); },
        [&] {
            KxEvent copy = commandEvent(701);
            failing->onCommand(copy);
        },
    };
    for (const auto& action : actions) {
        bool thrown = false;
        try {
            action();
        } catch (KxException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown);
    }
    // An export that failed midway may have left a file; removing a path that does not exist is no
    // error.
    std::filesystem::remove(picture);
}

// ---- popup menus --------------------------------------------------------------------------

struct MenuSeen
{
    // The starting values differ from what a real menu gives. In particular 0 is a valid first
    // command here, so "no menu opened" needs another value.
    int items = -1;
    CString firstText;
    UINT firstCommand = 0xFFFF;
    UINT pasteState = 0;
};

// Opens the popup menu of c with a right click and records what it offers. The driver stands in
// for the modal menu, so the lambda runs inside dispatchEvent and can inspect the menu while it
// still exists.
MenuSeen showMenuOf(KxComponent& c)
{
    MenuSeen seen;
    CFunctionModalDriver driver;
    driver.onPopupMenu = [&](CMenu& menu, UINT, int, int, CWnd*) -> UINT {
        seen.items = menu.GetMenuItemCount();
        menu.GetMenuString(0, seen.firstText, MF_BYPOSITION);
        seen.firstCommand = menu.GetMenuItemID(0);
        seen.pasteState = menu.GetMenuState(57714, MF_BYCOMMAND);
        // Zero means that nothing was chosen, so no command runs on the component.
        return 0;
    };
    CModalDriverScope scope(driver);
    KxEvent request = mouseEvent(WM_RBUTTONUP, 5, 5);
    EXPECT_TRUE(c.dispatchEvent(request));
    return seen;
}

TEST_F(KxComponentPainting, PopupMenusComeFromTheResourcesOrSayWhatIsMissing)
{
    KxComponent component("component");
    const MenuSeen standard = showMenuOf(component);
    // The target outlives the closed menu, since a chosen command is carried out on it.
    EXPECT_EQ(KxComponent::getMenuTarget(), &component);
    EXPECT_EQ(standard.items, 12);
    EXPECT_EQ(standard.firstText, CString("Properties"));
    EXPECT_EQ(standard.firstCommand, 57720u);
    // Paste is greyed because a plain component is no container and cannot take the clip.
    EXPECT_TRUE(standard.pasteState & MF_GRAYED);

    KxContainer container("container");
    // The clip takes over the new component; clearClip() below gets rid of it again.
    KxComponent::cutClip(new KxComponent("held"));
    const MenuSeen containerMenu = showMenuOf(container);
    EXPECT_EQ(containerMenu.items, 12);
    EXPECT_FALSE(containerMenu.pasteState & MF_GRAYED);
    KxComponent::clearClip();
    EXPECT_TRUE(showMenuOf(container).pasteState & MF_GRAYED) << "nothing to paste";

    struct Case { const char* menu; const char* text; };
    // The names include printf specifiers and a number. The text must show them literally, which
    // would fail if the name were used as a format string.
    const Case missing[] = {
        {"NoSuchMenu%s%n", "Unresolved menu -> 'NoSuchMenu%s%n'"},
        {"65432", "Unresolved menu -> '65432'"},
    };
    for (const Case& m : missing) {
        component.setMenu(m.menu);
        const MenuSeen seen = showMenuOf(component);
        EXPECT_EQ(seen.items, 1);
        EXPECT_EQ(seen.firstText, CString(m.text));
        // Command 0 makes the single message item one that triggers nothing.
        EXPECT_EQ(seen.firstCommand, 0u);
    }

    // An empty menu name switches the popup off, and without a parent the event stays unhandled.
    component.setMenu("");
    KxEvent request = mouseEvent(WM_RBUTTONUP, 5, 5);
    EXPECT_FALSE(component.dispatchEvent(request));
}

TEST_F(KxComponentPainting, ComponentDeletedWhileItsMenuIsOpenLeavesNoMenuTarget)
{
    auto* doomed = new KxComponent("doomed");
    CFunctionModalDriver driver;
    driver.onPopupMenu = [&](CMenu&, UINT, int, int, CWnd*) -> UINT {
        delete doomed; // an idle task or timer tears the tree down meanwhile
        // Answers as if Properties had been chosen. The sender must notice that the component is
        // gone and must not run the command on it, yet the event still counts as handled.
        return 57720;
    };
    CModalDriverScope scope(driver);
    KxEvent request = mouseEvent(WM_RBUTTONUP, 5, 5);
    EXPECT_TRUE(doomed->dispatchEvent(request));
    EXPECT_EQ(KxComponent::getMenuTarget(), nullptr);
}

// ---- export ---------------------------------------------------------------------------------

std::vector<char> fileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, which the header check below then
    // rejects.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Accepts the bytes only if they start with an enhanced metafile header whose own length equals
// the number of bytes, so a truncated file fails.
bool isEnhancedMetaFile(const std::vector<char>& bytes)
{
    // Must come first, because the copy below reads a full header.
    if (bytes.size() < sizeof(ENHMETAHEADER))
        return false;
    ENHMETAHEADER header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header.iType == 1 && header.dSignature == 0x464D4520 && header.nBytes == bytes.size();
}

TEST_F(KxComponentPainting, SaveAsMetaFileWritesAnEmfFile)
{
    Sheet sheet;
    KxComponent* swatch = sheet.add(new Swatch("swatch", 0x00FF00));
    swatch->setBounds(CRect(30, 30, 90, 70));
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("kxcomponent-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);

    CFunctionModalDriver driver;
    CString offeredFilter;
    driver.onFileDialog = [&](CFileDialog& dialog) {
        offeredFilter = dialog.GetFilters().at(0).description;
        // The chosen name has no extension; the export has to add it, as the check for picture.emf
        // shows.
        dialog.SetResultPath((directory / "picture").string().c_str());
        return true;
    };
    {
        CModalDriverScope scope(driver);
        KxEvent save = commandEvent(57721);
        EXPECT_TRUE(swatch->onCommand(save));
    }
    EXPECT_EQ(offeredFilter, CString("Enhanced Meta-File (*.emf)"));
    EXPECT_TRUE(isEnhancedMetaFile(fileBytes(directory / "picture.emf")));

    // A name that already ends with the extension (in any case) keeps it, even
    // when the host compares strings case-sensitively.
    driver.onFileDialog = [&](CFileDialog& dialog) {
        dialog.SetResultPath((directory / "second.EMF").string().c_str());
        return true;
    };
    {
        CModalDriverScope scope(driver);
        // Affects every KxString comparison, so it is set only around this command.
        KxString::bCaseSensitive = true;
        KxEvent save = commandEvent(57721);
        swatch->onCommand(save);
        KxString::bCaseSensitive = false;
    }
    EXPECT_TRUE(isEnhancedMetaFile(fileBytes(directory / "second.EMF")));
    EXPECT_FALSE(std::filesystem::exists(directory / "second.EMF.emf"));
    std::filesystem::remove_all(directory);

    // Without a window there is no reference device.
    KxComponent alone("alone");
    // This component has no parent and so no canvas to ask for a device. The export must throw and
    // not return quietly.
    try {
        alone.createMetaFile("never.emf");
        FAIL();
    } catch (KxException* e) {
        EXPECT_STREQ(e->getMessage().c_str(), "Unable to create metafile.");
        e->Delete();
    }
}

TEST_F(KxComponentPainting, CopyAsBitmapAndAsMetaFileFillTheClipboard)
{
    Sheet sheet;
    KxComponent* swatch = sheet.add(new Swatch("swatch", 0x0000FF));
    swatch->setBounds(CRect(10, 10, 50, 40));

    KxEvent bitmap = commandEvent(701);
    EXPECT_TRUE(swatch->onCommand(bitmap));
    CBitmap copied;
    ASSERT_TRUE(CClipboard::GetBitmap(copied));
    // The bitmap starts at the component's own corner, so (5, 5) is inside the swatch although its
    // bounds begin at (10, 10).
    EXPECT_EQ(copied.GetPixel(5, 5) & 0xFFFFFF, 0x0000FFu);

    // This second copy goes through the same command path but must arrive as a complete metafile,
    // header included.
    KxEvent metafile = commandEvent(700);
    EXPECT_TRUE(swatch->onCommand(metafile));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(CClipboard::GetEnhMetaFile(bytes));
    EXPECT_TRUE(isEnhancedMetaFile(std::vector<char>(bytes.begin(), bytes.end())));
}

} // namespace
