/*
 * Covers the KxString text class: splitting into tokens, trimming and line ends, searching,
 * comparing, formatting, and how its buffer grows, is shared and is adopted. Tables of cases drive
 * the splitting and several editing tests, with a trace to identify the failing case. Case
 * sensitivity, growth increment and maximum size are static members, so tests that change them use
 * a fixture that puts them back. Searches report a miss with NULL_INDEX, and indexing outside the
 * text lands on one shared dummy character.
 */
#include "foundation/KxString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned npos = KxString::NULL_INDEX;

// Restores the class-wide settings a test changes.
class KxStringSettings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // These settings are shared by the whole process; left changed, they would alter the
        // comparisons and capacities seen by tests that run later.
        KxString::bCaseSensitive = false;
        KxString::iIncrement = 256;
        KxString::iMaxSize = 65535;
    }
};

struct TokenCase
{
    const char* text;
    // Counts from 0. A negative number or one past the last token gives an empty string, the same
    // answer as for an empty field.
    int n;
    const char* expected;
};

TEST(KxStringToken, SingleCharacterSeparatorKeepsEmptyFields)
{
    const TokenCase cases[] = {
        {"a,,c", 0, "a"},  {"a,,c", 1, ""},  {"a,,c", 2, "c"}, {"a,,c", 3, ""},
        {",x", 0, ""},     {",x", 1, "x"},   {"x,", 1, ""},    {"x,", 2, ""},
        {"plain", 0, "plain"}, {"plain", 1, ""}, {"", 0, ""},  {"a,b", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        EXPECT_STREQ(KxString(c.text).token(c.n, ',').c_str(), c.expected);
    }
}

TEST(KxStringToken, BlankRunsProduceNoEmptyFields)
{
    const TokenCase cases[] = {
        {"  first  second\t\tthird\n", 0, "first"},
        {"  first  second\t\tthird\n", 1, "second"},
        {"  first  second\t\tthird\n", 2, "third"},
        {"  first  second\t\tthird\n", 3, ""},
        {" \t\n", 0, ""},
        {"one", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n));
        EXPECT_STREQ(KxString(c.text).token(c.n, KxString::szDelim).c_str(), c.expected);
        EXPECT_STREQ(KxString(c.text).token(c.n).c_str(), c.expected);
    }
    // A separator passed as a string skips runs: ;; counts as one break, so token 1 is b, where
    // the single-character form would give an empty field.
    EXPECT_STREQ(KxString("a;;b;").token(1, ";").c_str(), "b");
}

