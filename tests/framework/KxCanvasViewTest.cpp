/*
 * Runs the scroll view that shows a canvas, from mouse input and zooming to printing and menus.
 * The fixture puts a view over a canvas with two probes into a real widget; EventSynth sends input
 * and moves the clock, while the modal driver answers dialogs, message boxes and popup menus in
 * place of a user. Input passes through the view to the canvas and on to a probe, whose log is
 * then checked. Screen painting is checked in the window's backing image, printing through PDF
 * files and the state left behind. Commands chosen from a popup arrive when events are next
 * processed.
 */
#include "framework/KxCanvasView.h"

#include "CanvasProbe.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CPrintDC.h"
#include "framework/KxContainer.h"
#include "graphics/KxGraphics.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CPrintInfo.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/CWndHost.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/EventSynth.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using canvas_test::Probe;
using wavemill::test::EventSynth;
using namespace KxCanvasViewMapping;

namespace {

// Opens the view's fit mode to the tests. The scroll sizes depend on it, so they are recomputed at
// once.
class TestView : public KxCanvasView
{
public:
    using KxCanvasView::KxCanvasView;
    void setFitMode(int mode)
    {
        fitMode = mode;
        UpdateScrollSizes();
    }
};

// Counts the timer ticks the view feeds to the canvas itself.
class TickCanvas : public KxCanvas
{
public:
    bool processTimerEvent(KxEvent& e) override
    {
        if (e.code == KxCanvasView::TIMER_ID)
            ++ticks;
        // Timer events end here, counted or not, so the base class does not act on ticks during a
        // test.
        return true;
    }
    int ticks = 0;
};

class KxCanvasViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is fixed before the view exists, so its timer period is measured from a known
        // time.
        EventSynth::setClock(1000);
        top.resize(400, 300);
        top.show();
        canvas = new TickCanvas;
        a = new Probe("a", CRect(10, 10, 60, 60));
        b = new Probe("b", CRect(100, 10, 150, 60));
        canvas->add(a);
        canvas->add(b);
        view = std::make_unique<TestView>(canvas);
        ASSERT_TRUE(view->CreateInWidget(&top));
        // The view fills the window, so fit mode gives the canvas 400 by 300 units.
        view->frameWidget()->setGeometry(0, 0, 400, 300);
        EventSynth::processEvents();
    }
    void TearDown() override
    {
        // Held buttons and static pointers are released while the components still exist. The view
        // goes before the canvas it points to, and the canvas is deleted here because the view
        // does not own it.
        EventSynth::releaseAllButtons();
        KxComponent::setFocus(nullptr);
        KxComponent::releaseCapture(nullptr);
        KxComponent::setMenuTarget(nullptr);
        KxCanvasView::bDragScroll = false;
        view.reset();
        delete canvas;
    }
    // OnPrepareDC sets the view's mapping on the context; the point is a by-value copy, so
    // converting it in place leaves the caller's alone.
    CPoint toDevice(CPoint logical)
    {
        CClientDC dc(view.get());
        view->OnPrepareDC(&dc, nullptr);
        dc.LPtoDP(&logical);
        return logical;
    }
    QPoint at(int x, int y) { return QPoint(x, y); }

    CFunctionModalDriver driver;
    CModalDriverScope scope{driver};
    QWidget top;
    TickCanvas* canvas = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
    std::unique_ptr<TestView> view;
};

