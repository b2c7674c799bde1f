// Enhanced metafiles: a scene recorded and played back gives the pixels of the
// scene drawn directly; the file is well formed; bad bytes never crash the player.
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CPrintDC.h"
#include "tests/support/ImageCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <cmath>

using namespace wavemill::test;

namespace {

constexpr int kWidth = 160, kHeight = 100;

void drawScene(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(255, 255, 255));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen wide(PS_SOLID, 3, RGB(0, 128, 0));
    CPen dashed(PS_DASH, 1, RGB(0, 0, 0));
    CBrush hatch(HS_CROSS, RGB(0, 0, 255));
    CBrush yellow(RGB(255, 255, 0));
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&yellow);
    dc.Rectangle(5, 5, 60, 40);
    dc.SelectObject(&wide);
    dc.Ellipse(70, 5, 150, 45);
    dc.SelectObject(&dashed);
    dc.MoveTo(0, 95);
    dc.LineTo(160, 50);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&hatch);
    POINT triangle[] = {{10, 90}, {50, 50}, {80, 90}};
    dc.Polygon(triangle, 3);
    dc.SelectObject(&red);
    dc.Pie(90, 50, 130, 90, 130, 70, 110, 50);
    POINT wave[] = {{0, 48}, {20, 44}, {40, 52}, {60, 44}, {80, 52}};
    dc.Polyline(wave, 5);
    dc.SetPixel(155, 95, RGB(1, 2, 3));
    // Moved origin and a clip.
    dc.SaveDC();
    dc.SetWindowOrg(-100, -60);
    dc.IntersectClipRect(0, 0, 30, 20);
    dc.FillSolidRect(CRect(-10, -10, 50, 50), RGB(200, 0, 200));
    dc.RestoreDC(-1);
    // A bitmap transfer.
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 8, 8);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(CRect(0, 0, 8, 8), RGB(0, 200, 200));
    memory.FillSolidRect(CRect(2, 2, 6, 6), RGB(90, 0, 0));
    dc.BitBlt(140, 60, 8, 8, &memory, 0, 0, SRCCOPY);
    dc.StretchBlt(140, 75, 16, 16, &memory, 0, 0, 8, 8, SRCCOPY);
    memory.SelectObject(oldBitmap);
    // Text.
    CFont font;
    font.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 128));
    dc.TextOut(8, 8, "Va 1.5 kV", 9);
    CRect box(60, 60, 140, 80);
    dc.DrawText("Centred", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(oldFont);
    // A monochrome pattern in the text and background colours, and a pattern
    // transfer that only clears the pattern's set pixels.
    const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x33, 0xCC, 0x33, 0xCC};
    CBitmap bits;
    bits.CreateBitmap(8, 8, 1, 1, rows);
    CBrush pattern;
    pattern.CreatePatternBrush(&bits);
    dc.SetTextColor(RGB(0, 120, 0));
    dc.SetBkColor(RGB(250, 250, 0));
    dc.FillRect(CRect(100, 2, 116, 18), &pattern);
    CBrush* previousBrush = dc.SelectObject(&pattern);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(0, 0, 0));
    dc.PatBlt(120, 2, 16, 16, 0x00A000C9);
    dc.SelectObject(previousBrush);
    // A rubber band in XOR mode.
    dc.SetROP2(R2_XORPEN);
    dc.SelectStockObject(WHITE_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(20, 20, 120, 70);
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

std::vector<std::uint8_t> readFile(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t o)
{
    return std::uint32_t(b[o]) | (std::uint32_t(b[o + 1]) << 8) | (std::uint32_t(b[o + 2]) << 16) |
           (std::uint32_t(b[o + 3]) << 24);
}

} // namespace

