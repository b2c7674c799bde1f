// Text between the library's bytes and Qt: decoding never loses a byte, and
// unchanged text goes back as the bytes it came from.
#include "platform/core/QtText.h"

#include <gtest/gtest.h>

#include <string>

using namespace wavemill::detail;

namespace {

TEST(QtText, DecodesUtf8ElseLatin1AndEncodesBackUnchanged)
{
    struct Case {
        std::string bytes;
        bool utf8;
        QString text;
    };
    // Rows marked false hold an invalid sequence and expect Latin-1, where each byte becomes the
    // character of the same number: FC turns into U+00FC. The literals are split before "e"
    // because it is a hex digit and would join the escape. The row with a zero byte passes its
    // length, as a plain literal would end there.
    const Case cases[] = {
        {"plain", true, QStringLiteral("plain")},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80", true, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80")},
        {"M\xFCller", false, QString::fromUtf8("M\xC3\xBCller")},
        {"\xC0\xAF", false, QString::fromUtf8("\xC3\x80\xC2\xAF")},          // overlong '/'
        {"\xED\xA0\x80", false, QString::fromUtf8("\xC3\xAD\xC2\xA0\xC2\x80")}, // a surrogate
        {"\xF4\x90\x80\x80", false, QString::fromUtf8("\xC3\xB4\xC2\x90\xC2\x80\xC2\x80")}, // beyond U+10FFFF
        {"end \xE2\x82", false, QString::fromUtf8("end \xC3\xA2\xC2\x82")}, // cut short
        {"\xEF\xBB\xBFx", true, QString(QChar(0xFEFF)) + QLatin1Char('x')}, // a byte order mark stays
        {std::string("a\0b", 3), true, QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isLosslessUtf8(c.bytes), c.utf8);
        const QString text = textFromBytes(c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
        // The original bytes tell the encoder which form to return: FC goes back as one byte, not
        // as C3 BC.
        EXPECT_EQ(textToBytes(text, c.bytes), c.bytes);
        // Without the original the result is UTF-8, so only rows that began as UTF-8 can match.
        if (c.utf8)
            EXPECT_EQ(textToBytes(text), c.bytes);
    }
    EXPECT_TRUE(textFromBytes(nullptr).isEmpty());
    EXPECT_EQ(textFromBytes("abc", 2), QStringLiteral("ab"));
}

TEST(QtText, EditedTextIsUtf8AndReadsBackTheSame)
{
    const std::string latin1 = "M\xFCller";
    // Latin-1 has no euro sign, so the original form no longer fits and the whole text changes to
    // UTF-8, FC included.
    const QString edited = textFromBytes(latin1) + QStringLiteral(" \u20AC");
    const std::string bytes = textToBytes(edited, latin1);
    EXPECT_EQ(bytes, "M\xC3\xBCller \xE2\x82\xAC");
    EXPECT_EQ(textFromBytes(bytes), edited);
}

TEST(QtText, MnemonicMarksGoAndDoubledAmpersandsStay)
{
    struct Case {
        const char* shown;
        const char* plain;
    };
    // A pair gives one ampersand and a single one vanishes: in "&&&x" the first two become "&" and
    // the third goes, leaving "&x".
    for (const Case& c : {Case{"&File", "File"}, Case{"Fish && &Chips", "Fish & Chips"}, Case{"&", ""},
                          Case{"end&", "end"}, Case{"&&&x", "&x"}})
        EXPECT_EQ(withoutMnemonics(QString::fromUtf8(c.shown)), QString::fromUtf8(c.plain)) << c.shown;
}

} // namespace