TEST(KxCanvasViewMappingTest, Arithmetic)
{
    // At 144 dots per inch and scale 1.5 one unit is one pixel.
    EXPECT_EQ(screenViewportExtent(CSize(1152, 864), 144, 1.5), CSize(1152, 864));
    // The size is first taken to 96 dots per inch, then scaled: 1152 * 96 / 144 * 0.33 = 253.44 is
    // cut to 253 and 576 * 0.33 = 190.08 to 190.
    EXPECT_EQ(screenViewportExtent(CSize(1152, 864), 144, 0.33), CSize(253, 190));
    EXPECT_EQ(screenViewportExtent(CSize(100, 10), 96, 4.0), CSize(400, 40));
    // A4 portrait, fit mode at scale 1.5: 210 mm · 144 / 25.4 / 1.5.
    EXPECT_EQ(printPageExtent(210, 297, 144, true, 1.5, CSize(5, 5)), CSize(793, 1122));
    // Outside fit mode the last argument comes back unchanged. In the fit case above, 793.7 and
    // 1122.5 are cut down, not rounded.
    EXPECT_EQ(printPageExtent(210, 297, 144, false, 1.5, CSize(5, 5)), CSize(5, 5));
    EXPECT_EQ(printMargin(10, 20), 42);
    EXPECT_EQ(printMargin(0, 0), 0);
    struct Step { int old, offset, limit, expected; };
    // The position moves against the drag by a quarter of the offset, cut toward zero, and is held
    // between 0 and the limit. An offset of -41 gives -10, so 100 becomes 110; 40 from 5 would
    // give -5 and is held at 0; an offset of 3 moves nothing.
    for (Step s : {Step{100, 40, 500, 90}, Step{100, -41, 500, 110}, Step{5, 40, 500, 0},
                   Step{498, -40, 500, 500}, Step{100, 3, 500, 100}})
        EXPECT_EQ(dragScrollPosition(s.old, s.offset, s.limit), s.expected) << s.old << " " << s.offset;
    // The canvas offset counts on both sides, plus one unit: 100 + 2 * 8 + 1 = 117 and 50 + 2 * 4
    // + 1 = 59.
    EXPECT_EQ(logicalScrollSize(CSize(100, 50), CPoint(8, 4)), CSize(117, 59));
    EXPECT_EQ(rollDownOffset(5, 100), -91);
    EXPECT_EQ(rollDownOffset(85, 100), 0);
}

TEST_F(KxCanvasViewTest, ZoomCommandsStopAtTheEndsOfTheTable)
{
    view->setFitMode(0);
    auto command = [&](UINT id) { view->SendMessage(WM_COMMAND, id, 0); };
    // The last of nine steps is index 8 at scale 4.0; a further zoom in has nowhere to go and
    // changes nothing.
    command(ID_ZOOM_LAST);
    EXPECT_EQ(view->getZoomIndex(), 8);
    EXPECT_DOUBLE_EQ(view->getScale(), 4.0);
    command(ID_ZOOM_IN);
    EXPECT_EQ(view->getZoomIndex(), 8);
    command(ID_ZOOM_FIRST);
    command(ID_ZOOM_OUT);
    EXPECT_EQ(view->getZoomIndex(), 0);
    EXPECT_DOUBLE_EQ(view->getScale(), 0.25);
    command(ID_ZOOM_IN);
    EXPECT_DOUBLE_EQ(view->getScale(), 0.33);

    // Scales outside 0.25 to 4.0 are ignored and the previous one stays.
    for (double refused : {5.0, 0.2, 4.01})
        view->setScale(refused);
    EXPECT_DOUBLE_EQ(view->getScale(), 0.33);
    view->setScale(3.0);
    EXPECT_DOUBLE_EQ(view->getScale(), 3.0);
    // The canvas keeps the size fit mode gave it (400 x 300): 798 x 600 pixels
    // by the 96 / dots-per-inch rule, and the scroll size is one unit more.
    ASSERT_EQ(canvas->getSize(), CSize(400, 300));
    // 400 * 96 / 144 = 266.67 is cut to 266 before the scale is applied, so the width is 266 * 3 =
    // 798, not 800.
    EXPECT_EQ(screenViewportExtent(canvas->getSize(), 144, 3.0), CSize(798, 600));
    EXPECT_EQ(toDevice(CPoint(400, 300)), CPoint(798, 600));
    // 401 units at 798 / 400 pixels each give 799.995, rounded to 800; 301 * 2 gives 602.
    EXPECT_EQ(view->GetTotalSize(), CSize(800, 602));
}

