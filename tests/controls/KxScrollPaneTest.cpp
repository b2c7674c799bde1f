/*
 * Drives a scroll pane inside a real canvas window and checks that the rows it shows match its
 * view origin, whether they were repainted or copied from buffered strips. The fixture builds
 * widget, canvas, pane and view in that order; a test then puts a striped view into the pane,
 * scrolls it by bars, wheel, keys or calls, and reads the window's backing image. Strip drawing
 * and some layout wait in the application's task queue, so tests that depend on them must run the
 * queue dry first. The last tests turn to text: a very long text area in its own pane, and the
 * dialog that edits a text area's properties.
 */
#include "controls/KxScrollPane.h"
#include "controls/KxScrollbar.h"
#include "controls/KxSlider.h"
#include "controls/KxTextArea.h"
#include "controls/KxTextScrollPane.h"
#include "controls/KxViewport.h"

#include "tests/support/FrameworkTestSupport.h"
#include "ControlsTestSupport.h"
#include "tests/support/PaintSupport.h"
#include "framework/KxApp.h"
#include "framework/KxCanvas.h"
#include "framework/KxCanvasView.h"
#include "framework/KxFrame.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImageContext.h"
#include "platform/ui/CWndHost.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/SysColors.h"
#include "tests/support/EventSynth.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using wavemill::test::EventSynth;

namespace {

// A view whose every row has its own colour, so that a picture tells which
// rows of the view are shown where.
class Stripes : public KxComponent
{
public:
    Stripes(int width, int height) : KxComponent("stripes"), preferred(width, height)
    {
        setSize(width, height);
        setEnabled(false); // the wheel over it reaches the pane
    }
    // Red counts rows within a block of 256 and green steps by 37 from block to block, so rows
    // that share a red value still differ: row 600 is (88, 74, 200), and row 88 is (88, 0, 200).
    static COLORREF colourOf(int y) { return RGB(y % 256, (y / 256) * 37 % 256, 200); }
    CSize getPreferredSize() override { return preferred; }
    void paint(KxGraphics& g) override
    {
        const CRect clip = g.getClipBounds();
        // Limits the loop to rows that lie both in the clip and in the view. A clip wholly outside
        // the view gives from >= to and nothing is drawn.
        const int from = std::max(0, int(clip.top)), to = std::min(preferred.cy, int(clip.bottom));
        for (int y = from; y < to; ++y) {
            g.setColor(colourOf(y));
            g.fillRect(0, y, preferred.cx, y + 1);
        }
    }
    CSize preferred;
};

// A scroll pane at (20, 20), 200 x 200, on a canvas shown by a view at one
// pixel per unit.
class KxScrollPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventSynth::setClock(20000);
        wavemill_test::resetInteractionState();
        // A static switch shared by all panes. Some tests turn it off, so it is set again here and
        // in TearDown to keep tests independent of their order.
        KxScrollPane::setFastDraw(true);
        top.resize(400, 300);
        top.show();
        canvas = new KxCanvas;
        pane = new KxScrollPane;
        pane->create();
        pane->setBounds(CRect(20, 20, 220, 220));
        canvas->add(pane);
        view = std::make_unique<KxCanvasView>(canvas);
        ASSERT_TRUE(view->CreateInWidget(&top));
        view->frameWidget()->setGeometry(0, 0, 400, 300);
        EventSynth::processEvents();
    }
    void TearDown() override
    {
        EventSynth::releaseAllButtons();
        wavemill_test::resetInteractionState();
        // Tests leave deferred layout and strip drawing in the queue; it is emptied while the view
        // and the canvas still exist. The view then goes before the canvas it was built on.
        while (KxApp::executeTasks()) {
        }
        view.reset();
        delete canvas;
        KxScrollPane::setFastDraw(true);
    }
    Stripes* showStripes(int width, int height)
    {
        auto* stripes = new Stripes(width, height);
        pane->setViewportView(stripes);
        // Brings scroll bars, view origin and strips up to date with the new view before the
        // caller looks at them. The pane owns the returned view, which is deleted when another one
        // is set.
        pane->layoutAll();
        return stripes;
    }
    void repaintAll()
    {
        // Invalidate only marks the window; UpdateWindow paints it at once, so the backing image
        // is current on return.
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
    // A reference to the live image, which the next paint overwrites; take a copy to keep a
    // picture.
    QImage& pixels() { return view->host()->backing(); }
    // Every row of the viewport shows the view row origin.y below it.
    void expectShowsViewFrom(int viewTop, const char* what)
    {
        KxViewport* viewport = pane->getViewport();
        // The viewport's bounds are relative to the pane. With the pane at (20, 20) and one pixel
        // per unit, viewport row 0 is image row 20, and image row 27 must have the colour of view
        // row viewTop + 7.
        const CRect bounds = viewport->getBounds() + pane->getLocation();
        // Mismatches are counted, so a wrong picture gives one failure and not one for each
        // sampled row.
        int wrong = 0;
        for (int y = bounds.top; y < bounds.bottom; y += 7) {
            const QRgb p = pixels().pixel(bounds.left + 10, y);
            // QRgb and COLORREF keep red and blue in opposite places, so the colour is rebuilt
            // from its components.
            const COLORREF seen = RGB(qRed(p), qGreen(p), qBlue(p));
            wrong += seen != Stripes::colourOf(viewTop + y - bounds.top);
        }
        EXPECT_EQ(wrong, 0) << what << ", view top " << viewTop;
    }

    QWidget top;
    KxCanvas* canvas = nullptr;
    KxScrollPane* pane = nullptr;
    std::unique_ptr<KxCanvasView> view;
};

} // namespace

