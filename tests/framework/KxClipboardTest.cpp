// Text under the three text formats, bitmaps and metafiles of a painting, on
// the real (offscreen) clipboard.
#include "framework/KxClipboard.h"
#include "framework/KxComponent.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/WinMessages.h"
#include "graphics/KxGraphics.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CCursor.h"
#include "tests/support/CWndTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using wavemill::test::RecordingWnd;
using wavemill::test::WindowTest;

namespace {

// The clipboard belongs to the whole process, so it is emptied before each test; otherwise text or
// pictures from an earlier test could satisfy a later check.
class KxClipboardTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    static UINT rtf() { return KxClipboard::uFormats[0]; }
    static UINT csv() { return KxClipboard::uFormats[1]; }
};

// The order matters to the helpers above, which pick rich text and CSV by index. The closing zero
// lets a loop over the list stop without a count.
TEST_F(KxClipboardTest, FormatsAreRichTextCsvAndPlainTextThenZero)
{
    EXPECT_EQ(CClipboard::GetFormatName(rtf()), "Rich Text Format");
    EXPECT_EQ(CClipboard::GetFormatName(csv()), "Csv");
    EXPECT_GE(rtf(), CF_REGISTERED_FIRST);
    EXPECT_NE(rtf(), csv());
    EXPECT_EQ(KxClipboard::uFormats[2], CF_TEXT);
    EXPECT_EQ(KxClipboard::uFormats[3], 0u);
    EXPECT_EQ(CClipboard::RegisterFormat("csv"), csv());  // names ignore case
}

TEST_F(KxClipboardTest, TextRoundTripsUnderEveryFormat)
{
    ASSERT_TRUE(KxClipboard::setData("1\t2\n", nullptr));
    for (UINT format : {CF_TEXT, csv(), rtf()}) {
        SCOPED_TRACE(format);
        char buffer[16];
        // Filling the buffer with 'x' exposes a missing terminator: the string compare would then
        // run on into the filler instead of ending after the copied text.
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_TRUE(KxClipboard::getData(format, buffer, sizeof buffer, nullptr));
        EXPECT_STREQ(buffer, "1\t2\n");
        unsigned length = 0;
        ASSERT_TRUE(KxClipboard::getDataLength(format, &length, nullptr));
        // Four characters plus the terminator make 5. Only a lower bound is checked, so a block
        // larger than its text also passes.
        EXPECT_GE(length, 5u);
    }
    // A wait cursor still active here would mean that one of the calls above began one without
    // ending it.
    EXPECT_EQ(CWaitCursor::ActiveCount(), 0);
}

TEST_F(KxClipboardTest, SmallBufferGetsTheStartTerminated)
{
    ASSERT_TRUE(KxClipboard::setData("0123456789", nullptr));
    char buffer[3] = {'x', 'x', 'x'};
    // The size counts the terminator, so 3 bytes hold two characters and a zero. Truncation still
    // counts as success.
    ASSERT_TRUE(KxClipboard::getData(CF_TEXT, buffer, 3, nullptr));
    EXPECT_STREQ(buffer, "01");
    // With size 0 there is no room even for the terminator, so the call fails instead of returning
    // an empty string; a null buffer fails as well.
    EXPECT_FALSE(KxClipboard::getData(CF_TEXT, buffer, 0, nullptr));
    EXPECT_FALSE(KxClipboard::getData(CF_TEXT, nullptr, 3, nullptr));
}

TEST_F(KxClipboardTest, FormatsNotListedOrNotHeldGiveFalse)
{
    ASSERT_TRUE(KxClipboard::setData("abc", nullptr));
    char buffer[8];
    unsigned length = 0;
    // Covers two predefined formats that are not in the list, the zero that ends the list and must
    // not match as an entry, and a registered format the list does not hold.
    for (UINT format : {CF_BITMAP, CF_ENHMETAFILE, UINT(0), CClipboard::RegisterFormat("Other")}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(KxClipboard::getData(format, buffer, sizeof buffer, nullptr));
        EXPECT_FALSE(KxClipboard::getDataLength(format, &length, nullptr));
    }
    // CF_TEXT is a listed format, so this failure comes from the other cause: the clipboard holds
    // nothing.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(KxClipboard::getData(CF_TEXT, buffer, sizeof buffer, nullptr));
}