TEST_F(KxCanvasViewTest, FitModeFollowsTheClientArea)
{
    a->layouts = 0;
    view->frameWidget()->resize(500, 350);
    EventSynth::processEvents();
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(500, 350)) << "no scroll bars in fit mode";
    EXPECT_EQ(canvas->getSize(), CSize(500, 350));
    EXPECT_GT(a->layouts, 0);
    EXPECT_EQ(toDevice(CPoint(33, 44)), CPoint(33, 44)) << "one unit per pixel";
}

TEST_F(KxCanvasViewTest, ShiftCtrlDragScrollsByAQuarterAndDeliversNothing)
{
    view->setFitMode(0);
    view->setScale(3.0); // two pixels per unit
    view->ScrollToDevicePosition(POINT{200, 200});
    ASSERT_EQ(view->GetDeviceScrollPosition(), CPoint(200, 200));
    // Lies under the press and the move, so it would log them if the view passed them on.
    auto* under = new Probe("under", CRect(140, 140, 220, 220));
    canvas->add(under);

    EventSynth mouse(view.get());
    const auto keys = Qt::ShiftModifier | Qt::ControlModifier;
    mouse.press(at(100, 100), Qt::LeftButton, keys);   // unit (150, 150)
    EXPECT_TRUE(KxCanvasView::bDragScroll);
    mouse.move(at(180, 140), keys);                     // unit (190, 170)
    // The pointer moved 40 by 20 units; a quarter is 10 and 5, taken off the start at (200, 200).
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(190, 195));
    mouse.release(at(180, 140), Qt::LeftButton, keys);
    EXPECT_FALSE(KxCanvasView::bDragScroll);
    EXPECT_TRUE(under->seen.empty());
    EXPECT_EQ(KxComponent::getFocus(), nullptr);
}

TEST_F(KxCanvasViewTest, PopupCommandReachesItsComponentAfterThePointerMoved)
{
    driver.onPopupMenu = [](CMenu&, UINT, int, int, CWnd*) { return UINT(905); };
    EventSynth mouse(view.get());
    mouse.click(at(30, 30), Qt::RightButton); // a's menu
    // The chosen command has not been delivered yet; the menu target remembers a until it arrives.
    EXPECT_EQ(KxComponent::getMenuTarget(), a);
    mouse.move(at(120, 30));                   // now over b
    EventSynth::processEvents();              // the chosen command arrives
    EXPECT_EQ(a->commands, std::vector<unsigned>{905});
    EXPECT_TRUE(b->commands.empty());
    EXPECT_EQ(KxComponent::getMenuTarget(), nullptr);

    // Without a menu target the command goes to the focus.
    KxComponent::setFocus(b);
    view->SendMessage(WM_COMMAND, 906, 0);
    EXPECT_EQ(b->commands, std::vector<unsigned>{906});
    // A child control's notification is no command, even with code 0.
    view->SendMessage(WM_COMMAND, MAKEWPARAM(907, 0), 0x1234);
    EXPECT_EQ(b->commands, std::vector<unsigned>{906});

    // A target whose command handling throws is reported and loses the target.
    int reports = 0;
    // The report may come as a dialog or a message box, so both are counted.
    driver.onDialog = [&](CDialog&) { ++reports; };
    driver.onMessageBox = [&](const MessageBoxRequest&) {
        ++reports;
        return int(IDOK);
    };
    KxComponent::setMenuTarget(a);
    view->SendMessage(WM_COMMAND, Probe::throwingCommand, 0);
    EXPECT_GE(reports, 1);
    EXPECT_EQ(KxComponent::getMenuTarget(), nullptr);
}

TEST_F(KxCanvasViewTest, TypedKeyReachesTheFocusWhereverThePointerIs)
{
    KxComponent::setFocus(a);
    EventSynth input(view.get());
    input.move(at(120, 30));
    input.type("q");
    ASSERT_NE(a->last(KxEvent::CHARACTER), nullptr);
    EXPECT_EQ(a->last(KxEvent::CHARACTER)->code, unsigned('q'));
    EXPECT_EQ(b->count(KxEvent::CHARACTER), 0);
}

