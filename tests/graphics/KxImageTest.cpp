// Images: cells, transparency, loading from files and resources, failures,
// persistence; off-screen and buffered contexts.
#include "graphics/KxBufferedContext.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImage.h"
#include "graphics/KxSkin.h"
#include "foundation/KxException.h"
#include "io/KxFile.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CPrintDC.h"
#include "platform/ui/CModalDriver.h"
#include "tests/support/ImageCompare.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace wavemill::test;

namespace {

// Paints into in-memory QImages and compares single pixels to check images cut into equal cells,
// the off-screen contexts and the plain skin. The strip drawn here is both saved to disk and
// served as a resource through a lookup installed in CBitmap, so the same picture can be loaded
// either way. The ImageTest fixture also counts dialogs and message boxes, which separates
// failures that are reported from those that are thrown. The context and skin tests do without the
// fixture and attach a CDC straight to an image.
constexpr QRgb kMagenta = 0xFFFF00FF;

// A 70 x 10 strip of seven cells: cell i is filled with a grey of 30 * i, with a
// magenta 4 x 4 square in its middle.
QImage strip()
{
    QImage image(70, 10, QImage::Format_RGB32);
    for (int cell = 0; cell < 7; ++cell)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // Offsets 3 to 6 both ways give 16 magenta pixels and leave 84 grey ones in a cell
                // of 100.
                const bool hole = x >= 3 && x < 7 && y >= 3 && y < 7;
                // Cell 3, for example, covers x = 30 to 39 in grey 90, with its hole at x = 33 to
                // 36. The last cell reaches grey 180, still within a colour byte.
                image.setPixel(cell * 10 + x, y, hole ? kMagenta : qRgb(30 * cell, 30 * cell, 30 * cell));
            }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    // The buffer writes straight into data, so the encoded bytes are ready to return once save has
    // run.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test runs without its folder or
        // strip file.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("strip.bmp").toStdString();
        ASSERT_TRUE(strip().save(QString::fromStdString(path), "BMP"));
        // Any name but GRAPH_MARKERS is refused, which is how the tests get a resource that cannot
        // be found. The PNG is encoded afresh on each call, so an image can ask for it repeatedly,
        // as reading from an archive does.
        CBitmap::SetResourceLookup([](const char* name, std::vector<unsigned char>& bytes) {
            if (std::strcmp(name, "GRAPH_MARKERS") != 0)
                return false;
            const QByteArray png = encoded(strip(), "PNG");
            bytes.assign(png.begin(), png.end());
            return true;
        });
        CModalDriver::install(&driver);
        // Dialogs and message boxes share one counter: the tests fix how many reports appear, not
        // which kind of window shows them.
        driver.onDialog = [this](CDialog&) { ++reports; };
        driver.onMessageBox = [this](const MessageBoxRequest&) {
            ++reports;
            return 1;
        };
    }
    void TearDown() override
    {
        // Both hooks are set through static calls and would outlast the fixture. The driver is a
        // member, so its pointer must be withdrawn before the fixture is destroyed.
        CBitmap::SetResourceLookup(nullptr);
        CModalDriver::install(nullptr);
    }

    // The folder and its files go when this member is destroyed, so path is good only for the
    // length of one test.
    QTemporaryDir dir;
    std::string path;
    CFunctionModalDriver driver;
    int reports = 0;
};

// A white 40 x 20 image with a DC drawing into it. The image is declared first so that it is
// destroyed last, after the DC that points at it.
struct Surface
{
    Surface() : image(whiteImage(40, 20)) { dc.attachImage(&image); }
    QImage image;
    CDC dc;
};

} // namespace