TEST_F(KxScrollPaneTest, LayoutPlacesTheBarsAndTheApertureShowsTheVisiblePart)
{
    // The thickness of a scroll bar, four fifths of a grid step. Both bars stop t short of the
    // lower right corner, which leaves a t x t square there.
    const int t = KxCanvas::getDotsPerGrid() * 4 / 5;
    KxViewport* viewport = pane->getViewport();
    ASSERT_TRUE(viewport);
    EXPECT_FALSE(viewport->isEnabled());
    EXPECT_EQ(viewport->getBounds(), CRect(0, 0, 200 - t, 200 - t));
    EXPECT_EQ(pane->getVerticalScrollbar()->getBounds(), CRect(200 - t, 0, 200, 200 - t));
    EXPECT_EQ(pane->getHorizontalScrollbar()->getBounds(), CRect(0, 200 - t, 200 - t, 200));

    // An empty pane and a small view: full apertures, at the start.
    EXPECT_EQ(pane->getVerticalScrollbar()->getAperture(), 1.0);
    showStripes(50, 50);
    EXPECT_EQ(viewport->getViewOrigin(), CPoint(0, 0));
    EXPECT_FALSE(viewport->setViewOrigin(CPoint(-30, -30)));
    EXPECT_EQ(pane->getVerticalScrollbar()->getAperture(), 1.0);
    EXPECT_EQ(pane->getHorizontalScrollbar()->getAperture(), 1.0);
    EXPECT_EQ(pane->getVerticalScrollbarPosition(), 0.0);

    // A tall view: the vertical slider at 0 shows the bottom.
    showStripes(150, 1000);
    const double a = double(viewport->getExtents().Height()) / 1000.0;
    EXPECT_DOUBLE_EQ(pane->getVerticalScrollbar()->getAperture(), a);
    // Positions count from the bottom, so the top of the view is the highest position, 1 - a. If
    // the viewport were 180 high, a would be 0.18, the top would be at 0.82, and position 0 would
    // put the origin at 180 - 1000 = -820.
    EXPECT_DOUBLE_EQ(pane->getVerticalScrollbarPosition(), 1.0 - a);
    pane->setVerticalScrollbarPosition(0.0);
    EXPECT_EQ(viewport->getViewOrigin().y, viewport->getExtents().Height() - 1000);

    // Policies outside 0..2 are ignored; 2 hides the bar like 0.
    pane->setVerticalScrollPolicy(3);
    EXPECT_EQ(pane->getVerticalScrollPolicy(), 1);
    pane->setVerticalScrollPolicy(2);
    // The new policy reaches the bar and the viewport's width through a layout.
    pane->doLayout();
    EXPECT_FALSE(pane->getVerticalScrollbar()->isVisible());
    EXPECT_EQ(viewport->getBounds().right, 200);
    // Both policies nonzero: the corner square is painted all the same.
    const QImage corner = controls_test::paintImage(*pane, 200, 200);
    EXPECT_EQ(controls_test::colourAt(corner, 198, 198), COLORREF(GetSysColor(COLOR_BTNFACE)));
    pane->setVerticalScrollPolicy(0);
    EXPECT_EQ(controls_test::colourAt(controls_test::paintImage(*pane, 200, 200), 198, 198), RGB(255, 255, 255));
}