TEST_F(KxCanvasViewTest, ExceptionsFromComponentsAreReportedNotPropagated)
{
    int reports = 0;
    driver.onDialog = [&](CDialog&) { ++reports; };
    driver.onMessageBox = [&](const MessageBoxRequest&) {
        ++reports;
        return int(IDOK);
    };
    a->throwOnPress = true;
    EventSynth mouse(view.get());
    mouse.click(at(30, 30));
    EXPECT_EQ(a->count(KxEvent::MOUSE_PRESSED), 1);
    EXPECT_GE(reports, 1) << "the exception is shown to the user";
    // A second click shows that the failed press left no capture behind that would keep events
    // from b.
    mouse.click(at(120, 30));
    EXPECT_EQ(b->count(KxEvent::MOUSE_PRESSED), 1) << "the view still works";
}

TEST_F(KxCanvasViewTest, TimerTicksGoToTheCanvas)
{
    EXPECT_EQ(canvas->ticks, 0);
    EventSynth::advance(KxCanvasView::TIMER_PERIOD_MS);
    EXPECT_EQ(canvas->ticks, 1);
    EXPECT_TRUE(a->seen.empty()) << "ticks are not passed to children";
}

TEST_F(KxCanvasViewTest, BackgroundOutlinesTheCanvasAndIsGreyWithoutOne)
{
    view->setFitMode(0);
    // With the sheet starting at unit 8, its outline falls on pixel 7 and pixel 3 lies outside.
    canvas->setLocation(8, 8); // one pixel per unit
    view->UpdateScrollSizes();
    view->Invalidate(TRUE);
    view->UpdateWindow();
    QImage& pixels = view->host()->backing();
    EXPECT_EQ(pixels.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu) << "the sheet";
    EXPECT_EQ(pixels.pixel(7, 100) & 0xFFFFFF, 0x000000u) << "the outline";
    EXPECT_EQ(pixels.pixel(100, 7) & 0xFFFFFF, 0x000000u);
    const QRgb face = pixels.pixel(3, 100) & 0xFFFFFF;
    EXPECT_NE(face, 0xFFFFFFu) << "outside the sheet";
    EXPECT_NE(face, 0x000000u);

    // A view without a canvas has no sheet to draw and fills its area with one grey.
    TestView empty;
    ASSERT_TRUE(empty.CreateInWidget(&top));
    empty.frameWidget()->setGeometry(0, 0, 100, 80);
    empty.Invalidate(TRUE);
    empty.UpdateWindow();
    EXPECT_EQ(empty.host()->backing().pixel(50, 40) & 0xFFFFFF, 0x808080u);
}

