/*
 * Pins down the text format that KxFileWriter produces and KxFileReader takes in. Helpers wrap a
 * string as a reader, collect what a writer emits, and turn a thrown KxException into comparable
 * text. The tests cover quoted strings, numbers and geometry tokens, then skip() and seek(), and
 * lastly line and byte reads. Many read one more item after the one under test, because a reader
 * that stops a character too early or late shows up only there.
 */
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "foundation/KxException.h"
#include "io/KxFileReader.h"
#include "io/KxFileWriter.h"
#include "platform/core/CPoint.h"
#include "platform/core/CRect.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The stream keeps its own copy of the text and the reader takes ownership of the stream, so a
// temporary string may be passed.
KxFileReader readerOf(const std::string& text)
{
    return KxFileReader(std::make_unique<std::istringstream>(text));
}

// "Title|message" of the KxException the call throws.
template <class Call>
std::string thrown(Call call)
{
    // KxException is thrown by pointer, so the handler has to release it with Delete(), and only
    // after title and message have been copied out.
    try {
        call();
    } catch (KxException* e) {
        std::string text = std::string(e->getTitle().c_str()) + "|" + e->getMessage().c_str();
        e->Delete();
        return text;
    }
    return "<nothing thrown>";
}

std::string written(void (*fill)(KxFileWriter&))
{
    // The text is taken while the writer still exists, so the expectations also require that it
    // holds nothing back until destruction.
    std::ostringstream out;
    KxFileWriter writer(out);
    fill(writer);
    return out.str();
}

TEST(KxFileReaderTokens, StringsRoundTripWithQuotesBackslashesAndLineFeeds)
{
    const std::string longSample(100000, 's'); // far beyond one read chunk
    const char* samples[] = {
        "plain", "", "say \"hi\"", "back\\slash", "two\nlines\n", "\\\"", "ends with \\",
        "trailing\\\n", "tab\tand\rreturn", longSample.c_str(),
    };
    for (const char* sample : samples) {
        SCOPED_TRACE(std::string(sample).substr(0, 40));
        std::ostringstream out;
        KxFileWriter writer(out);
        // The 42 behind the string shows that reading stopped right at the closing quote, even
        // when the string holds quotes or line feeds itself.
        writer << KxString(sample) << ' ' << 42 << '\n';
        KxFileReader reader = readerOf(out.str());
        KxString back;
        int after = 0;
        reader >> back >> after;
        EXPECT_STREQ(back.c_str(), sample);
        EXPECT_EQ(after, 42);
    }
}

TEST(KxFileReaderTokens, StringEncoding)
{
    EXPECT_EQ(written([](KxFileWriter& w) { w.put("a\"b\\c"); }), "\"a\\\"b\\\\c\"");
    // A string with a line feed opens with a backslash and a line break, which the reader drops;
    // the line feeds of the string itself are written as they are.
    EXPECT_EQ(written([](KxFileWriter& w) { w.put("x\ny"); }), "\"\\\nx\ny\"");
    // A CR LF line continuation from another system reads like a plain one.
    KxFileReader reader = readerOf("  \"\\\r\nab\\\r\ncd\"");
    KxString text;
    reader >> text;
    EXPECT_STREQ(text.c_str(), "abcd");
}