TEST(KxStringToken, BracketGroupsKeepNestedBrackets)
{
    // Brackets are counted by depth. In f(a(b)c)d(e) the group opened at depth 0 ends when the
    // depth returns to 0, so the inner pair stays in the text and a(b)c is group 0.
    const TokenCase cases[] = {
        {"f(a(b)c)d(e)", 0, "a(b)c"},
        {"f(a(b)c)d(e)", 1, "e"},
        {"f(a(b)c)d(e)", 2, ""},
        {"f(a(b)c)d(e", 1, ""},      // the second group is never closed
        {"x)(y)", 0, "y"},           // a close at depth 0 is plain text
        {"()", 0, ""},
        {"(a)", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        EXPECT_STREQ(KxString(c.text).token(c.n, '(', ')').c_str(), c.expected);
    }
}

TEST(KxStringEdit, TrimDropsSpaceControlAndHighBytes)
{
    // Trimming works on both ends and leaves inner characters alone: mid dle keeps its blank. The
    // exclamation mark, the first printable character after the blank, is kept.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  word  ", "word"},
        {"\t\r\n mid dle \x01", "mid dle"},
        {"\xA0\xFFvalue\x80\xE9", "value"},
        {"!x!", "!x!"},
        {" \x90 ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_STREQ(KxString(c.text).trim().c_str(), c.expected);
    }
}

TEST(KxStringEdit, LineEndConversions)
{
    const struct
    {
        const char* text;
        const char* dos;
        const char* unix;
    } cases[] = {
        {"a\nb", "a\r\nb", "a\nb"},
        {"a\r\nb", "a\r\r\nb", "a\nb"},
        {"lone\rcr", "lone\rcr", "lone\rcr"},
        {"end\r", "end\r", "end\r"},
        {"\n\n", "\r\n\r\n", "\n\n"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(KxString(c.text).toDos().c_str(), c.dos);
        EXPECT_STREQ(KxString(c.text).toUnix().c_str(), c.unix);
    }
    EXPECT_STREQ(KxString("x\ny").toDos().toDos().c_str(), "x\r\r\ny");
    EXPECT_STREQ(KxString("x\r\r\ny").toUnix().c_str(), "x\r\ny");
}

TEST(KxStringQuery, SubstringClampsToTheEnd)
{
    const KxString five("abcde");
    // A count that reaches past the end is cut to what is left, and npos as the count means the
    // rest; a start at or beyond the end gives an empty string.
    const struct
    {
        unsigned start;
        unsigned n;
        const char* expected;
    } cases[] = {
        {2, 100, "cde"}, {2, npos, "cde"}, {0, 2, "ab"}, {4, 1, "e"},
        {5, 1, ""},      {99, npos, ""},   {1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.n));
        EXPECT_STREQ(five.substring(c.start, c.n).c_str(), c.expected);
        EXPECT_STREQ(five(c.start, c.n).c_str(), c.expected);
    }
}

TEST(KxStringQuery, CharacterSearches)
{
    const KxString s("xaxbx");
    EXPECT_EQ(s.indexOf('x', 0), 0u);
    EXPECT_EQ(s.indexOf('x', 1), 2u);
    EXPECT_EQ(s.indexOf('x', 5), npos);
    EXPECT_EQ(s.indexOf('q', 0), npos);
    EXPECT_EQ(s.NthChar('x', 0), s.indexOf('x', 0));
    // Occurrences count from 0: x stands at 0, 2 and 4, so number 2 is at 4 and number 3 does not
    // exist.
    EXPECT_EQ(s.NthChar('x', 2), 4u);
    EXPECT_EQ(s.NthChar('x', 3), npos);
    EXPECT_EQ(s.enumerate('x'), 3u);
    // The second argument is the lowest index that may match, not the place where a backward
    // search begins; that is why b at 1 is not found from 3 below.
    EXPECT_EQ(s.lastIndexOf('x', 0), 4u);
    EXPECT_EQ(s.lastIndexOf('a', 1), 1u);
    EXPECT_EQ(s.lastIndexOf('x', 5), npos);

    const KxString single("abcdef");
    EXPECT_EQ(single.lastIndexOf('b', 3), npos) << "only occurrence lies before 'from'";

    const KxString set("+-");
    const KxString expr("12+34-5");
    EXPECT_EQ(expr.findCharOf(set, 0), 2u);
    EXPECT_EQ(expr.findCharOf(set, 3), 5u);
    EXPECT_EQ(expr.findCharOf(set, 6), npos);
    EXPECT_EQ(KxString("++a").findCharNotOf(set, 0), 2u);
    EXPECT_EQ(expr.lastIndexOf(set, 0), 5u);
    EXPECT_EQ(expr.lastIndexOf(set, 6), npos);
    EXPECT_EQ(KxString("a+-").lastIndexNotOf(set, 0), 0u);
    EXPECT_EQ(KxString("+-").lastIndexNotOf(set, 0), npos);
}

TEST_F(KxStringSettings, SubstringAndPrefixSearchesIgnoreCaseAlways)
{
    KxString::bCaseSensitive = true;
    const KxString s("Channel.Voltage");
    EXPECT_EQ(s.indexOf(KxString("VOLT")), 8u);
    EXPECT_EQ(s.indexOf(KxString("")), 0u);
    EXPECT_EQ(s.indexOf(KxString("Channel.Voltage.X")), npos);
    EXPECT_EQ(s.indexOf(KxString("amp")), npos);
    EXPECT_TRUE(s.startsWith("CHAN"));
    EXPECT_TRUE(s.startsWith("volt", 8));
    EXPECT_TRUE(s.startsWith("", 0));
    EXPECT_FALSE(s.startsWith("x", 99));
    EXPECT_FALSE(s.startsWith(nullptr));
    EXPECT_FALSE(s.startsWith("Channel.Voltage!"));
    EXPECT_TRUE(s.endsWith("AGE"));
    EXPECT_TRUE(s.endsWith("channel.voltage"));
    EXPECT_FALSE(s.endsWith("xChannel.Voltage"));
    EXPECT_FALSE(s.endsWith(nullptr));
}

TEST_F(KxStringSettings, ComparisonsIgnoreCaseUnlessSwitchedOn)
{
    const KxString upper("ABC");
    EXPECT_EQ(upper.compareTo("abc"), 0);
    EXPECT_TRUE(upper == "abc");
    EXPECT_TRUE("abc" == upper);
    EXPECT_FALSE("abc" != upper);
    EXPECT_TRUE(upper == KxString("aBc"));
    EXPECT_LT(KxString("abc").compareTo("ABD"), 0);
    EXPECT_TRUE(KxString("b") > "A");
    EXPECT_TRUE("A" < KxString("b"));

    KxString::bCaseSensitive = true;
    EXPECT_NE(upper.compareTo("abc"), 0);
    EXPECT_TRUE(upper != "abc");
    // Upper-case letters have smaller codes than lower-case ones (A is 65, a is 97), so ABC now
    // sorts first.
    EXPECT_TRUE(upper < "abc");

    EXPECT_EQ(KxString().compareTo(nullptr), 0);
    // Null equals an empty string, yet this non-empty string compared with null reports -1, not a
    // positive number.
    EXPECT_EQ(upper.compareTo(nullptr), -1);
}

TEST(KxStringFormat, LongOutputIsCutAt1023Characters)
{
    const std::string wide(2000, 'w');
    KxString s;
    s.format("%s", wide.c_str());
    EXPECT_EQ(s.length(), 1023u);
    EXPECT_EQ(std::string(s.c_str()), wide.substr(0, 1023));

    s.format("%2000d", 7);
    EXPECT_EQ(s.length(), 1023u);

    // Outside text is an argument, so its directives stay text.
    s.format("%s=%d", "%n%s%x", 5);
    EXPECT_STREQ(s.c_str(), "%n%s%x=5");

    // The string's own text may be an argument.
    s = "abc";
    // The argument points into the buffer that format() is about to replace, so the result has to
    // be complete before the old text goes.
    s.format("[%s]", s.c_str());
    EXPECT_STREQ(s.c_str(), "[abc]");
}

TEST_F(KxStringSettings, StorageGrowthAndSharing)
{
    KxString a, b;
    EXPECT_EQ(a.c_str(), b.c_str()) << "empty strings share one buffer";
    EXPECT_EQ(a.capacity(), 0u);

    KxString grown;
    grown.append("x");
    EXPECT_EQ(grown.capacity(), 256u);
    // The first append reserved 256 characters; x plus 256 times y makes 257, which forces one
    // more step of 256.
    for (int i = 0; i < 256; ++i)
        grown += 'y';
    EXPECT_EQ(grown.length(), 257u);
    EXPECT_EQ(grown.capacity(), 512u);

    grown = "fits";
    EXPECT_EQ(grown.capacity(), 4u) << "assignment fits the buffer exactly";
    grown = "";
    EXPECT_EQ(grown.c_str(), a.c_str());

    KxString::iIncrement = 1;  // below the floor of 16
    KxString small;
    small.append("q");
    EXPECT_EQ(small.capacity(), 16u);

    KxString cut("abcdef");
    cut.setSize(3);
    EXPECT_STREQ(cut.c_str(), "abc");
    cut.setSize(0);
    EXPECT_EQ(cut.c_str(), a.c_str());

    // The setter raises 100 to its minimum of 256, replacing the 1 written directly above; 70000
    // is likewise lowered to 65535.
    KxString::setIncrement(100);
    EXPECT_EQ(KxString::getIncrement(), 256u);
    KxString::setIncrement(1000);
    EXPECT_EQ(KxString::getIncrement(), 1000u);
    KxString::setMaxSize(70000);
    EXPECT_EQ(KxString::getMaxSize(), 65535u);
    KxString::setMaxSize(10);
    EXPECT_EQ(KxString::getMaxSize(), 10u);
}

TEST(KxStringEdit, AppendAndAssignFromOwnText)
{
    KxString s("abc");
    s += s;
    EXPECT_STREQ(s.c_str(), "abcabc");
    // The source lies inside the string's own buffer: from index 4, abcabc reads bc. Growth may
    // move that buffer, so the source must stay readable until the copy is done.
    s.append(s.c_str() + 4);
    EXPECT_STREQ(s.c_str(), "abcabcbc");
    s = s.c_str() + 5;
    EXPECT_STREQ(s.c_str(), "cbc");
    s = s.c_str();
    EXPECT_STREQ(s.c_str(), "cbc");
    s += '\0';
    s.append(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.length(), 3u);

    const KxString base("ab");
    const KxString joined = base + "cd" + 'e' + KxString("f");
    EXPECT_STREQ(joined.c_str(), "abcdef");
    EXPECT_STREQ(base.concat(base).c_str(), "abab");
    KxString grown(base);
    grown.append(grown).append(base);
    EXPECT_STREQ(grown.c_str(), "ababab");
    EXPECT_STREQ(base.c_str(), "ab");
    EXPECT_STREQ(("<" + base).c_str(), "<ab");
    EXPECT_STREQ(('<' + base).c_str(), "<ab");
}

TEST(KxStringEdit, ConstructionForms)
{
    EXPECT_STREQ(KxString("waveform", 4, 3).c_str(), "for");
    EXPECT_TRUE(KxString("waveform", 2, 0).isEmpty());
    EXPECT_STREQ(KxString("ab", 0, 10).c_str(), "ab") << "stops at the source's end";
    EXPECT_TRUE(KxString(static_cast<const char*>(nullptr)).isEmpty());

    char* heap = static_cast<char*>(std::malloc(8));
    std::memcpy(heap, "adoptXYZ", 8);
    // The string takes over the malloc() buffer without copying, so the test must not free it. The
    // length 5 also sets the end: X at index 5 gives way to the terminator.
    KxString adopted(5, heap);
    EXPECT_EQ(adopted.c_str(), heap);
    EXPECT_STREQ(adopted.c_str(), "adopt");
    adopted += " more text that moves the buffer";
    EXPECT_STREQ(adopted.c_str(), "adopt more text that moves the buffer");

    char* other = static_cast<char*>(std::malloc(4));
    KxString negative(-3, other);
    EXPECT_TRUE(negative.isEmpty());
    EXPECT_TRUE(KxString(4, nullptr).isEmpty());
}

TEST(KxStringEdit, CaseMappingAndReplacement)
{
    KxString s("Volt-Amp\xC4");
    // These calls change s itself, so the expected texts build on one another. Byte C4 lies
    // outside ASCII and keeps its value in both mappings.
    EXPECT_STREQ(s.toUpperCase().c_str(), "VOLT-AMP\xC4");
    EXPECT_STREQ(s.toLowerCase().c_str(), "volt-amp\xC4");
    EXPECT_STREQ(s.replace('-', '_').c_str(), "volt_amp\xC4");
    EXPECT_STREQ(s.replace('a', '\0').c_str(), "volt_amp\xC4");
    // The first argument is a set of characters: v and t are both replaced where they stand,
    // although vt does not occur.
    EXPECT_STREQ(s.replace("vt", '*').c_str(), "*ol*_amp\xC4");
    EXPECT_STREQ(s.replace("", '#').c_str(), "*ol*_amp\xC4");
    EXPECT_STREQ(s.replace(static_cast<const char*>(nullptr), '#').c_str(), "*ol*_amp\xC4");
    EXPECT_STREQ(s.replace(KxString("*_"), '.').c_str(), ".ol..amp\xC4");
    EXPECT_TRUE(KxString("abc123").isAlphaNumeric());
    EXPECT_TRUE(KxString().isAlphaNumeric());
    EXPECT_FALSE(KxString("abc 1").isAlphaNumeric());
}

TEST(KxStringQuery, OutOfRangeIndexingUsesTheDummyCharacter)
{
    KxString s("ab");
    EXPECT_EQ(s[1], 'b');
    char& outside = s[2];
    EXPECT_EQ(&outside, &KxString::chDummy);
    EXPECT_EQ(&s.charAt(npos), &KxString::chDummy);
    outside = 'z';
    EXPECT_EQ(KxString()[0], 'z') << "a write to the dummy shows in the next out-of-range read";
    EXPECT_STREQ(s.c_str(), "ab");
    // The dummy is shared by the whole class; without this reset, later out-of-range reads would
    // return z.
    KxString::chDummy = 0;
}

TEST(KxStringQuery, CountsLiveStrings)
{
    // Other strings may already be alive, so the test measures the difference. The moved-from b
    // still counts until it is destroyed, which makes four live objects.
    const unsigned before = KxString::iCount;
    {
        KxString a("x");
        KxString b(a);
        KxString c(std::move(b));
        KxString d = a + "y";
        EXPECT_EQ(KxString::iCount, before + 4);
    }
    EXPECT_EQ(KxString::iCount, before);
}

} // namespace