TEST_F(KxCanvasViewTest, PrintingThatThrowsGivesTheCanvasItsSizeBack)
{
    int reports = 0;
    driver.onDialog = [&](CDialog&) { ++reports; };
    driver.onMessageBox = [&](const MessageBoxRequest&) {
        ++reports;
        return int(IDOK);
    };
    const CSize before = canvas->getSize();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The probe throws in the middle of the page, while the canvas has its printing size.
    a->throwOnPaint = true;
    view->PrintToFile(dir.filePath("broken.pdf").toLocal8Bit().constData());
    // Switched off again before the window repaints, or later screen paints would throw too.
    a->throwOnPaint = false;
    EXPECT_GE(reports, 1);
    EXPECT_EQ(canvas->getSize(), before) << "the page size is not kept";
    EXPECT_FALSE(KxComponent::bPainting);

    view->frameWidget()->setGeometry(0, 0, 300, 200);
    EventSynth::processEvents();
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(canvas->getSize(), client.Size()) << "fit mode still follows the window";

    // An error that leaves the print job itself still ends the job first: the
    // canvas keeps no pointer to the dead job record.
    struct FailingPageView : TestView
    {
        using TestView::TestView;
        // Throws outside the component painting, past the point where the view reports errors
        // itself, so the exception reaches the caller of PrintToFile.
        void OnPrint(CDC*, CPrintInfo*) override
        {
            throw new KxException("Print Error", "page thrown on purpose", nullptr);
        }
    } failing(canvas);
    ASSERT_TRUE(failing.CreateInWidget(&top));
    bool thrown = false;
    try {
        failing.PrintToFile(dir.filePath("failing.pdf").toLocal8Bit().constData());
    } catch (CException* e) {
        // Library exceptions are thrown by pointer, so the handler has to delete them.
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(canvas->getPrintInfo(), nullptr);
    EXPECT_FALSE(KxComponent::bPainting);
}

TEST_F(KxCanvasViewTest, PrintingToPdfGivesOnePageWithTheHeader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain.pdf");
    const QString headed = dir.filePath("headed.pdf");
    ASSERT_TRUE(view->PrintToFile(plain.toLocal8Bit().constData()));
    view->setHeaderText("Substation 7 - relay record");
    view->setFooterText("page footer");
    ASSERT_TRUE(view->PrintToFile(headed.toLocal8Bit().constData()));
    EXPECT_EQ(KxComponent::bPainting, false);
    EXPECT_EQ(canvas->getPrintInfo(), nullptr);

    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray withHeader = read(headed);
    QByteArray without = read(plain);
    ASSERT_FALSE(withHeader.isEmpty());
    ASSERT_FALSE(without.isEmpty());
    // The character after Page must not be s, so the /Pages tree node is not counted as a page.
    static const QRegularExpression page("/Type\\s*/Page[^s]");
    EXPECT_EQ(QString::fromLatin1(withHeader).count(page), 1);
    EXPECT_GT(withHeader.size(), without.size() + 200) << "the header and footer text";
    EXPECT_GT(view->getHeaderHeight(), 0);
    EXPECT_GE(view->getMargin(), view->getHeaderHeight() + view->getFooterHeight());
}

} // namespace

namespace {

TEST_F(KxCanvasViewTest, DraggingThroughTheViewMovesAndResizesAComponent)
{
    // The canvas's bag layout lets children be moved and resized by hand.
    b->setStretch(1);
    EventSynth mouse(view.get());
    mouse.drag(at(30, 30), at(230, 130), 4, Qt::LeftButton, {}, 40);
    EXPECT_EQ(a->getLocation(), CPoint(210, 110));
    EXPECT_EQ(KxComponent::getCapture(), nullptr);

    // The bottom-right pad of the focused b (focus comes with a click).
    mouse.click(at(120, 30));
    ASSERT_EQ(KxComponent::getFocus(), b);
    // (149, 59) is the last pixel inside b, whose right and bottom bounds 150 and 60 are
    // exclusive; the 40-pixel drag takes them to 190 and 100.
    mouse.drag(at(149, 59), at(189, 99), 4, Qt::LeftButton, {}, 40);
    EXPECT_EQ(b->getBounds(), CRect(100, 10, 190, 100));
}

} // namespace

namespace {

TEST_F(KxCanvasViewTest, HostMenuCommandsCutCopyAndPasteTheSelection)
{
    EventSynth mouse(view.get());
    mouse.click(at(30, 30));
    ASSERT_EQ(KxComponent::getFocus(), a);
    view->SendMessage(WM_COMMAND, 57713, 0); // copy
    ASSERT_TRUE(KxComponent::isClip());
    EXPECT_EQ(canvas->getComponentCount(), 2);

    mouse.move(at(203, 98));
    // Paste goes to the focus like other commands, so the canvas has to hold it. On the grid of 8
    // the pointer at (203, 98) becomes (200, 96).
    KxComponent::setFocus(canvas);
    view->SendMessage(WM_COMMAND, 57714, 0); // paste at the pointer, on the grid
    ASSERT_EQ(canvas->getComponentCount(), 3);
    KxComponent* pasted = canvas->getComponent(2);
    EXPECT_STREQ(pasted->getName(), "a");
    EXPECT_EQ(pasted->getLocation(), CPoint(200, 96));

    KxComponent::setFocus(b);
    view->SendMessage(WM_COMMAND, 57712, 0); // cut
    EXPECT_EQ(canvas->getComponentCount(), 2);
    // Cut moves b itself into the clip, not a copy. Once the clip is cleared the fixture's pointer
    // must not be used, hence the reset.
    EXPECT_EQ(KxComponent::getClip(), b);
    KxComponent::clearClip();
    b = nullptr;
}

} // namespace