TEST_F(ImageTest, CellsOfAStrip)
{
    // The cell width is derived: 70 pixels over 7 cells gives 10. COLORREF(-1) means no
    // transparent colour, so the magenta is drawn like any other.
    KxImage image(KxFile(path.c_str()), 7, COLORREF(-1));
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(image.getCellWidth(), 10);
    EXPECT_EQ(image.getCellHeight(), 10);
    EXPECT_EQ(image.getCellRect(), CRect(0, 0, 10, 10));
    EXPECT_EQ(image.getSourceKind(), KxImage::kFile);
    // A cell wider than the 70-pixel strip and a cell of no width are both refused, and the former
    // 10 stays.
    image.setCellWidth(80);
    EXPECT_EQ(image.getCellWidth(), 10);
    image.setCellWidth(0);
    EXPECT_EQ(image.getCellWidth(), 10);

    Surface s;
    {
        KxGraphics g(&s.dc, false);
        image.drawCell(g, CPoint(2, 2), 6);
        // The OR forces the alpha byte to opaque, so only the colour is compared, whatever alpha
        // the drawing left behind.
        EXPECT_EQ(s.image.pixel(2, 2) | 0xFF000000u, qRgb(180, 180, 180));
        // Pixel (6, 6) is offset (4, 4) within the cell drawn at (2, 2), which lies in the hole.
        EXPECT_EQ(s.image.pixel(6, 6) | 0xFF000000u, kMagenta);  // opaque
        const QImage before = s.image.copy();
        // Valid cells are 0 to 6. The indexes just past either end must draw nothing, neither a
        // neighbouring cell nor a blank.
        image.drawCell(g, CPoint(20, 2), 7);
        image.drawCell(g, CPoint(20, 2), -1);
        EXPECT_TRUE(imagesMatch(before, s.image));
        // The 10 x 10 cell is doubled to 20 x 20. Pixel (29, 9) is offset (9, 9) in the target,
        // which comes from (4, 4) in the cell and so shows the hole.
        image.drawCell(g, CRect(20, 0, 40, 20), 1);  // stretched
        EXPECT_EQ(s.image.pixel(21, 1) | 0xFF000000u, qRgb(30, 30, 30));
        EXPECT_EQ(s.image.pixel(39, 19) | 0xFF000000u, qRgb(30, 30, 30));
        EXPECT_EQ(s.image.pixel(29, 9) | 0xFF000000u, kMagenta);
    }
}

TEST_F(ImageTest, BackgroundColourIsTransparent)
{
    KxImage image(KxFile(path.c_str()), 7, RGB(255, 0, 255));
    Surface s;
    // This blue does not occur in the strip, so each blue pixel left afterwards is one the drawing
    // did not touch.
    s.image.fill(qRgb(0, 0, 200));
    const QImage before = s.image.copy();
    {
        // The inner block ends the KxGraphics first, so the checks see the pixels and the DC as it
        // leaves them.
        KxGraphics g(&s.dc, false);
        image.drawCell(g, CPoint(5, 5), 3);
    }
    EXPECT_EQ(s.image.pixel(5, 5) | 0xFF000000u, qRgb(90, 90, 90));
    EXPECT_EQ(s.image.pixel(14, 14) | 0xFF000000u, qRgb(90, 90, 90));
    // The cell starts at (5, 5), which puts its hole at 8 to 11 in both directions.
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x)
            ASSERT_EQ(s.image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    // Of 800 pixels the cell covers 100, but its 16 transparent ones stay blue: 716 remain.
    EXPECT_EQ(countPixels(s.image, qRgb(0, 0, 200)), 40 * 20 - 100 + 16);
    // The device's colours are as before.
    EXPECT_EQ(s.dc.GetTextColor(), 0u);
}