TEST(Metafile, RecordedScenePlaysBackAsDrawnDirectly)
{
    QImage direct = whiteImage(kWidth, kHeight);
    CDC directDC;
    directDC.attachImage(&direct);
    drawScene(directDC);

    QTemporaryDir dir;
    const QString path = dir.filePath("scene.emf");
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, path.toUtf8().constData(), nullptr, "Wavemill\0Scene\0\0"));
    EXPECT_NE(recorder.m_hDC, recorder.m_hAttribDC);
    drawScene(recorder);
    HENHMETAFILE metaFile = recorder.CloseEnhanced();
    ASSERT_NE(metaFile, nullptr);

    QImage played = whiteImage(kWidth, kHeight);
    played.fill(Qt::black);
    CDC playDC;
    playDC.attachImage(&played);
    const CRect whole(0, 0, kWidth, kHeight);
    EXPECT_TRUE(PlayEnhMetaFile(&playDC, metaFile, &whole));
    // Text may differ where glyph edges are antialiased.
    EXPECT_TRUE(imagesMatch(direct, played, 80, 40));
    EXPECT_TRUE(imagesMatch(direct, played, 0, 200));

    // Played again from the file, into a device with its own origin (a multiple
    // of the 8-pixel hatch tile, which is aligned to the device).
    HENHMETAFILE fromFile = GetEnhMetaFile(path.toUtf8().constData());
    ASSERT_NE(fromFile, nullptr);
    QImage shifted = whiteImage(kWidth + 16, kHeight + 8);
    CDC shiftedDC;
    shiftedDC.attachImage(&shifted);
    shiftedDC.SetWindowOrg(-16, -8);
    EXPECT_TRUE(shiftedDC.PlayMetaFile(fromFile, &whole));
    EXPECT_TRUE(imagesMatch(direct, shifted.copy(16, 8, kWidth, kHeight), 80, 40));
    DeleteEnhMetaFile(fromFile);

    // Scaled to half size it still fits the target rectangle.
    QImage half = whiteImage(kWidth, kHeight);
    CDC halfDC;
    halfDC.attachImage(&half);
    const CRect halfRect(0, 0, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(halfDC.PlayMetaFile(metaFile, &halfRect));
    const QRect ink = boundsOfOtherPixels(half, 0xFFFFFFFF);
    EXPECT_LE(ink.right(), kWidth / 2);
    EXPECT_LE(ink.bottom(), kHeight / 2);
    DeleteEnhMetaFile(metaFile);
}

