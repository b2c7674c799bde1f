/*
 * Checks the edge cases of CString: positions outside the text, searches without a result, edits
 * in place, formatting and the raw buffer. Each test works on its own strings, so their order is
 * free. Out-of-range arguments give clamped or empty results, and failed searches give -1.
 */
#include "platform/core/CString.h"
#include <gtest/gtest.h>

TEST(CString, SubstringsClampTheirArguments)
{
    const CString s("abcde");
    EXPECT_EQ(CString("cde"), s.Mid(2, 100));
    EXPECT_EQ(CString("abcde"), s.Mid(-3));
    EXPECT_EQ(CString(""), s.Mid(9));
    EXPECT_EQ(CString("ab"), s.Left(2));
    EXPECT_EQ(CString(""), s.Left(-1));
    EXPECT_EQ(CString("abcde"), s.Right(10));
    EXPECT_EQ('\0', s.GetAt(5));
    EXPECT_EQ('e', s[4u]);
}

TEST(CString, SearchesGiveMinusOneWhenNothingIsFound)
{
    const CString s("a,b,,c");
    EXPECT_EQ(1, s.Find(','));
    EXPECT_EQ(3, s.Find(',', 2));
    EXPECT_EQ(-1, s.Find(',', 99));
    EXPECT_EQ(-1, s.Find(',', -1));
    EXPECT_EQ(2, s.Find("b,"));
    EXPECT_EQ(-1, s.Find("x"));
    EXPECT_EQ(4, s.ReverseFind(','));
    EXPECT_EQ(-1, s.ReverseFind('x'));
    EXPECT_EQ(1, s.FindOneOf(",c"));
}

TEST(CString, EditingOperations)
{
    CString s("  Hello World \t\n");
    s.Trim();
    EXPECT_EQ(CString("Hello World"), s);
    EXPECT_EQ(2, s.Replace("o", "0"));
    EXPECT_EQ(CString("Hell0 W0rld"), s);
    // An empty search text counts as no match and leaves the string as it is.
    EXPECT_EQ(0, s.Replace("", "x"));
    EXPECT_EQ(1, s.Replace("Hell0", ""));
    s.MakeUpper();
    EXPECT_EQ(CString(" W0RLD"), s);
    s.TrimLeft().MakeLower();
    EXPECT_EQ(CString("w0rld"), s);
    CString stars("**x**");
    stars.TrimLeft('*');
    stars.TrimRight("*");
    EXPECT_EQ(CString("x"), stars);
    EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
    // The case-sensitive order follows the character codes, where 'A' (65) comes before 'a' (97).
    EXPECT_LT(CString("ABC").Compare("abc"), 0);
    EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE("y" != CString("x"));
    EXPECT_EQ(CString("ab"), CString("a") + 'b');
    EXPECT_EQ(CString(""), CString(static_cast<const char*>(nullptr)));
}

TEST(CString, FormatSizesItsBufferAndTakesTextOnlyAsArguments)
{
    CString s;
    s.Format("%d-%s", 42, "x");
    EXPECT_EQ(CString("42-x"), s);
    CString longText('q', 5000);
    s.Format("<%s>", longText.GetString());
    // 5000 characters plus the two brackets; the last one sits at index 5001.
    EXPECT_EQ(5002, s.GetLength());
    EXPECT_EQ('>', s[5001]);
    // Percent signs in an argument are copied as text, not read as format directives.
    const char* outside = "%s%n%x";
    s.Format("%s", outside);
    EXPECT_EQ(CString(outside), s);
    s.AppendFormat("%c", '!');
    EXPECT_EQ(CString("%s%n%x!"), s);
}

TEST(CString, BufferForCInterfaces)
{
    CString s;
    char* buffer = s.GetBuffer(16);
    std::snprintf(buffer, 16, "%s", "abc");
    // Without a length, the string is cut at the terminator: 3 characters of the 16 reserved.
    s.ReleaseBuffer();
    EXPECT_EQ(3, s.GetLength());
    EXPECT_EQ(CString("abc"), s);
}