TEST_F(KxScrollPaneTest, UseFastScrollPanesSwitchOfTheWorksheetDialogIsLive)
{
    CFunctionModalDriver driver;
    CModalDriverScope scope(driver);
    // Stands in for the user and must be set before properties() opens the dialog. The box starts
    // checked because SetUp turned fast drawing on.
    driver.onDialog = [](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(140)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(140), UINT(BST_CHECKED));
        d.CheckDlgButton(140, BST_UNCHECKED);
        d.PressButton(IDOK);
    };
    canvas->properties(nullptr);
    EXPECT_FALSE(KxScrollPane::isFastDraw());
    showStripes(150, 1000);
    // The same view gets two strips while the switch is on.
    EXPECT_FALSE(pane->getViewport()->isBuffered());
}

TEST_F(KxScrollPaneTest, StripsAre600PixelsTallAndTheViewportOwnsThem)
{
    KxViewport* viewport = pane->getViewport();
    showStripes(150, 1000);
    ASSERT_EQ(viewport->getBufferCount(), 2);
    EXPECT_EQ(viewport->buffers[0]->getExtents().Height(), 600);
    EXPECT_EQ(viewport->buffers[1]->getExtents().Height(), 400);
    // Exactly 600 rows fill one strip, with no empty second one.
    showStripes(150, 600);
    EXPECT_EQ(viewport->getBufferCount(), 1);
    // A view beyond the strip budget is not buffered at all.
    showStripes(8000, 2200);
    EXPECT_EQ(viewport->getBufferCount(), 0);
    EXPECT_FALSE(viewport->isBuffered());

    // Removing the view empties the view rectangle; only the background shows.
    delete pane->getViewportView();
    EXPECT_TRUE(viewport->viewRect.IsRectEmpty());
    EXPECT_EQ(viewport->getClientRect(), viewport->getExtents());
    pane->layoutAll();
    EXPECT_EQ(viewport->getBufferCount(), 0);
}

TEST_F(KxScrollPaneTest, ScrolledByItsBarsAndWheelThePaneShowsTheRightRows)
{
    showStripes(150, 1000);
    KxViewport* viewport = pane->getViewport();
    repaintAll();
    expectShowsViewFrom(0, "at the top");

    // Dragging the vertical thumb down a little.
    KxSlider* slider = pane->getVerticalScrollbar()->getSlider();
    // The thumb rectangle is in slider coordinates; the slider's place on the canvas turns it into
    // a point of the view.
    const CPoint grab = slider->getLocationOnCanvas() + slider->getThumbRect().CenterPoint();
    EventSynth(view.get()).drag(QPoint(grab.x, grab.y), QPoint(grab.x, grab.y + 40), 4);
    EventSynth::processEvents();
    const int afterDrag = -viewport->getViewOrigin().y;
    // The view moves much further than the pointer: 40 pixels on a track shorter than 200 stand
    // for some 200 of the 1000 rows, so 100 is a loose lower bound.
    EXPECT_GT(afterDrag, 100);
    repaintAll();
    expectShowsViewFrom(afterDrag, "after the drag");

    // The wheel over the view turns toward the user: further down.
    EventSynth(view.get()).wheel(QPoint(100, 100), -1);
    EventSynth::processEvents();
    const int afterWheel = -viewport->getViewOrigin().y;
    EXPECT_GT(afterWheel, afterDrag);
    repaintAll();
    expectShowsViewFrom(afterWheel, "after the wheel");

    // Position 0 of the vertical bar is the bottom of the view.
    pane->setVerticalScrollbarPosition(0.0);
    repaintAll();
    const int bottom = 1000 - viewport->getExtents().Height();
    expectShowsViewFrom(bottom, "at the bottom");

    // Keys, once a click on the view gave the pane the focus.
    EventSynth keys(view.get());
    keys.click(QPoint(100, 100));
    // Stripes and viewport are both disabled, so the click lands on the pane. Without the focus
    // the key checks below would mean nothing.
    ASSERT_EQ(KxComponent::getFocus(), pane);
    keys.keyVk(VK_HOME);
    EXPECT_EQ(viewport->getViewOrigin().y, 0);
    // Home has put the origin at 0, so the origin after Page Down is the page length itself; one
    // pixel is allowed for rounding.
    keys.keyVk(VK_NEXT);
    const int page = -viewport->getViewOrigin().y;
    EXPECT_NEAR(page, viewport->getExtents().Height(), 1);
    keys.keyVk(VK_DOWN);
    EXPECT_GT(-viewport->getViewOrigin().y, page);
    keys.keyVk(VK_END);
    EventSynth::processEvents();
    repaintAll();
    expectShowsViewFrom(bottom, "after End");
}