TEST(KxFileReaderTokens, NumbersBitSetsPointsAndRectangles)
{
    // Reals are written with six significant digits, so 1234567.0 comes out as 1.23457e+06 and
    // reading it back does not restore the exact value.
    EXPECT_EQ(written([](KxFileWriter& w) { w << 0.1 << ' ' << 3.14159265 << ' ' << 1e-7 << ' ' << 1234567.0; }),
              "0.1 3.14159 1e-07 1.23457e+06");
    EXPECT_EQ(written([](KxFileWriter& w) { w << -5 << ',' << 7L << ' ' << KxBitSet(-1) << "  txt"; }),
              "-5,7 -1  txt");

    KxFileReader reader = readerOf(" 12, 34  5 ,6 1,2 , 3,4  -9  2.5e3 abc 4294967295x  ");
    CPoint p, q;
    CRect r;
    KxBitSet bits;
    // Both start at -1 so that a 0 is seen to have been stored. The word "abc" yields 0 and is
    // consumed, which leaves 4294967295 for the int read below; that is above the int maximum of
    // 2147483647.
    double real = -1, word = -1;
    reader >> p >> q >> r >> bits >> real >> word;
    EXPECT_EQ(p, CPoint(12, 34));
    EXPECT_EQ(q, CPoint(5, 6));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    EXPECT_EQ(bits.getBits(), -9);
    EXPECT_EQ(real, 2500.0);
    EXPECT_EQ(word, 0.0); // a word that is not a number
    int tooLarge = 0;
    reader >> tooLarge; // out of range: the stream fails and stays failed
    EXPECT_FALSE(reader.ready());
    // On a failed stream skip() returns 0 and does not throw, although the comma was not found.
    EXPECT_EQ(reader.skip(","), 0);
}

TEST(KxFileReaderTokens, RealsAreDecimalAndNonFiniteValuesRoundTrip)
{
    std::ostringstream out;
    KxFileWriter writer(out);
    writer << KxDouble::NaN << ' ' << KxDouble::POSITIVE_INFINITY << ' ' << KxDouble::NEGATIVE_INFINITY
           << " 0x1A -0x10 +7.5e-1 .5 -.";
    KxFileReader reader = readerOf(out.str());
    double nan = 0, inf = 0, negInf = 0, hex = -1, negHex = -1, plus = 0, point = 0, sign = -1;
    reader >> nan >> inf >> negInf >> hex >> negHex >> plus >> point >> sign;
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(inf, KxDouble::POSITIVE_INFINITY);
    EXPECT_EQ(negInf, KxDouble::NEGATIVE_INFINITY);
    // The whole word is consumed even though only its leading 0 counts; otherwise "x1A" would be
    // left for the next read and shift the values after it.
    EXPECT_EQ(hex, 0.0); // decimal only: the 0 before the x
    EXPECT_EQ(negHex, 0.0);
    EXPECT_EQ(plus, 0.75);
    EXPECT_EQ(point, 0.5);
    EXPECT_EQ(sign, 0.0); // not a number
}

TEST(KxFileReaderTokens, LongRealWordIsCutAt255)
{
    std::string text(300, '7');
    KxFileReader reader = readerOf(text);
    double first = 0, rest = 0;
    reader >> first >> rest;
    EXPECT_DOUBLE_EQ(first, std::stod(std::string(255, '7')));
    // Nothing is lost at the cut: the first read takes 255 digits and the second gets the
    // remaining 45 as a number of its own.
    EXPECT_DOUBLE_EQ(rest, std::stod(std::string(300 - 255, '7')));
}

TEST(KxFileReaderSkip, FailuresCarryTheExactMessages)
{
    EXPECT_EQ(thrown([] {
                  KxFileReader reader = readerOf("1 2");
                  CPoint p;
                  reader >> p;
              }),
              "Reader Error|Expecting ' ,', found '2'");
    EXPECT_EQ(thrown([] {
                  KxFileReader reader = readerOf("ab");
                  reader.skip("abc");
              }),
              "Reader Error|Expecting 'abc', encountered end of stream");
    EXPECT_EQ(thrown([] {
                  KxFileReader reader = readerOf("  x");
                  reader >> "  y";
              }),
              "Reader Error|Expecting '  y', found 'x'");
    // A comma with or without blanks before it is accepted.
    KxFileReader reader = readerOf("\t,x");
    EXPECT_EQ(reader.skip(" ,"), 2);
    EXPECT_EQ(reader.read(), 'x');
}