TEST(Metafile, FileStartsWithAConsistentHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("header.emf");
    CMetaFileDC recorder;
    const CRect frame(0, 0, 4233, 2646);  // 0.01 mm
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, path.toUtf8().constData(), &frame, "Wavemill\0Header\0\0"));
    // A frame limits the drawing area (and so any buffer made for the device).
    CRect box;
    recorder.GetClipBox(&box);
    EXPECT_EQ(box.TopLeft(), CPoint(0, 0));
    EXPECT_NEAR(box.Width(), 161, 1);
    EXPECT_NEAR(box.Height(), 101, 1);
    EXPECT_EQ(recorder.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
    drawScene(recorder);
    HENHMETAFILE metaFile = recorder.CloseEnhanced();
    ASSERT_NE(metaFile, nullptr);
    const std::vector<std::uint8_t> bytes = readFile(path);
    ASSERT_GE(bytes.size(), 108u);
    EXPECT_EQ(u32(bytes, 0), 1u);                // EMR_HEADER
    EXPECT_EQ(u32(bytes, 40), 0x464D4520u);      // " EMF"
    EXPECT_EQ(u32(bytes, 48), bytes.size());     // nBytes
    EXPECT_EQ(u32(bytes, 24), 0u);
    EXPECT_EQ(u32(bytes, 32), 4233u);            // frame as given
    EXPECT_EQ(u32(bytes, 16), std::uint32_t(kWidth - 1));  // bounds right (inclusive)
    // Walk the records: the count matches, the last one is EMR_EOF and fills the file.
    std::size_t offset = 0;
    std::uint32_t records = 0, lastType = 0, handles = 0, clipRegions = 0, clipRects = 0;
    while (offset + 8 <= bytes.size()) {
        const std::uint32_t type = u32(bytes, offset), size = u32(bytes, offset + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        if (type == 38 || type == 39 || type == 82 || type == 95)  // object creation
            handles = std::max(handles, u32(bytes, offset + 8));
        // A clip region is repeated as a rectangle for readers that skip region data.
        clipRegions += type == 75 && u32(bytes, offset + 8) != 0;
        clipRects += type == 30;
        lastType = type;
        ++records;
        offset += size;
    }
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(lastType, 14u);
    EXPECT_GT(clipRegions, 0u);
    EXPECT_EQ(clipRects, clipRegions);
    EXPECT_EQ(u32(bytes, 52), records);
    EXPECT_GT(handles, 0u);
    EXPECT_GT(bytes[56] | (bytes[57] << 8), int(handles));  // nHandles counts index 0 too
    // The description follows the header.
    EXPECT_EQ(u32(bytes, 64), 108u);
    EXPECT_EQ(bytes[108], 'W');
    ENHMETAHEADER header;
    ASSERT_EQ(GetEnhMetaFileHeader(metaFile, sizeof(header), &header), sizeof(header));
    EXPECT_EQ(header.nBytes, bytes.size());
    EXPECT_EQ(header.szlDevice.cx, 1920);
    EXPECT_EQ(GetEnhMetaFileBits(metaFile, 0, nullptr), bytes.size());
    DeleteEnhMetaFile(metaFile);
}

TEST(Metafile, PlayerSurvivesBadBytes)
{
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    drawScene(recorder);
    HENHMETAFILE good = recorder.CloseEnhanced();
    ASSERT_NE(good, nullptr);
    const std::vector<std::uint8_t> bytes = good->bytes;
    DeleteEnhMetaFile(good);

    QImage target = whiteImage(64, 64);
    CDC dc;
    dc.attachImage(&target);
    const CRect rect(0, 0, 64, 64);
    // Truncated copies end early but do not fail wildly.
    for (std::size_t length : {std::size_t(88), std::size_t(120), bytes.size() / 2, bytes.size() - 4}) {
        HENHMETAFILE cut = SetEnhMetaFileBits(UINT(length), bytes.data());
        ASSERT_NE(cut, nullptr);
        EXPECT_FALSE(dc.PlayMetaFile(cut, &rect)) << length;
        DeleteEnhMetaFile(cut);
    }
    // Random damage to record fields.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> damaged = bytes;
        for (int i = 0; i < 8; ++i)
            damaged[108 + random() % (damaged.size() - 108)] = std::uint8_t(random());
        HENHMETAFILE bad = SetEnhMetaFileBits(UINT(damaged.size()), damaged.data());
        ASSERT_NE(bad, nullptr);
        dc.PlayMetaFile(bad, &rect);
        DeleteEnhMetaFile(bad);
    }
    // Not a metafile at all, nor a file to read to its end.
    const std::uint8_t junk[100] = {1, 0, 0, 0};
    EXPECT_EQ(SetEnhMetaFileBits(sizeof(junk), junk), nullptr);
    EXPECT_EQ(GetEnhMetaFile("/tmp"), nullptr);
    EXPECT_EQ(GetEnhMetaFile("/dev/zero"), nullptr);
    EXPECT_EQ(GetEnhMetaFile("/nonexistent/picture.emf"), nullptr);
    EXPECT_FALSE(dc.PlayMetaFile(nullptr, &rect));
    // The device state is as before playback.
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetCurrentPen(), CPen::FromStock(BLACK_PEN));
}