TEST_F(ImageTest, ResourcesAndFailures)
{
    KxImage markers("GRAPH_MARKERS", 7, RGB(255, 0, 255));
    EXPECT_EQ(markers.getSourceKind(), KxImage::kResource);
    EXPECT_EQ(markers.getCellWidth(), 10);
    EXPECT_EQ(reports, 0);

    KxImage image;
    // Called directly, create throws a pointer that the catcher must release with Delete. FAIL
    // leaves the test at once if nothing is thrown.
    try {
        image.create("NO_SUCH_BITMAP");
        FAIL() << "no exception";
    } catch (KxException* error) {
        EXPECT_STREQ(error->getTitle(), "Image Load Failure");
        EXPECT_STREQ(error->getMessage(), "Unable to find resource 'NO_SUCH_BITMAP'");
        error->Delete();
    }
    const std::string missing = dir.filePath("missing.bmp").toStdString();
    try {
        image.create(KxFile(missing.c_str()));
        FAIL() << "no exception";
    } catch (KxException* error) {
        EXPECT_EQ(std::string(error->getMessage()), "Unable to load file resource -> '" + missing + "'");
        error->Delete();
    }
    // A damaged file is refused the same way, never a crash, and the picture
    // shown before is gone with its source.
    ASSERT_TRUE(image.create(KxFile(path.c_str())));
    const QString damaged = dir.filePath("damaged.bmp");
    {
        QFile file(damaged);
        file.open(QIODevice::WriteOnly);
        QByteArray bytes = encoded(strip(), "BMP");
        // 60 bytes keep the 54 bytes of BMP headers and only 6 bytes of pixels, so the file
        // announces a picture it does not contain.
        bytes.truncate(60);
        file.write(bytes);
    }
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW checks for a type and would not free a thrown pointer. The block
                // therefore deletes the KxException itself and throws a runtime_error in its
                // place.
                image.create(KxFile(damaged.toUtf8().constData()));
            } catch (KxException* error) {
                error->Delete();
                throw std::runtime_error("refused");
            }
        },
        std::runtime_error);
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.getSourceKind(), KxImage::kNoSource);
    // The loading constructors report and leave the image empty.
    KxImage reported("NO_SUCH_BITMAP", 3, COLORREF(-1));
    EXPECT_TRUE(reported.isEmpty());
    // The requested count is kept although nothing was loaded to divide into cells.
    EXPECT_EQ(reported.getImageCount(), 3);
    EXPECT_EQ(reports, 1);
    // A path that looks like a format is reported as it stands.
    const std::string percent = dir.filePath("%s%n%x.bmp").toStdString();
    // The %s, %n and %x must reach the message as plain text; used as a format string, the path
    // would have them taken for conversions.
    KxImage odd(KxFile(percent.c_str()), 1, COLORREF(-1));
    EXPECT_TRUE(odd.isEmpty());
    // One report came from each of the two failed constructors. The create calls above threw and
    // added none.
    EXPECT_EQ(reports, 2);
    try {
        odd.create(KxFile(percent.c_str()));
        FAIL() << "no exception";
    } catch (KxException* error) {
        EXPECT_EQ(std::string(error->getMessage()), "Unable to load file resource -> '" + percent + "'");
        error->Delete();
    }
    Surface s;
    KxGraphics g(&s.dc, false);
    // Drawing an image that failed to load is allowed and leaves all 800 pixels white, for a
    // single cell and for the whole picture.
    reported.drawCell(g, CPoint(0, 0), 0);
    reported.draw(g, CPoint(0, 0));
    EXPECT_EQ(countPixels(s.image, 0xFFFFFFFF), 40 * 20);
}

