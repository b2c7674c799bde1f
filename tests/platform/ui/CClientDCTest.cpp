// Client devices draw into the window's backing image outside a paint: XOR
// drawings undo themselves, and the image is what the screen shows.
#include "platform/gdi/CDC.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "tests/support/CWndTestSupport.h"

#include <QImage>
#include <QWidget>

using wavemill::test::EventSynth;
using wavemill::test::RecordingWnd;
using wavemill::test::WindowTest;

namespace {

class CClientDCTest : public WindowTest
{
protected:
    // A window whose paint draws a fixed picture, so there is something to XOR over.
    RecordingWnd& paintedWindow()
    {
        RecordingWnd& window = makeWindow(CRect(0, 0, 120, 90));
        window.paintHandler = [](CWnd* w) {
            CPaintDC dc(w);
            dc.FillSolidRect(0, 0, 120, 90, RGB(255, 255, 255));
            dc.FillSolidRect(20, 10, 40, 50, RGB(200, 30, 60));
        };
        window.Invalidate();
        window.UpdateWindow();
        return window;
    }
};

TEST_F(CClientDCTest, XorDrawingTwiceRestoresTheBackingImage)
{
    RecordingWnd& window = paintedWindow();
    const QImage before = window.backingImage().copy();
    for (int mode : {R2_XORPEN, R2_NOT}) {
        SCOPED_TRACE(mode);
        auto draw = [&] {
            CClientDC dc(&window);
            dc.SetROP2(mode);
            CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
            CPen* oldPen = dc.SelectObject(&pen);
            dc.SelectStockObject(NULL_BRUSH);
            dc.Rectangle(5, 5, 100, 70);      // a rubber band over both colours
            dc.MoveTo(0, 40);
            dc.LineTo(119, 40);               // a hair line
            dc.SelectObject(oldPen);
        };
        draw();
        EXPECT_NE(window.backingImage(), before);
        EXPECT_NE(window.backingImage().pixel(5, 5), before.pixel(5, 5));
        draw();
        EXPECT_EQ(window.backingImage(), before);
    }
}

TEST_F(CClientDCTest, ClientDrawingReachesTheScreenWithoutAPaint)
{
    RecordingWnd& window = paintedWindow();
    window.log.clear();
    {
        CClientDC dc(&window);
        dc.FillSolidRect(90, 60, 10, 10, RGB(0, 128, 0));
    }
    EXPECT_EQ(window.count(WM_PAINT), 0);
    EXPECT_FALSE(window.GetUpdateRect(nullptr));  // drawing does not invalidate
    QImage shown = window.widget()->grab().toImage();
    EXPECT_EQ(shown.pixel(95, 65), qRgb(0, 128, 0));
    EXPECT_EQ(shown.pixel(30, 20), qRgb(200, 30, 60));
}

TEST_F(CClientDCTest, InvalidationRepaintsFromThePaintHandlerOverXorLeftovers)
{
    RecordingWnd& window = paintedWindow();
    const QImage before = window.backingImage().copy();
    {
        CClientDC dc(&window);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(0, 0);
        dc.LineTo(119, 89);
    }
    window.Invalidate(FALSE);
    window.UpdateWindow();
    EXPECT_EQ(window.backingImage(), before);
}

TEST_F(CClientDCTest, GetDCAndScrollWindow)
{
    RecordingWnd& window = paintedWindow();
    CDC* dc = window.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->SetPixel(0, 0, RGB(1, 2, 3));
    EXPECT_EQ(window.ReleaseDC(dc), 1);
    EXPECT_EQ(window.backingImage().pixel(0, 0), qRgb(1, 2, 3));

    window.log.clear();
    window.ScrollWindow(0, -10);  // contents move up; a strip at the bottom is uncovered
    EXPECT_EQ(window.backingImage().pixel(30, 0), qRgb(200, 30, 60));
    CRect uncovered;
    ASSERT_TRUE(window.GetUpdateRect(&uncovered));
    EXPECT_EQ(uncovered, CRect(0, 80, 120, 90));
}

} // namespace