TEST(Printing, PrintsIntoANonEmptyPdfFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("print.pdf");
    CPrintDC printer;
    ASSERT_TRUE(printer.CreatePdf(path.toUtf8().constData(), 300));
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 300);
    // The printable area: A4 less the default margin on each side.
    EXPECT_EQ(printer.GetDeviceCaps(HORZSIZE), 190);
    EXPECT_EQ(printer.GetDeviceCaps(HORZRES), 2244);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 118);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALWIDTH), 2244 + 2 * 118);
    CPrintDC borderless;
    ASSERT_TRUE(borderless.CreatePdf(path.toUtf8().constData(), 300, 210, 297, 0));
    EXPECT_EQ(borderless.GetDeviceCaps(HORZRES), 2480);
    EXPECT_FALSE(borderless.CreatePdf(path.toUtf8().constData(), 300, 20, 297, 10)) << "no room inside the margins";
    ASSERT_GT(printer.StartDoc("Wavemill test"), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(printer.StartPage(), 0);
        drawScene(printer);
        CRect box;
        printer.GetClipBox(&box);
        EXPECT_EQ(box.Width(), printer.GetDeviceCaps(HORZRES));
        ASSERT_GT(printer.EndPage(), 0);
    }
    ASSERT_GT(printer.EndDoc(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
    EXPECT_EQ(printer.StartPage(), -1);
}

// Extreme coordinates and scales neither overflow nor allocate wildly, drawn
// directly, recorded or played back.
TEST(Metafile, ExtremeCoordinatesAreHarmless)
{
    auto draw = [](CDC& dc) {
        dc.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
        dc.Ellipse(-2000000000, -5, 2000000000, 5);
        dc.MoveTo(INT32_MIN, 0);
        dc.LineTo(INT32_MAX, 10);
        dc.TextOut(INT32_MAX - 3, INT32_MAX - 3, "far", 3);
        dc.FillSolidRect(INT32_MAX - 10, 0, INT32_MAX, 20, RGB(1, 2, 3));
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 4, 4);
        memory.SelectObject(&bitmap);
        dc.StretchBlt(0, 0, INT32_MAX, INT32_MAX, &memory, 0, 0, 4, 4, SRCCOPY);
        dc.StretchBlt(0, 0, 10, 10, &memory, INT32_MIN, 0, INT32_MAX, 4, SRCCOPY);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(INT32_MAX, INT32_MAX);
        dc.OffsetWindowOrg(INT32_MAX, INT32_MAX);
        dc.Rectangle(0, 0, 1000, 1000);
        dc.TextOut(5, 5, "scaled", 6);
        dc.SetWindowExt(INT32_MAX, INT32_MAX);
        dc.SetViewportExt(1, 1);
        dc.TextOut(5, 5, "tiny", 4);
        CRect box;
        dc.GetClipBox(&box);
    };
    QImage image = whiteImage(32, 32);
    CDC direct;
    direct.attachImage(&image);
    draw(direct);
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    draw(recorder);
    HENHMETAFILE metaFile = recorder.CloseEnhanced();
    ASSERT_NE(metaFile, nullptr);
    const CRect whole(0, 0, 32, 32);
    CDC player;
    player.attachImage(&image);
    player.PlayMetaFile(metaFile, &whole);
    const CRect huge(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
    player.PlayMetaFile(metaFile, &huge);
    DeleteEnhMetaFile(metaFile);
}

namespace {

// A scene that relies on a fresh device's state: an opaque white background
// behind the hatch, black text in the default font aligned at its top left.
void drawOnDefaults(CDC& dc)
{
    CBrush hatch(HS_DIAGCROSS, RGB(0, 0, 255));
    CBrush* oldBrush = dc.SelectObject(&hatch);
    dc.Rectangle(10, 10, 90, 60);
    dc.SelectObject(oldBrush);
    dc.TextOut(100, 20, "Ia 5 A", 6);
    dc.MoveTo(5, 90);
    dc.LineTo(150, 70);
}

struct RecordAt
{
    std::uint32_t type;
    std::size_t offset;
};

std::vector<RecordAt> records(const std::vector<std::uint8_t>& bytes)
{
    std::vector<RecordAt> list;
    for (std::size_t o = 0; o + 8 <= bytes.size() && u32(bytes, o + 4) >= 8; o += u32(bytes, o + 4))
        list.push_back({u32(bytes, o), o});
    return list;
}

} // namespace

TEST(Metafile, PlaysTheSameIntoADeviceLeftInAnyState)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.emf");
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, path.toUtf8().constData(), nullptr, nullptr));
    recorder.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(255, 255, 255));
    drawOnDefaults(recorder);
    DeleteEnhMetaFile(recorder.CloseEnhanced());
    HENHMETAFILE metaFile = GetEnhMetaFile(path.toUtf8().constData());
    ASSERT_NE(metaFile, nullptr);
    const CRect whole(0, 0, kWidth, kHeight);

    QImage fresh = whiteImage(kWidth, kHeight);
    CDC freshDC;
    freshDC.attachImage(&fresh);
    ASSERT_TRUE(freshDC.PlayMetaFile(metaFile, &whole));
    QImage direct = whiteImage(kWidth, kHeight);
    CDC directDC;
    directDC.attachImage(&direct);
    drawOnDefaults(directDC);
    EXPECT_TRUE(imagesMatch(direct, fresh, 80, 40));

    QImage used = whiteImage(kWidth, kHeight);
    CDC usedDC;
    usedDC.attachImage(&used);
    usedDC.SetBkMode(TRANSPARENT);
    usedDC.SetBkColor(RGB(0, 255, 0));
    usedDC.SetTextColor(RGB(255, 0, 0));
    usedDC.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    CPen wide(PS_SOLID, 5, RGB(255, 0, 0));
    CBrush black(RGB(0, 0, 0));
    CFont large;
    large.CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    CPen* oldPen = usedDC.SelectObject(&wide);
    CBrush* oldBrush = usedDC.SelectObject(&black);
    CFont* oldFont = usedDC.SelectObject(&large);
    ASSERT_TRUE(usedDC.PlayMetaFile(metaFile, &whole));
    EXPECT_TRUE(imagesMatch(fresh, used));
    // The target gets its own state back.
    EXPECT_EQ(usedDC.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(usedDC.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(usedDC.GetTextAlign(), UINT(TA_RIGHT | TA_BOTTOM));
    EXPECT_EQ(usedDC.SelectObject(oldFont), &large);
    EXPECT_EQ(usedDC.SelectObject(oldBrush), &black);
    EXPECT_EQ(usedDC.SelectObject(oldPen), &wide);
    DeleteEnhMetaFile(metaFile);
}

TEST(Metafile, WritesTheStateItReliesOnAndTheDefaultFont)
{
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    drawOnDefaults(recorder);
    HENHMETAFILE metaFile = recorder.CloseEnhanced();
    ASSERT_NE(metaFile, nullptr);
    std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(metaFile, 0, nullptr));
    GetEnhMetaFileBits(metaFile, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metaFile);

    const std::vector<RecordAt> list = records(bytes);
    std::set<std::uint32_t> beforeDrawing;
    for (const RecordAt& r : list) {
        if (r.type == 43)  // EMR_RECTANGLE, the first drawing
            break;
        beforeDrawing.insert(r.type);
    }
    // Map mode, background mode and colour, text colour and alignment.
    for (std::uint32_t type : {17u, 18u, 25u, 24u, 22u})
        EXPECT_TRUE(beforeDrawing.count(type)) << "record type " << type;
    // The text's font is recorded with a size, not named as a stock object.
    std::size_t fontAt = 0, textAt = 0;
    for (const RecordAt& r : list) {
        if (r.type == 82 && !textAt)
            fontAt = r.offset;
        if (r.type == 84)
            textAt = r.offset;
        if (r.type == 37 && !textAt)
            EXPECT_NE(u32(bytes, r.offset + 8), 0x80000000u | SYSTEM_FONT);
    }
    ASSERT_NE(textAt, 0u);
    ASSERT_NE(fontAt, 0u);
    EXPECT_NE(std::int32_t(u32(bytes, fontAt + 12)), 0);   // lfHeight
    EXPECT_NE(u32(bytes, fontAt + 40) & 0xFFFF, 0u);       // a face name
}

