// Fonts resolve to the installed families, metrics are consistent and
// formatted text lands where its flags say.
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiInternal.h"
#include "tests/support/ImageCompare.h"

#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace wavemill::test;

namespace {

struct TextCanvas
{
    TextCanvas(int w, int h, const char* face, int height) : image(whiteImage(w, h))
    {
        dc.attachImage(&image);
        font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        dc.SelectObject(&font);
    }
    QImage image;
    CDC dc;
    CFont font;
};

} // namespace

TEST(Fonts, FaceNamesResolveToTheInstalledFamilies)
{
    EXPECT_EQ(wavemill::detail::resolveFaceName("Arial", 0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(wavemill::detail::resolveFaceName("MS Sans Serif", 0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(wavemill::detail::resolveFaceName("", VARIABLE_PITCH), QStringLiteral("DejaVu Sans"));
    LOGFONT lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Arial");
    EXPECT_EQ(QFontInfo(wavemill::detail::resolveFont(lf, 1.0)).family(), QStringLiteral("Liberation Sans"));
    lf.lfFaceName[0] = 0;
    EXPECT_EQ(QFontInfo(wavemill::detail::resolveFont(lf, 1.0)).family(), QStringLiteral("DejaVu Sans"));
}

TEST(Fonts, MetricsFollowTheRequestedHeight)
{
    TextCanvas character(10, 10, "Arial", -20);
    TEXTMETRIC tm;
    ASSERT_TRUE(character.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 20);
    EXPECT_LE(tm.tmHeight, 25);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 20);
    EXPECT_GT(tm.tmAveCharWidth, 5);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    // A positive height asks for the cell height.
    TextCanvas cell(10, 10, "Arial", 20);
    cell.dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    // Fonts are sized in logical units: with two logical units per pixel the
    // text is half as many pixels high and keeps its logical extent.
    const CSize plain = character.dc.GetTextExtent("Hello", 5);
    character.dc.SetMapMode(MM_ANISOTROPIC);
    character.dc.SetWindowExt(2, 2);
    character.dc.SetViewportExt(1, 1);
    const CSize scaled = character.dc.GetTextExtent("Hello", 5);
    EXPECT_NEAR(scaled.cx, plain.cx, 6);
    EXPECT_NEAR(scaled.cy, plain.cy, 2);
    // Point fonts use the device resolution.
    CFont points;
    points.CreatePointFont(120, "Arial", &cell.dc);
    LOGFONT lf;
    points.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -16);
}

TEST(Text, TextOutPlacesTheTopLeftAndHonoursTheBackgroundMode)
{
    TextCanvas canvas(120, 40, "Arial", -16);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.TextOut(10, 8, "HIH", 3);
    const QRect ink = boundsOfOtherPixels(canvas.image, 0xFFFFFFFF);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.left(), 12);
    EXPECT_GE(ink.top(), 8);
    EXPECT_LE(ink.top(), 12);
    const CSize extent = canvas.dc.GetTextExtent("HIH", 3);
    EXPECT_LE(ink.right(), 10 + extent.cx);

    TextCanvas opaque(120, 40, "Arial", -16);
    opaque.dc.SetBkMode(OPAQUE);
    opaque.dc.SetBkColor(RGB(0, 0, 255));
    opaque.dc.TextOut(10, 8, "HIH", 3);
    EXPECT_EQ(opaque.image.pixel(10, 8) | 0xFF000000u, qRgb(0, 0, 255));
    EXPECT_EQ(opaque.image.pixel(10 + extent.cx - 1, 8 + extent.cy - 1) | 0xFF000000u, qRgb(0, 0, 255));
    EXPECT_EQ(opaque.image.pixel(10 + extent.cx, 8) | 0xFF000000u, 0xFFFFFFFFu);

    // Right-bottom alignment puts the text above and left of the point.
    TextCanvas aligned(120, 40, "Arial", -16);
    aligned.dc.SetBkMode(TRANSPARENT);
    aligned.dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    aligned.dc.TextOut(100, 30, "HIH", 3);
    const QRect right = boundsOfOtherPixels(aligned.image, 0xFFFFFFFF);
    EXPECT_LE(right.right(), 100);
    EXPECT_LE(right.bottom(), 30);
    EXPECT_GE(right.right(), 95);
}

TEST(Text, DrawTextFormats)
{
    TextCanvas canvas(200, 60, "Arial", -14);
    canvas.dc.SetBkMode(TRANSPARENT);
    const CSize extent = canvas.dc.GetTextExtent("Centre", 6);

    // Measuring only: nothing is drawn, the rectangle grows to the text.
    CRect measured(5, 5, 6, 6);
    const int height = canvas.dc.DrawText("Centre", 6, &measured, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(measured, CRect(5, 5, 5 + extent.cx, 5 + extent.cy));
    EXPECT_EQ(height, extent.cy);
    CRect lines(0, 0, 1, 1);
    canvas.dc.DrawText("a\nb\nc", -1, &lines, DT_CALCRECT);
    EXPECT_EQ(lines.Height(), 3 * extent.cy);
    EXPECT_TRUE(boundsOfOtherPixels(canvas.image, 0xFFFFFFFF).isNull());

    // Centred both ways on one line.
    CRect box(0, 0, 200, 60);
    canvas.dc.DrawText("Centre", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const QRect ink = boundsOfOtherPixels(canvas.image, 0xFFFFFFFF);
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 100, 3);
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, 30, 4);

    // Too wide: shortened with an ellipsis, inside the rectangle.
    TextCanvas narrow(200, 30, "Arial", -14);
    CRect small(0, 0, 60, 30);
    narrow.dc.DrawText("A rather long caption", -1, &small, DT_SINGLELINE | DT_END_ELLIPSIS);
    const QRect shortened = boundsOfOtherPixels(narrow.image, 0xFFFFFFFF);
    EXPECT_LT(shortened.right(), 60);
    EXPECT_GT(shortened.right(), 30);
    // The longest start of the text that fits with the dots is kept, also for
    // a long text.
    const std::string caption = "A rather long caption " + std::string(300, 'w');
    int keep = 0;
    while (keep < int(caption.size()) &&
           narrow.dc.GetTextExtent((caption.substr(0, std::size_t(keep) + 1) + "...").c_str(), keep + 4).cx <= 60)
        ++keep;
    const std::string expected = caption.substr(0, std::size_t(keep)) + "...";
    CRect fitted(0, 0, 60, 30);
    narrow.dc.DrawText(caption.c_str(), -1, &fitted, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(fitted.Width(), narrow.dc.GetTextExtent(expected.c_str(), int(expected.size())).cx);

    // Tabs expand to columns.
    TextCanvas tabs(10, 10, "Arial", -14);
    CRect withTabs(0, 0, 1, 1), withoutTabs(0, 0, 1, 1);
    tabs.dc.DrawText("a\tb", -1, &withTabs, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    tabs.dc.DrawText("ab", -1, &withoutTabs, DT_SINGLELINE | DT_CALCRECT);
    TEXTMETRIC tm;
    tabs.dc.GetTextMetrics(&tm);
    EXPECT_GE(withTabs.Width(), 8 * tm.tmAveCharWidth);
    EXPECT_LT(withoutTabs.Width(), withTabs.Width());

    // Word breaks wrap at spaces to the rectangle's width.
    const CSize word = tabs.dc.GetTextExtent("three", 5);
    CRect wrapped(0, 0, word.cx + 2, 1);
    tabs.dc.DrawText("one two three", -1, &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(wrapped.Height(), 3 * word.cy);
    EXPECT_LE(wrapped.Width(), word.cx + 2);

    // The prefix character is removed unless DT_NOPREFIX.
    CRect prefixed(0, 0, 1, 1), plain(0, 0, 1, 1);
    tabs.dc.DrawText("&File", -1, &prefixed, DT_SINGLELINE | DT_CALCRECT);
    tabs.dc.DrawText("File", -1, &plain, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(prefixed.Width(), plain.Width());
}

TEST(Text, EscapementTurnsTheTextCounterClockwise)
{
    QImage image = whiteImage(60, 120);
    CDC dc;
    dc.attachImage(&image);
    CFont upward;
    upward.CreateFont(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(&upward);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(20, 110, "HHHHHH", 6);
    const QRect ink = boundsOfOtherPixels(image, 0xFFFFFFFF);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LE(ink.bottom(), 110);  // runs up from the reference point
    EXPECT_GE(ink.left(), 19);     // the top of the glyphs faces left
}