TEST_F(ImageTest, PersistenceAndCopy)
{
    // One image of each source kind is written, because reading treats them differently.
    KxImage markers("GRAPH_MARKERS", 7, RGB(255, 0, 255));
    KxImage fromFile(KxFile(path.c_str()), 7, COLORREF(-1));
    CMemFile file;
    {
        // The block destroys the archive, which flushes its buffer into the file before anything
        // is read back.
        CArchive archive(&file, CArchive::store);
        markers.Serialize(archive);
        fromFile.Serialize(archive);
    }
    // Version 1: the version, the source, then kind, cell width, count and
    // background as 32-bit values.
    file.SeekToBegin();
    {
        CArchive raw(&file, CArchive::load);
        int version = 0, kind = 0, cellWidth = 0, count = 0, background = 0;
        CString source;
        // The archive stores no field names, so the values must be taken in exactly the order they
        // were written. The colour is read as an int and cast back for the comparison.
        raw >> version >> source >> kind >> cellWidth >> count >> background;
        EXPECT_EQ(version, 1);
        EXPECT_STREQ(source, "GRAPH_MARKERS");
        EXPECT_EQ(kind, KxImage::kResource);
        EXPECT_EQ(cellWidth, 10);
        EXPECT_EQ(count, 7);
        EXPECT_EQ(COLORREF(background), RGB(255, 0, 255));
    }
    // The raw read moved the file position, so the real read has to start again from the
    // beginning.
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    // Objects that already show a picture: what is read replaces it.
    KxImage readMarkers(KxFile(path.c_str()), 1, COLORREF(-1));
    KxImage readFile("GRAPH_MARKERS", 7, COLORREF(-1));
    // The objects must be read in the order they were stored: the resource image first, then the
    // file image.
    readMarkers.Serialize(archive);
    readFile.Serialize(archive);
    EXPECT_FALSE(readMarkers.isEmpty());  // resources are loaded again
    EXPECT_EQ(readMarkers.getCellWidth(), 10);
    EXPECT_EQ(readMarkers.getBackground(), RGB(255, 0, 255));
    EXPECT_STREQ(readMarkers.getSource(), "GRAPH_MARKERS");
    // The strip file is still on disk at this point, so the image is empty because reading does
    // not load files, not because loading failed. Its source and count do survive, which the
    // orphan check below relies on.
    EXPECT_TRUE(readFile.isEmpty());  // files are not
    EXPECT_EQ(readFile.getSourceKind(), KxImage::kFile);
    EXPECT_EQ(readFile.getImageCount(), 7);
    CRect none;
    EXPECT_EQ(readFile.getBounds(), none);

    KxImage copy;
    copy.copy(fromFile);
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_EQ(copy.getCellWidth(), 10);
    std::unique_ptr<KxObject> clone(markers.clone());
    // The cast only looks at the object; the unique_ptr goes on owning the clone.
    auto* cloned = dynamic_cast<KxImage*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getBackground(), RGB(255, 0, 255));
    EXPECT_FALSE(cloned->isEmpty());

    // Copying an image without a source empties the target; copying a file
    // image whose file is gone keeps its source but shows nothing.
    KxImage emptied("GRAPH_MARKERS", 7, COLORREF(-1));
    emptied.copy(KxImage());
    EXPECT_TRUE(emptied.isEmpty());
    EXPECT_EQ(emptied.getSourceKind(), KxImage::kNoSource);
    // The file is removed only now, since the copy of fromFile above was made while it still
    // existed.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    KxImage orphan("GRAPH_MARKERS", 7, COLORREF(-1));
    // Orphan starts with a picture, so this also shows that copying clears the old one when the
    // new source cannot be shown.
    orphan.copy(readFile);
    EXPECT_TRUE(orphan.isEmpty());
    EXPECT_EQ(orphan.getSourceKind(), KxImage::kFile);
    EXPECT_STREQ(orphan.getSource(), readFile.getSource());
}