TEST_F(KxScrollPaneTest, FastScrollingCopiesTheStripsAndGivesTheSamePixelsAsARepaint)
{
    showStripes(150, 1000);
    KxViewport* viewport = pane->getViewport();
    // Layout tasks left from the set-up are run first, so that the queue filled by the repaint
    // below is the one under test.
    while (KxApp::executeTasks()) { // the canvas's deferred layout
    }
    repaintAll();
    EXPECT_FALSE(viewport->isBuffersReady()) << "a repaint queues the strips";
    while (KxApp::executeTasks()) {
    }
    ASSERT_TRUE(viewport->isBuffersReady());

    // No repaint follows, so the pixels read next are those the scroll itself put on the screen.
    pane->setVerticalScrollbarPosition(0.3);
    const int shown = -viewport->getViewOrigin().y;
    expectShowsViewFrom(shown, "copied from the strips");
    // The copy is needed because the repaint draws into the same image.
    const QImage fast = pixels().copy();
    repaintAll();
    const CRect area = viewport->getBounds() + pane->getLocation();
    // QRect takes a width and a height where CRect holds edges. The comparison stays within the
    // viewport, the area the strips fill.
    const QRect region(area.left, area.top, area.Width(), area.Height());
    EXPECT_EQ(fast.copy(region), pixels().copy(region)) << "the strips hold what a repaint draws";

    // With fast drawing off the scroll repaints the view instead.
    KxScrollPane::setFastDraw(false);
    pane->setVerticalScrollbarPosition(0.6);
    // Again without repaintAll: the scroll has to bring the window up to date by itself.
    expectShowsViewFrom(-viewport->getViewOrigin().y, "repainted");
}

TEST_F(KxScrollPaneTest, SettingTheViewAlreadyShownDeletesNothing)
{
    // Declared before the views, so it is destroyed after the last of them has been removed by the
    // null view at the end.
    wavemill_test::ComponentLeakCheck leaks;
    Stripes* stripes = showStripes(150, 1000);
    // A setter that deleted the old view before storing the new one would leave a dangling pointer
    // here; reading the name afterwards touches the object.
    pane->setViewportView(stripes);
    EXPECT_EQ(pane->getViewportView(), stripes);
    EXPECT_EQ(stripes->getName(), "stripes");
    auto* other = new Stripes(10, 10);
    pane->setViewportView(other); // the old view goes
    EXPECT_EQ(pane->getViewport()->getComponentCount(), 1);
    pane->setViewportView(nullptr);
    EXPECT_EQ(pane->getViewportView(), nullptr);
}

TEST_F(KxScrollPaneTest, AFrameFindsTheViewOfItsScrollPaneClient)
{
    KxFrame frame;
    auto* client = new KxScrollPane;
    client->create();
    client->setName("client");
    auto* panel = new KxContainer("viewed");
    client->setViewportView(panel);
    frame.add(client);
    // The component named "client" is the pane, yet the frame answers with the panel shown inside
    // it.
    EXPECT_EQ(frame.getClient(), panel);
}

TEST_F(KxScrollPaneTest, ArchiveKeepsPoliciesAndTheViewport)
{
    // The two policies get different values, 0 and 1, so fields swapped in the archive would show
    // up below.
    pane->setHorizontalScrollPolicy(0);
    showStripes(150, 1000);
    pane->getViewport()->setVerticalTracking(true);
    std::unique_ptr<KxScrollPane> back(wavemill_test::roundTrip(pane));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getHorizontalScrollPolicy(), 0);
    EXPECT_EQ(back->getVerticalScrollPolicy(), 1);
    ASSERT_TRUE(back->getViewport());
    EXPECT_TRUE(back->getViewport()->isVerticalTracking());
    EXPECT_TRUE(back->getViewport()->isViewBuffering());
    EXPECT_EQ(back->getViewport()->getViewSize(), pane->getViewport()->getViewSize());
}

// ---- text area ----------------------------------------------------------------------