TEST(Metafile, FrameIsTheDrawingsSizeAsExclusiveBounds)
{
    // 400 x 300 pixels at 96 dots per inch, in 0.01 mm.
    const LONG frameRight = std::lround(400 * 2540 / 96.0), frameBottom = std::lround(300 * 2540 / 96.0);
    CMetaFileDC drawn;
    ASSERT_TRUE(drawn.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    drawn.FillSolidRect(CRect(0, 0, 400, 300), RGB(10, 20, 30));
    HENHMETAFILE metaFile = drawn.CloseEnhanced();
    ENHMETAHEADER header;
    ASSERT_EQ(GetEnhMetaFileHeader(metaFile, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.rclFrame.left, 0);
    EXPECT_EQ(header.rclFrame.right, frameRight);
    EXPECT_EQ(header.rclFrame.bottom, frameBottom);
    EXPECT_EQ(header.rclBounds.right, 399);  // bounds stay inclusive
    // Played at its own size it covers 400 x 300 pixels exactly.
    QImage played = whiteImage(410, 310);
    CDC playDC;
    playDC.attachImage(&played);
    const CRect own(0, 0, 400, 300);
    ASSERT_TRUE(playDC.PlayMetaFile(metaFile, &own));
    EXPECT_EQ(boundsOfOtherPixels(played, 0xFFFFFFFF), QRect(0, 0, 400, 300));
    DeleteEnhMetaFile(metaFile);

    // A given frame of that size is the drawing area.
    CMetaFileDC framed;
    const CRect frame(0, 0, frameRight, frameBottom);
    ASSERT_TRUE(framed.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    CRect box;
    framed.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 400, 300));
    DeleteEnhMetaFile(framed.CloseEnhanced());
}

namespace {

// Converts an EMF file to PNG with a program that reads metafiles, when one is
// installed: Inkscape, else LibreOffice. Null image when none is present or
// the conversion fails.
QImage convertedByAnotherReader(const QString& emf, const QString& outDir, std::string& reader)
{
    auto found = [](const char* program) {
        return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
    };
    const QString png = QDir(outDir).filePath(QFileInfo(emf).completeBaseName() + ".png");
    // The paths come from a temporary directory of this test: quoted, they are plain arguments.
    auto quoted = [](const QString& path) { return "'" + path.toStdString() + "'"; };
    std::string command;
    if (found("inkscape")) {
        reader = "inkscape";
        command = "inkscape --export-type=png --export-filename=" + quoted(png) + " " + quoted(emf);
    } else if (found("libreoffice")) {
        reader = "libreoffice";
        command = "libreoffice --headless --convert-to png --outdir " + quoted(outDir) + " " + quoted(emf);
    } else {
        return QImage();
    }
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel (0..255) of two images of the same size.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST(Metafile, AnotherReaderDrawsLikeOurPlayback)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.emf");
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, path.toUtf8().constData(), nullptr, nullptr));
    recorder.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(255, 255, 255));
    drawOnDefaults(recorder);
    HENHMETAFILE metaFile = recorder.CloseEnhanced();
    ASSERT_NE(metaFile, nullptr);
    QImage ours = whiteImage(kWidth, kHeight);
    CDC ourDC;
    ourDC.attachImage(&ours);
    const CRect whole(0, 0, kWidth, kHeight);
    ASSERT_TRUE(ourDC.PlayMetaFile(metaFile, &whole));
    DeleteEnhMetaFile(metaFile);

    std::string reader;
    QImage theirs = convertedByAnotherReader(path, dir.path(), reader);
    if (reader.empty())
        GTEST_SKIP() << "neither inkscape nor libreoffice is installed";
    ASSERT_FALSE(theirs.isNull()) << reader << " could not convert the file";
    // The frame gives the picture's size; readers may render at another scale.
    EXPECT_NEAR(double(theirs.width()) / theirs.height(), double(kWidth) / kHeight, 0.05) << reader;
    // Loosely, over blocks of one hatch tile: anti-aliasing, fonts and the
    // density of hatch lines differ between readers, the drawing (and the
    // opaque background behind the hatch) does not.
    const QSize blocks(kWidth / 8, kHeight / 8);
    auto coarse = [&](const QImage& image) {
        return image.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    };
    const QImage a = coarse(ours), b = coarse(theirs);
    EXPECT_LT(meanDifference(a, b), 20.0) << reader;
    EXPECT_TRUE(imagesMatch(a, b, 128)) << reader;
}