TEST(ImageContext, MirrorsTheTargetMapping)
{
    QImage screen = whiteImage(100, 80);
    CDC target;
    target.attachImage(&screen);
    // Logical (x, y) now lands on pixel (x + 10, y + 20), so the area's corner (5, 5) is pixel
    // (15, 25).
    target.SetWindowOrg(-10, -20);
    const CRect area(5, 5, 45, 25);
    KxImageContext image(&target, area);
    EXPECT_EQ(image.getSize(), CSize(40, 20));
    EXPECT_EQ(image.getExtents(), area);
    image.getDC()->FillSolidRect(CRect(0, 0, 100, 100), RGB(255, 0, 0));  // clipped to the area
    // The buffer's DC takes the target's logical coordinates: (5, 5) is the buffer's top left
    // pixel, not one five pixels in.
    image.getDC()->SetPixel(5, 5, RGB(0, 0, 255));
    image.drawBits(&target, 5, 5);
    EXPECT_EQ(boundsOfOtherPixels(screen, 0xFFFFFFFF), QRect(15, 25, 40, 20));
    EXPECT_EQ(screen.pixel(15, 25) | 0xFF000000u, qRgb(0, 0, 255));
    // The rectangle maps to pixels 0 to 80 by 0 to 40, stretching the 40 x 20 buffer to twice its
    // size. Pixel (79, 39) is its last one.
    image.drawBits(&target, CRect(-10, -20, 70, 20));
    EXPECT_EQ(screen.pixel(79, 39) | 0xFF000000u, qRgb(255, 0, 0));

    // A scaled mapping: two pixels per logical unit across, three down.
    QImage scaledScreen = whiteImage(100, 80);
    CDC scaled;
    scaled.attachImage(&scaledScreen);
    // The mode has to be set first, because the extents can be chosen freely for each axis only in
    // MM_ANISOTROPIC.
    scaled.SetMapMode(MM_ANISOTROPIC);
    scaled.SetWindowExt(1, 1);
    scaled.SetViewportExt(2, 3);
    KxImageContext buffer(&scaled, CRect(10, 10, 30, 20));
    // The size is in pixels, not logical units: 20 x 10 units become 20 * 2 by 10 * 3.
    EXPECT_EQ(buffer.getSize(), CSize(40, 30));
    CDC* dc = buffer.getDC();
    dc->FillSolidRect(CRect(0, 0, 100, 100), RGB(0, 255, 0));
    // One logical unit fills 2 x 3 = 6 pixels, starting at pixel (15 * 2, 12 * 3) = (30, 36).
    dc->FillSolidRect(CRect(15, 12, 16, 13), RGB(0, 0, 255));
    buffer.drawBits(&scaled, 10, 10);
    EXPECT_EQ(boundsOfOtherPixels(scaledScreen, 0xFFFFFFFF), QRect(20, 30, 40, 30));
    EXPECT_EQ(countPixels(scaledScreen, qRgb(0, 0, 255)), 6);
    EXPECT_EQ(scaledScreen.pixel(30, 36) | 0xFF000000u, qRgb(0, 0, 255));

    // An area whose bitmap would be too large to make copies nothing either way.
    scaled.SetViewportExt(1000, 1000);
    const QImage untouched = scaledScreen.copy();
    KxImageContext huge(&scaled, CRect(0, 0, 100, 100));
    EXPECT_FALSE(huge.isValid());
    huge.copyBits(&scaled, 0, 0);
    huge.drawBits(&scaled, 0, 0);
    huge.drawBits(&scaled, CRect(0, 0, 1, 1));
    EXPECT_TRUE(imagesMatch(untouched, scaledScreen));
    // The earlier buffer keeps its bitmap although the mapping of its target has changed since.
    EXPECT_TRUE(buffer.isValid());
}

TEST(BufferedContext, PaintsOffScreenAndCopiesOnce)
{
    QImage screen = whiteImage(60, 40);
    // Each pixel of row 3 gets its own red value, so a copy that is shifted or blank shows up in
    // the comparison.
    for (int x = 0; x < 60; ++x)
        screen.setPixel(x, 3, qRgb(x, 0, 0));
    const QImage before = screen.copy();
    CDC target;
    target.attachImage(&screen);
    target.IntersectClipRect(10, 0, 50, 40);
    {
        // With no drawing done, destroying the buffer must leave the screen unchanged, row 3
        // included.
        KxBufferedContext buffered(&target, true);  // nothing painted
        EXPECT_NE(buffered.getGraphics(), &target);
    }
    EXPECT_TRUE(imagesMatch(before, screen));
    {
        KxBufferedContext buffered(&target, false);
        // Declared after the buffer, g is destroyed before it, so the drawing is finished when the
        // buffer's destructor copies it to the screen.
        KxGraphics g(buffered.getGraphics(), false);
        g.setColor(RGB(0, 0, 255));
        g.fillRect(CRect(0, 0, 60, 40));
        EXPECT_EQ(screen.pixel(20, 20), before.pixel(20, 20));  // not yet on screen
    }
    EXPECT_EQ(screen.pixel(20, 20) | 0xFF000000u, qRgb(0, 0, 255));
    EXPECT_EQ(screen.pixel(5, 20), before.pixel(5, 20));  // outside the clip box

    QTemporaryDir dir;
    CPrintDC printer;
    printer.CreatePdf(dir.filePath("b.pdf").toUtf8().constData());
    printer.StartDoc("buffered");
    printer.StartPage();
    {
        // For a printer the context hands back the target itself, so drawing goes straight to the
        // page.
        KxBufferedContext buffered(&printer, true);
        EXPECT_EQ(buffered.getGraphics(), &printer);
    }
    printer.EndPage();
    printer.EndDoc();
}