TEST_F(KxScrollPaneTest, TextAreaOfTenThousandLinesScrollsAndEdits)
{
    auto* textPane = new KxTextScrollPane;
    textPane->create();
    textPane->setViewBuffering(false);
    textPane->setBounds(CRect(230, 20, 390, 280));
    canvas->add(textPane);
    KxTextArea* area = textPane->getTextArea();
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->isModified());
    KxContainer notText("x");
    EXPECT_FALSE(textPane->canContain(&notText)) << "text areas only";

    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "line " + std::to_string(i) + (i + 1 < 10000 ? "\n" : "");
    area->setText(text.c_str());
    EXPECT_TRUE(area->isModified()) << "an edit marks the area";
    // Measures the text. It must come before the layout, which takes the view's height from the
    // measured bounds.
    area->updateTextArea();
    textPane->layoutAll();
    const int tall = area->getTextAreaBounds().Height();
    EXPECT_GT(tall, 10000 * 8);
    KxViewport* viewport = textPane->getViewport();
    EXPECT_EQ(viewport->getViewSize().cy, tall);

    textPane->setVerticalScrollbarPosition(0.0);
    EXPECT_EQ(viewport->getViewOrigin().y, viewport->getExtents().Height() - tall);
    view->Invalidate(FALSE);
    view->UpdateWindow();

    // Appending grows the text; a larger font size takes effect.
    area->appendText("the end");
    // The newline is added by appendText, not by the caller; the last check of this test shows the
    // same for an empty area.
    EXPECT_EQ(std::string(area->getText().c_str()).substr(text.size()), "\nthe end");
    area->setFontSize(23);
    area->updateTextArea();
    EXPECT_GT(area->getTextAreaBounds().Height(), tall * 5 / 4);
    area->setFontSize(10);
    area->updateTextArea();
    // Smaller even with the appended line, so the size of 10 has really been applied.
    EXPECT_LT(area->getTextAreaBounds().Height(), tall);

    // Drawing only the lines in sight gives the picture the whole text gives.
    KxTextArea measured(text.c_str()), unmeasured(text.c_str());
    measured.updateTextArea();
    const CRect size = measured.getTextAreaBounds();
    measured.setBounds(CRect(0, 0, size.Width(), size.Height()));
    unmeasured.setBounds(CRect(0, 0, size.Width(), size.Height()));
    auto band = [&](KxTextArea& a) {
        QImage image = wavemill::test::whiteImage(size.Width(), 300);
        CDC dc;
        dc.attachImage(&image);
        // Maps logical row 50000 to image row 0, so the 300-row image shows rows 50000 to 50299 of
        // the text. The clip rectangle below is in the same logical coordinates.
        dc.SetWindowOrg(0, 50000);
        {
            KxGraphics g(&dc, false);
            g.clipRect(CRect(0, 50000, size.Width(), 50300));
            a.paint(g);
        }
        dc.detachImage();
        return image;
    };
    const QImage fast = band(measured);
    EXPECT_EQ(fast, band(unmeasured));
    // Two blank pictures would be equal too; this rules that out.
    EXPECT_NE(fast, wavemill::test::whiteImage(size.Width(), 300)) << "text is drawn in the band";

    KxTextArea empty;
    empty.appendText("x");
    EXPECT_EQ(std::string(empty.getText().c_str()), "\nx");
}

TEST_F(KxScrollPaneTest, TextPropertiesDialogSetsTextSizeAlignmentAndStyle)
{
    controls_test::ControlsResources resources;
    ASSERT_TRUE(resources.loaded());
    auto* area = new KxTextArea("one\ntwo");
    canvas->add(area);
    controls_test::DialogAnswer answer([](CDialog& d) {
        // The dialog shows lines ending in \r\n while the area stores \n, so the text is converted
        // on the way in and again on the way out.
        EXPECT_EQ(std::string(d.GetDlgItemText(1000)), "one\r\ntwo");
        EXPECT_EQ(d.GetDlgItem(1001)->GetCurSel(), 2); // "Medium"
        d.SetDlgItemText(1000, "three\r\nfour");
        // The list index is not the size itself: entry 3 becomes font size 23. The alignment and
        // border choices below are stored as their indices, 1 and 3.
        d.GetDlgItem(1001)->SetCurSel(3);
        d.GetDlgItem(1002)->SetCurSel(1);
        d.GetDlgItem(1003)->SetCurSel(3);
        d.PressButton(IDOK);
    });
    EXPECT_TRUE(area->properties(nullptr));
    EXPECT_EQ(answer.templateName, "KXTEXTAREA");
    EXPECT_EQ(std::string(area->getText().c_str()), "three\nfour");
    EXPECT_EQ(area->getFontSize(), 23);
    EXPECT_EQ(area->getAlignment(), 1);
    EXPECT_EQ(area->getBorderStyle(), 3);
    EXPECT_EQ(area->getInsets(), CRect(2, 2, 2, 2));

    std::unique_ptr<KxTextArea> back(wavemill_test::roundTrip(area));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->getText().c_str()), "three\nfour");
    EXPECT_EQ(back->getFontSize(), 23);
    EXPECT_EQ(back->getBorderStyle(), 3);
    // The copy's text bounds are compared without a call to updateTextArea on it.
    EXPECT_EQ(back->getTextAreaBounds(), area->getTextAreaBounds());
}
