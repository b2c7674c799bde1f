// The clipboard's open/put/close protocol and the picture formats, on the real
// (offscreen) clipboard.
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Works on the application's one clipboard, which outlives each test, so the fixture resets it on
// both sides of a test.
class CClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    // A failed ASSERT leaves the test body early, possibly with the clipboard still open. Closing
    // it here keeps the next test's Open from being refused.
    void TearDown() override
    {
        if (CClipboard::IsOpen())
            CClipboard::Close();
    }
};

TEST_F(CClipboardTest, WritingNeedsOpenAndFormatsJoinUnlessEmptied)
{
    const UINT mine = CClipboard::RegisterFormat("Wavemill test block");
    // Refused because nothing has opened the clipboard yet.
    EXPECT_FALSE(CClipboard::SetData(mine, "x", 2));
    ASSERT_TRUE(CClipboard::Open(nullptr));
    // Opening does not nest: a second Open fails while the first one is in force, even for the
    // same null owner.
    EXPECT_FALSE(CClipboard::Open(nullptr));
    ASSERT_TRUE(CClipboard::SetData(CF_TEXT, "one", 4));
    // Nothing shows before Close.
    EXPECT_FALSE(CClipboard::IsFormatAvailable(CF_TEXT));
    ASSERT_TRUE(CClipboard::Close());
    EXPECT_TRUE(CClipboard::IsFormatAvailable(CF_TEXT));

    ASSERT_TRUE(CClipboard::Open(nullptr));
    // Zero bytes at the start, in the middle of nothing printable and at the end show that the
    // length counts, not a terminator.
    const unsigned char block[] = {0, 1, 2, 0xFF, 0};
    ASSERT_TRUE(CClipboard::SetData(mine, block, sizeof block));
    CClipboard::Close();
    std::vector<unsigned char> read;
    ASSERT_TRUE(CClipboard::GetData(mine, read));
    EXPECT_EQ(read, std::vector<unsigned char>(block, block + sizeof block));
    ASSERT_TRUE(CClipboard::GetData(CF_TEXT, read));  // kept: no Empty
    // Four bytes were put, the three letters and the closing zero, and the same four must come
    // back.
    EXPECT_EQ(std::string(read.begin(), read.end()), std::string("one", 4));

    ASSERT_TRUE(CClipboard::Open(nullptr));
    // Closing after Empty with nothing put in between leaves the clipboard without either format.
    CClipboard::Empty();
    CClipboard::Close();
    EXPECT_FALSE(CClipboard::IsFormatAvailable(CF_TEXT));
    EXPECT_FALSE(CClipboard::IsFormatAvailable(mine));
}

TEST_F(CClipboardTest, BitmapRoundTripsAndOtherProgramsGetPng)
{
    // Four bytes a pixel in the order blue, green, red, unused, and 8 bytes a row: red and green
    // on top, blue and white below. The PNG checks further down rely on pixel (0,0) being red and
    // (1,1) white.
    const unsigned char bits[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(2, 2, 1, 32, bits));
    ASSERT_TRUE(CClipboard::Open(nullptr));
    CClipboard::Empty();
    ASSERT_TRUE(CClipboard::SetBitmap(picture));
    CClipboard::Close();
    EXPECT_TRUE(CClipboard::IsFormatAvailable(CF_BITMAP));

    CBitmap pasted;
    ASSERT_TRUE(CClipboard::GetBitmap(pasted));
    ASSERT_EQ(pasted.GetWidth(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(pasted.GetPixel(x, y), picture.GetPixel(x, y)) << x << "," << y;
    // Reads the clipboard through Qt, as another program would, instead of through CClipboard.
    QImage png = QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(png.pixel(1, 1), qRgb(255, 255, 255));
}

TEST_F(CClipboardTest, PicturesFromOtherProgramsAreOutsideInput)
{
    auto* garbage = new QMimeData;
    // The 20 bytes are the 8-byte PNG signature, 11 characters of text and the closing zero. The
    // start looks right, so the failure has to come from decoding. The clipboard takes ownership
    // of the QMimeData, which is why it is not deleted.
    garbage->setData("image/png", QByteArray("\x89PNG\r\n\x1a\n not really", 20));
    QGuiApplication::clipboard()->setMimeData(garbage);
    CBitmap pasted;
    EXPECT_FALSE(CClipboard::GetBitmap(pasted));

    QImage image(3, 1, QImage::Format_ARGB32);
    image.fill(qRgb(10, 20, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* real = new QMimeData;
    real->setData("image/png", png);
    QGuiApplication::clipboard()->setMimeData(real);
    ASSERT_TRUE(CClipboard::GetBitmap(pasted));
    // The last of three pixels in a single row, so a wrong width or offset would show.
    EXPECT_EQ(pasted.GetPixel(2, 0), RGB(10, 20, 30));
}

TEST_F(CClipboardTest, MimeDataIsOfferedExactlyAndOnlyWhileOpen)
{
    const char csv[] = "a;b\n1;2\n";
    // The minus one leaves out the literal's closing zero, which is not part of the CSV text.
    EXPECT_FALSE(CClipboard::SetMimeData("text/csv", csv, sizeof csv - 1)) << "closed";
    ASSERT_TRUE(CClipboard::Open(nullptr));
    CClipboard::Empty();
    // An empty or null type name is refused without spoiling the session: the valid call below
    // still succeeds.
    EXPECT_FALSE(CClipboard::SetMimeData("", csv, 1));
    EXPECT_FALSE(CClipboard::SetMimeData(nullptr, csv, 1));
    EXPECT_TRUE(CClipboard::SetMimeData("text/csv", csv, sizeof csv - 1));
    CClipboard::Close();
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    // The list must match in full, so no text or picture format may be added beside the one asked
    // for.
    EXPECT_EQ(m->formats(), QStringList{"text/csv"});
    EXPECT_EQ(m->data("text/csv"), QByteArray(csv, sizeof csv - 1));
}

TEST_F(CClipboardTest, MetafileBytesRoundTripExactly)
{
    // Bytes that are no playable metafile still travel unchanged; only the
    // picture for other programs is left out.
    const unsigned char bytes[] = {1, 0, 0, 0, 0x6C, 0, 0, 0, 9, 9, 9};
    ASSERT_TRUE(CClipboard::Open(nullptr));
    CClipboard::Empty();
    ASSERT_TRUE(CClipboard::SetEnhMetaFile(bytes, sizeof bytes));
    // The refused call must not drop the bytes stored just before; they are read back after Close.
    EXPECT_FALSE(CClipboard::SetEnhMetaFile(nullptr, 0));
    CClipboard::Close();
    std::vector<unsigned char> read;
    ASSERT_TRUE(CClipboard::GetEnhMetaFile(read));
    EXPECT_EQ(read, std::vector<unsigned char>(bytes, bytes + sizeof bytes));
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(m->data("image/x-emf"), m->data("image/emf"));
    // No picture could be made from these bytes, so none is offered, though the metafile format
    // itself is available.
    EXPECT_FALSE(m->hasImage());
    EXPECT_TRUE(CClipboard::IsFormatAvailable(CF_ENHMETAFILE));
}

} // namespace