TEST(BufferedContext, HatchesKeepTheTargetsPixelGridAndRecordersAreNotBuffered)
{
    // A whole paint and a repaint of a part (through a buffer starting at an
    // odd pixel) give the same hatch; so does a device with its own origin.
    auto paint = [](CDC& dc) {
        KxGraphics g(&dc, false);
        // The six hatch styles, 0 to 5, each get a rectangle 11 wide with a gap of 2. The last
        // spans x = 68 to 79, inside the 90-pixel image.
        for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch)
            g.fillHatchedRect(CRect(3 + 13 * hatch, 5, 14 + 13 * hatch, 35), RGB(0, 120, 0), RGB(250, 250, 250), hatch);
    };
    QImage whole = whiteImage(90, 40);
    CDC wholeDC;
    wholeDC.attachImage(&whole);
    {
        KxBufferedContext buffered(&wholeDC, false);
        paint(*buffered.getGraphics());
    }
    // Painted without a buffer, this image is the reference for the buffered one.
    QImage direct = whiteImage(90, 40);
    CDC directDC;
    directDC.attachImage(&direct);
    paint(directDC);
    EXPECT_TRUE(imagesMatch(whole, direct));

    QImage part = whiteImage(90, 40);
    CDC partDC;
    partDC.attachImage(&part);
    // The clip box starts at (7, 9). A hatch counted from the buffer's own corner would be out of
    // step with the whole paint.
    partDC.IntersectClipRect(7, 9, 61, 30);
    {
        KxBufferedContext buffered(&partDC, false);
        paint(*buffered.getGraphics());
    }
    // Only the clip box was painted, so only its 54 x 21 pixels are compared.
    EXPECT_TRUE(imagesMatch(whole.copy(7, 9, 54, 21), part.copy(7, 9, 54, 21)));

    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    {
        KxBufferedContext buffered(&recorder, false);
        EXPECT_EQ(buffered.getGraphics(), &recorder) << "a recorder keeps the drawing as drawing";
    }
    // CloseEnhanced hands the recording over to the caller, who must delete it. The buffered
    // context has ended by then.
    DeleteEnhMetaFile(recorder.CloseEnhanced());
}

TEST(Skin, PlainSkinFillsWhiteAndOutlinesGrey)
{
    QImage screen = whiteImage(40, 20);
    // Black shows both the white face and the grey outline, and proves that the gap between the
    // rectangles is left alone.
    screen.fill(qRgb(0, 0, 0));
    CDC dc;
    dc.attachImage(&screen);
    KxArray<CRect> rects;
    rects.addElement(CRect(0, 0, 10, 10));
    rects.addElement(CRect(20, 5, 30, 15));
    // No values are supplied: the plain skin paints from the rectangles alone.
    KxArray<int> values;
    KxGraphics g(&dc, false);
    KxSkin skin;
    skin.paint(g, rects, values);
    EXPECT_EQ(screen.pixel(0, 0) | 0xFF000000u, qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(screen.pixel(5, 5) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(screen.pixel(25, 10) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(screen.pixel(15, 10) | 0xFF000000u, 0xFF000000u);

    // In XOR mode the face is outlines only: a second paint restores the pixels.
    for (int x = 0; x < 40; ++x)
        screen.setPixel(x, 7, qRgb(x * 6, 40, 200));
    const QImage before = screen.copy();
    // XOR drawing undoes itself when repeated, but a fill would alter the inside after one paint.
    // Row 7 crosses both rectangles, so its varied colours test that.
    dc.SetROP2(R2_XORPEN);
    skin.paint(g, rects, values);
    EXPECT_FALSE(imagesMatch(before, screen));
    EXPECT_EQ(screen.pixel(5, 7), before.pixel(5, 7));  // no fill
    skin.paint(g, rects, values);
    EXPECT_TRUE(imagesMatch(before, screen));
}