TEST(KxFileReaderSkip, UnterminatedStringEndsQuietly)
{
    KxFileReader reader = readerOf("\"never closed \\");
    KxString text;
    reader >> text;
    // The lone backslash at the end is dropped and no exception follows. A missing opening quote,
    // by contrast, does throw, as the last check shows.
    EXPECT_STREQ(text.c_str(), "never closed ");
    EXPECT_FALSE(reader.ready());
    EXPECT_EQ(thrown([] {
                  KxFileReader r = readerOf("   ");
                  KxString s;
                  r >> s;
              }),
              "Reader Error|Expecting ' \"', encountered end of stream");
}

TEST(KxFileReaderSeek, RestartsAtTheDifferingCharacter)
{
    struct Case
    {
        const char* stream;
        const char* text;
        bool found;
        int next; // next byte after the search, -1 at the end
    };
    const Case cases[] = {
        {"xx abcdef", "abc", true, 'd'},   // a prefix of a longer word
        {"aab", "ab", true, -1},           // restart without taking the differing 'a'
        {"ababc!", "abc", true, '!'},
        {"key   =  5", "key = ", true, '5'}, // white space matches any run
        {"no match here", "zz", false, -1},
        {"x  y", " y", true, -1},          // leading white space never stalls
        {"", "a", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        KxFileReader reader = readerOf(c.stream);
        // In "ababc!" the third character differs from 'c'. The search starts over with that same
        // 'a', so "abc" is still found. An unsuccessful search runs to the end, hence -1 as the
        // next byte.
        EXPECT_EQ(reader.seek(c.text), c.found);
        EXPECT_EQ(reader.read(), c.next);
    }
}

TEST(KxFileReaderLines, LinesEndsAndLongLines)
{
    KxFileReader reader = readerOf("one\r\ntwo\n\nlast");
    EXPECT_STREQ(reader.readLine().c_str(), "one");
    EXPECT_STREQ(reader.readLine().c_str(), "two");
    EXPECT_STREQ(reader.readLine().c_str(), "");
    // An empty line and the end of the stream both give "", so ready() is what tells them apart.
    EXPECT_TRUE(reader.ready());
    EXPECT_STREQ(reader.readLine().c_str(), "last");
    EXPECT_FALSE(reader.ready());
    EXPECT_STREQ(reader.readLine().c_str(), "");

    const std::string longLine(5000, 'q');
    KxFileReader longReader = readerOf(longLine + "\nnext\n");
    // One call returns at most 4095 characters; the other 905 come with the next call.
    EXPECT_EQ(longReader.readLine().length(), 4095u);
    EXPECT_EQ(longReader.readLine().length(), 5000u - 4095u);
    EXPECT_STREQ(longReader.readLine().c_str(), "next");

    KxFileReader exact = readerOf(std::string(4095, 'e') + "\nafter");
    EXPECT_EQ(exact.readLine().length(), 4095u);
    // For a line of exactly 4095 characters the line feed is consumed too, or an empty line would
    // appear here.
    EXPECT_STREQ(exact.readLine().c_str(), "after");
}

TEST(KxFileReaderLines, EmbeddedNulsAndByteReads)
{
    // The length is given because a plain C string would end at the NUL. The line takes the first
    // four bytes, leaving just 'z' for skip(1).
    const std::string text("a\0b\nz", 5);
    KxFileReader reader = readerOf(text);
    (void)reader.readLine(); // must not stop or overrun at the NUL
    EXPECT_EQ(reader.skip(1), 1);
    EXPECT_EQ(reader.read(), -1);

    KxFileReader bytes = readerOf("abcdef");
    // Zero-filled, so the three bytes stored from offset 2 are already terminated for the string
    // comparison.
    char buffer[8] = {};
    EXPECT_EQ(bytes.read(buffer, 2, 3), 3);
    EXPECT_STREQ(buffer + 2, "abc");
    // Asking for 8 bytes with 3 left gives a short count; only the following call, with nothing
    // left, reports -1.
    EXPECT_EQ(bytes.read(buffer, 0, 8), 3);
    EXPECT_EQ(bytes.read(buffer, 0, 8), -1);
}

} // namespace