TEST_F(KxClipboardTest, OtherProgramsSeeStandardTypes)
{
    ASSERT_TRUE(KxClipboard::setData("a\tb\n", nullptr));
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text(), QStringLiteral("a\tb\n"));
    // The CSV type carries the same bytes as the plain text; tabs are not turned into commas.
    EXPECT_EQ(m->data(QStringLiteral("text/csv")), QByteArray("a\tb\n"));
    EXPECT_TRUE(m->hasFormat(QStringLiteral("application/x-qt-windows-mime;value=\"Csv\"")));
    // Tab-separated text is no rich text: editors must not be offered it as such.
    EXPECT_FALSE(m->hasFormat(QStringLiteral("text/rtf")));

    // The same call now offers text/rtf, because the content itself starts with the RTF header;
    // the text decides, not the caller.
    ASSERT_TRUE(KxClipboard::setData("{\\rtf1 x}", nullptr));
    m = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(m->data(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 x}"));
}

TEST_F(KxClipboardTest, LatinOneLibraryTextReachesOthersAsUtf8AndComesBackExact)
{
    const char degrees[] = "12\xB0";  // a Latin-1 degree sign
    ASSERT_TRUE(KxClipboard::setData(degrees, nullptr));
    // The single byte 0xB0 becomes the character U+00B0 for other programs, and reading it back
    // must give the one byte again, not its two-byte UTF-8 form.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("12\u00B0"));
    char buffer[8];
    ASSERT_TRUE(KxClipboard::getData(CF_TEXT, buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, degrees);
}

TEST_F(KxClipboardTest, TextPastedByAnotherProgramIsReadBounded)
{
    std::string big(100000, 'z');
    QGuiApplication::clipboard()->setText(QString::fromStdString(big));
    unsigned length = 0;
    ASSERT_TRUE(KxClipboard::getDataLength(CF_TEXT, &length, nullptr));
    // The reported length includes the terminator: 100000 characters give 100001. The 10-byte
    // buffer below then receives nine characters and a zero.
    EXPECT_EQ(length, big.size() + 1);
    char buffer[10];
    ASSERT_TRUE(KxClipboard::getData(CF_TEXT, buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "zzzzzzzzz");
    // Plain text from elsewhere is not a "Csv" block.
    EXPECT_FALSE(KxClipboard::getData(csv(), buffer, sizeof buffer, nullptr));

    auto* mime = new QMimeData;
    // The explicit count of 6 is needed, since QByteArray would otherwise stop at the zero and
    // keep only "1;2". The clipboard takes ownership of the mime object, so it is not deleted
    // here.
    mime->setData(QStringLiteral("text/csv"), QByteArray("1;2\0;3", 6));  // embedded terminator
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_TRUE(KxClipboard::getData(csv(), buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "1;2");
}

TEST_F(KxClipboardTest, BitmapOfAPaintingRoundTripsAndInvalidatesTheOwner)
{
    RecordingWnd& owner = makeWindow();
    // Painting first clears the pending update region, so the update rectangle found after the
    // copy must come from setBitmap invalidating the owner.
    owner.UpdateWindow();
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    // 70 - 30 by 60 - 40 gives a bitmap of 40 by 20. The painter keeps using these coordinates, so
    // its point (30, 40) must land on bitmap pixel (0, 0).
    CRect bounds(30, 40, 70, 60);
    int result = KxClipboard::setBitmap(bounds, &screen, [](CDC& dc) {
        dc.FillSolidRect(30, 40, 40, 20, RGB(255, 0, 0));  // the whole area, in the caller's coordinates
        dc.FillSolidRect(30, 40, 10, 10, RGB(0, 0, 255));
    }, &owner);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(owner.GetUpdateRect(nullptr));
    CBitmap pasted;
    ASSERT_TRUE(CClipboard::GetBitmap(pasted));
    EXPECT_EQ(pasted.GetWidth(), 40);
    EXPECT_EQ(pasted.GetHeight(), 20);
    EXPECT_EQ(pasted.GetPixel(0, 0), RGB(0, 0, 255));
    // The last pixel lies outside the blue 10 by 10 corner, so it shows that the red fill reached
    // the far edge.
    EXPECT_EQ(pasted.GetPixel(39, 19), RGB(255, 0, 0));
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(m->hasImage());
    EXPECT_TRUE(m->hasFormat(QStringLiteral("image/png")));
    // The text formats are gone: the clipboard was emptied first.
    char buffer[4];
    EXPECT_FALSE(KxClipboard::getData(CF_TEXT, buffer, sizeof buffer, nullptr));
}

TEST_F(KxClipboardTest, BitmapTooLargeForAPictureLeavesTheClipboardAlone)
{
    ASSERT_TRUE(KxClipboard::setData("kept", nullptr));
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    bool painted = false;
    // 40000 by 40000 is 1.6 billion pixels. The result is 1 here as well, so it cannot tell a
    // refused bitmap from a stored one; the painter flag and the surviving text do that.
    EXPECT_EQ(KxClipboard::setBitmap(CRect(0, 0, 40000, 40000), &screen, [&](CDC&) { painted = true; }, nullptr),
              1);
    EXPECT_FALSE(painted);
    char buffer[8];
    ASSERT_TRUE(KxClipboard::getData(CF_TEXT, buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(KxClipboardTest, MetafileOfAPaintingRoundTripsAsEmfBytesAndAPicture)
{
    CRect bounds(100, 100, 160, 140);
    int result = KxClipboard::setMetaFile(bounds, nullptr, [](CDC& dc) {
        dc.FillSolidRect(100, 100, 60, 40, RGB(0, 160, 0));
    }, nullptr);
    EXPECT_EQ(result, 1);
    std::vector<unsigned char> emf;
    ASSERT_TRUE(CClipboard::GetEnhMetaFile(emf));
    // Building a handle from the raw bytes checks that they form a metafile Windows functions
    // accept. The handle is separate from the vector and has to be deleted.
    HENHMETAFILE metaFile = SetEnhMetaFileBits(UINT(emf.size()), emf.data());
    ASSERT_NE(metaFile, nullptr);
    ENHMETAHEADER header{};
    ASSERT_NE(GetEnhMetaFileHeader(metaFile, sizeof header, &header), 0u);
    EXPECT_EQ(header.dSignature, 0x464D4520u);  // " EMF"
    DeleteEnhMetaFile(metaFile);
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(m->data(QStringLiteral("image/emf")), m->data(QStringLiteral("image/x-emf")));
    // Programs without a metafile reader get the picture itself.
    ASSERT_TRUE(m->hasImage());
    QImage picture = qvariant_cast<QImage>(m->imageData());
    ASSERT_FALSE(picture.isNull());
    // The centre is sampled relative to the picture's own size, so the test does not assume at
    // what resolution the metafile was rendered.
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), qRgb(0, 160, 0));
}

// A component that fills its extents with one colour.
class Swatch : public KxComponent
{
public:
    explicit Swatch(COLORREF colour) : KxComponent("swatch"), colour(colour) {}
    void paint(KxGraphics& g) override
    {
        g.setColor(colour);
        g.fillRect(getExtents());
    }
    COLORREF colour;
};

TEST_F(KxClipboardTest, ComponentPicturesPaintTheComponentAtItsBounds)
{
    Swatch swatch(RGB(0, 0, 200));
    swatch.setBounds(CRect(10, 10, 30, 25));
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    // This overload takes a component instead of a paint function. Bounds from (10, 10) to (30,
    // 25) give 20 by 15, and the two corner pixels checked below show that the component is
    // neither shifted nor cut off.
    EXPECT_EQ(KxClipboard::setBitmap(swatch.getBounds(), &screen, &swatch, nullptr), 1);
    CBitmap pasted;
    ASSERT_TRUE(CClipboard::GetBitmap(pasted));
    EXPECT_EQ(pasted.GetWidth(), 20);
    EXPECT_EQ(pasted.GetHeight(), 15);
    EXPECT_EQ(pasted.GetPixel(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(pasted.GetPixel(19, 14), RGB(0, 0, 200));

    EXPECT_EQ(KxClipboard::setMetaFile(swatch.getBounds(), nullptr, &swatch, nullptr), 1);
    std::vector<unsigned char> emf;
    EXPECT_TRUE(CClipboard::GetEnhMetaFile(emf));
    // The mime data is fetched again because setMetaFile has replaced the clipboard's contents
    // since the bitmap was read.
    QImage picture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), qRgb(0, 0, 200));
}

TEST_F(KxClipboardTest, CopyKeepsTheComponentClipAndOffersOtherProgramsAPicture)
{
    KxContainer sheet("sheet");
    auto* swatch = new Swatch(RGB(200, 0, 0));
    swatch->setBounds(CRect(10, 10, 30, 25));
    sheet.add(swatch);
    // The command event is built by hand and given straight to the component, so no window or menu
    // is needed.
    KxEvent copy(nullptr, WM_COMMAND, ID_EDIT_COPY, 0, 0);
    EXPECT_TRUE(swatch->onCommand(copy));
    EXPECT_TRUE(KxComponent::isClip());
    // Copying must leave the original in its container, unlike a cut.
    EXPECT_EQ(sheet.getComponentCount(), 1);
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(m->hasFormat(QStringLiteral("image/emf")));
    ASSERT_TRUE(m->hasFormat(QStringLiteral("image/png")));
    QImage png;
    ASSERT_TRUE(png.loadFromData(m->data(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(png.size(), QSize(20, 15)) << "the picture is the component's bounds";
    EXPECT_EQ(png.pixel(10, 7), qRgb(200, 0, 0));
    // The component clip is static and would outlive this test, so it is emptied here.
    KxComponent::clearClip();
}

} // namespace