namespace {

TEST_F(KxCanvasViewTest, HeaderImagesLoadByNameAndAFailureKeepsTheOldOne)
{
    std::vector<std::string> messages;
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        messages.push_back(request.text);
        return int(IDOK);
    };
    // The call returns true even when the image is missing; the failure shows in the message box
    // and in hasHeaderImage.
    EXPECT_TRUE(view->setHeaderImage("NO_SUCH_BITMAP", 0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Image Load Failure.. Unable to find resource 'NO_SUCH_BITMAP'");
    EXPECT_FALSE(view->hasHeaderImage());

    EXPECT_TRUE(view->setFooterImage("QUORVAN_PRINTPRE", 1));
    EXPECT_TRUE(view->hasFooterImage());
    EXPECT_EQ(messages.size(), 1u);
    // A failed load keeps the earlier footer image, and the message says so; the header case had
    // none to restore.
    EXPECT_TRUE(view->setFooterImage("NO_SUCH_BITMAP", 1));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Image Load Failure.. Unable to find resource 'NO_SUCH_BITMAP'. \n\nRestoring old bitmap now!");
    EXPECT_TRUE(view->hasFooterImage());

    // An image without text prints no footer: the enabled flag follows the text.
    QTemporaryDir dir;
    ASSERT_TRUE(view->PrintToFile(dir.filePath("image-only.pdf").toLocal8Bit().constData()));
    EXPECT_EQ(view->getFooterHeight(), 0);
    EXPECT_EQ(view->getMargin(), 0.0);
}

} // namespace

namespace {

TEST_F(KxCanvasViewTest, RubberBandIsDrawnOnTheWindowAndErasedOnRelease)
{
    view->UpdateWindow();
    QImage& pixels = view->host()->backing();
    // The pixel must start white, or the later check for the band proves nothing.
    ASSERT_EQ(pixels.pixel(250, 150) & 0xFFFFFF, 0xFFFFFFu);
    EventSynth mouse(view.get());
    mouse.press(at(200, 150));
    mouse.move(at(260, 200));
    mouse.move(at(300, 250));
    EXPECT_NE(pixels.pixel(250, 150) & 0xFFFFFF, 0xFFFFFFu) << "the band's top edge";
    // (250, 200) lay on the bottom edge of the first band, from (200, 150) to (260, 200), and is
    // clear again after the second move.
    EXPECT_EQ(pixels.pixel(250, 200) & 0xFFFFFF, 0xFFFFFFu) << "the earlier band is gone";
    mouse.release(at(300, 250));
    EXPECT_EQ(pixels.pixel(250, 150) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas->getTrackRect(), CRect(200, 150, 300, 250));
    EXPECT_TRUE(a->seen.empty());
}

} // namespace

namespace {

TEST_F(KxCanvasViewTest, CanvasMenuOffersItsCommandsAndOpensTheWorksheetDialog)
{
    std::vector<UINT> ids;
    // Records the menu's entries, with 0 for separators, then picks 57720, which opens the dialog
    // once the command is processed.
    driver.onPopupMenu = [&](CMenu& menu, UINT, int, int, CWnd*) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            ids.push_back(menu.GetMenuItemID(i));
        return UINT(57720);
    };
    CString caption;
    driver.onDialog = [&](CDialog& dialog) { caption = dialog.GetWindowText(); };
    EventSynth mouse(view.get());
    mouse.click(at(300, 200), Qt::RightButton); // the sheet's background
    EXPECT_EQ(KxComponent::getMenuTarget(), canvas);
    EventSynth::processEvents();
    // Properties, separator, Paste, separator, Copy as Bitmap.
    EXPECT_EQ(ids, (std::vector<UINT>{57720, 0, 57714, 0, 701}));
    EXPECT_STREQ(caption, "Worksheet Properties");
    EXPECT_EQ(KxComponent::getMenuTarget(), nullptr);
}

// A panel with a frame, a hatched swatch and a caption.
class LabelledPanel : public KxContainer
{
public:
    LabelledPanel() : KxContainer("panel") {}
    // Draws text, solid and hatched fills and a line, so that each kind can be looked for in the
    // recorded metafile.
    void paint(KxGraphics& g) override
    {
        CRect inside = getExtents();
        g.setColor(RGB(230, 230, 250));
        g.fillRect(inside);
        g.fillHatchedRect(CRect(10, 40, 90, 90), RGB(0, 0, 200), RGB(255, 255, 255), HS_CROSS);
        g.setColor(RGB(0, 0, 0));
        g.drawLine(0, 30, inside.right, 30);
        g.drawString("Feeder 3", 8, 8);
    }
};

// Walks an enhanced metafile record by record and returns the record types in file order; an
// unreadable file gives an empty list.
std::vector<std::uint32_t> recordTypes(const QString& path)
{
    QFile file(path);
    std::vector<std::uint32_t> types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    const QByteArray bytes = file.readAll();
    auto u32 = [&](qsizetype o) {
        std::uint32_t v = 0;
        // Copied through memcpy because the offset into the buffer need not be aligned for a
        // 32-bit read.
        std::memcpy(&v, bytes.constData() + o, 4);
        return v;
    };
    // A record starts with its type and its size in bytes, header included, so the size leads to
    // the next one. A size below 8 or fewer than 8 bytes left ends the walk, which also prevents
    // an endless loop on size 0.
    for (qsizetype o = 0; o + 8 <= bytes.size() && u32(o + 4) >= 8; o += u32(o + 4))
        types.push_back(u32(o));
    return types;
}

TEST_F(KxCanvasViewTest, SaveAsMetafileWritesTheDrawingFramedByTheBounds)
{
    auto* panel = new LabelledPanel;
    panel->setBounds(CRect(20, 20, 420, 320));
    canvas->add(panel);
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.emf");
    panel->createMetaFile(path.toLocal8Bit().constData());
    const std::vector<std::uint32_t> types = recordTypes(path);
    ASSERT_FALSE(types.empty());
    auto count = [&](std::uint32_t type) { return std::count(types.begin(), types.end(), type); };
    EXPECT_GT(count(84), 0) << "text as text";
    // A shape may be recorded under one of several types, so the counts are added and any one of
    // them is enough.
    EXPECT_GT(count(43) + count(86) + count(3), 0) << "fills as shapes";
    EXPECT_GT(count(54) + count(87), 0) << "lines as lines";
    for (std::uint32_t bitmapRecord : {76u, 77u, 81u})
        EXPECT_EQ(count(bitmapRecord), 0) << "no bitmap record " << bitmapRecord;
    HENHMETAFILE metaFile = GetEnhMetaFile(path.toLocal8Bit().constData());
    ASSERT_NE(metaFile, nullptr);
    ENHMETAHEADER header{};
    ASSERT_NE(GetEnhMetaFileHeader(metaFile, sizeof header, &header), 0u);
    CClientDC screen(view.get());
    // The frame is measured from the panel's size alone: bounds (20, 20, 420, 320) give 400 by
    // 300, starting at 0.
    const RECT expected = MetaFileFrame(&screen, 400, 300);
    EXPECT_EQ(header.rclFrame.left, 0);
    EXPECT_EQ(header.rclFrame.top, 0);
    EXPECT_EQ(header.rclFrame.right, expected.right);
    EXPECT_EQ(header.rclFrame.bottom, expected.bottom);
    DeleteEnhMetaFile(metaFile);
}

// Remembers where its extents landed on the device when it was printed.
class PageCanvas : public KxCanvas
{
public:
    void paint(KxGraphics& g) override
    {
        CDC* dc = g.getDC();
        // Screen repaints also come through here and must not overwrite the values taken from the
        // page.
        if (!dc->IsPrinting())
            return;
        printed = getExtents();
        dc->LPtoDP(&printed);
        page = CSize(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        pageMM = CSize(dc->GetDeviceCaps(HORZSIZE), dc->GetDeviceCaps(VERTSIZE));
    }
    CRect printed;
    CSize page, pageMM;
};

TEST_F(KxCanvasViewTest, PrintedCanvasIsCentredInsideThePrintableArea)
{
    auto* sheet = new PageCanvas;
    // An offset sheet, so centring has to allow for a canvas that does not start at the origin.
    sheet->setLocation(8, 8);
    view->setCanvas(sheet);
    view->setFitMode(1);
    QTemporaryDir dir;
    for (const char* title : {"", "Substation 7"}) {
        SCOPED_TRACE(title);
        view->setHeaderText(title);
        view->setFooterText(*title ? "page footer" : "");
        ASSERT_TRUE(view->PrintToFile(dir.filePath("centred.pdf").toLocal8Bit().constData()));
        // A4 less the default margin on every side.
        EXPECT_EQ(sheet->pageMM, CSize(210 - 2 * CPrintDC::defaultMarginMM, 297 - 2 * CPrintDC::defaultMarginMM));
        const CRect& r = sheet->printed;
        EXPECT_GE(r.left, 0);
        EXPECT_NEAR(r.left, sheet->page.cx - r.right, 4) << "as far from the left as from the right (within a logical unit)";
        // Brings the header height to device pixels: on a page 1000 high with a margin of 250, a
        // header of 100 takes 100 * 1000 / 1250 = 80.
        const int header = int(view->getHeaderHeight() * sheet->page.cy / (sheet->page.cy + view->getMargin()));
        const int footer = int(view->getFooterHeight() * sheet->page.cy / (sheet->page.cy + view->getMargin()));
        EXPECT_GE(r.top, header);
        EXPECT_LE(r.bottom, sheet->page.cy - footer);
        EXPECT_NEAR(r.top - header, sheet->page.cy - footer - r.bottom, 4) << "between header and footer";
    }
    // The fixture's canvas goes back first, or the view would keep a pointer to the deleted sheet.
    view->setCanvas(canvas);
    delete sheet;
}

TEST_F(KxCanvasViewTest, PasteIsGreyedWhileTheClipIsEmpty)
{
    std::vector<bool> pasteGreyed;
    driver.onPopupMenu = [&](CMenu& menu, UINT, int, int, CWnd*) {
        // Read while the menu is open, since the state reflects the clip at that moment.
        pasteGreyed.push_back((menu.GetMenuState(ID_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED) != 0);
        return UINT(0);
    };
    EventSynth mouse(view.get());
    KxComponent::clearClip();
    mouse.click(at(300, 200), Qt::RightButton);
    EventSynth::processEvents();
    KxComponent::cutClip(new KxComponent("held"));
    mouse.click(at(300, 200), Qt::RightButton);
    EventSynth::processEvents();
    KxComponent::clearClip();
    EXPECT_EQ(pasteGreyed, (std::vector<bool>{true, false}));
}

} // namespace

namespace {

TEST_F(KxCanvasViewTest, PrintDialogChoosesTheFileOrCancels)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath("chosen.pdf");
    int asked = 0;
    // Stands in for the print dialog: the result true accepts the job and false cancels it.
    driver.onPrintDialog = [&](CPrintDialog& dialog) {
        ++asked;
        EXPECT_EQ(dialog.GetFromPage(), 1);
        EXPECT_EQ(dialog.GetToPage(), 1) << "one page across the sheet";
        dialog.SetPrintToFile(chosen.toLocal8Bit().constData());
        return true;
    };
    CPrintInfo job;
    EXPECT_TRUE(view->DoPrint(&job));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(chosen));

    driver.onPrintDialog = [](CPrintDialog&) { return false; };
    CPrintInfo cancelled;
    EXPECT_FALSE(view->DoPrint(&cancelled));
    EXPECT_FALSE(KxComponent::bPainting);
}

} // namespace
