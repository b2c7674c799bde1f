/*
 * Feeds settings text, single pairs and archived data into KxProperties and compares the resulting
 * pairs in their stored order. parsed() turns a string into a property list and pairsOf() flattens
 * a list to text such as (a,1)(b,2), so order, duplicates and empty values show in one comparison.
 * Two archive tests write the version number, the count and the strings by hand, to confront
 * readObject() with a later version and with missing data.
 */
#include "foundation/KxProperties.h"
#include "io/KxFileReader.h"
#include "io/KxFileWriter.h"
#include "platform/core/CArchive.h"
#include "platform/core/CArchiveException.h"
#include "platform/core/CMemFile.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace {

KxProperties parsed(const std::string& text)
{
    KxFileReader reader(std::make_unique<std::istringstream>(text));
    return KxProperties(reader);
}

std::string pairsOf(const KxProperties& p)
{
    std::string text;
    for (int i = 0; i < p.getPropertyCount(); ++i)
        text += std::string("(") + p.getKey(i) + "," + p.getProperty(i) + ")";
    return text;
}

TEST(KxProperties, ReadsCommentsAndSplitsAtTheFirstEquals)
{
    KxFileReader reader(std::make_unique<std::istringstream>(
        "# settings\na = 1 // one\n\nb=2=3\r\n  // only a comment\n! later header\nnokey"));
    KxProperties p;
    EXPECT_TRUE(p.read(reader));
    // Of two header lines the last is kept. Text from a second equals sign on is dropped, so b=2=3
    // yields 2, and a line with no equals sign yields an empty value.
    EXPECT_STREQ(p.getHeaderText().c_str(), "! later header");
    EXPECT_EQ(pairsOf(p), "(a,1)(b,2)(nokey,)");

    const KxProperties first = parsed("# settings\na = 1 // c\n\nb=2=3\n");
    EXPECT_STREQ(first.getHeaderText().c_str(), "# settings");
    EXPECT_EQ(pairsOf(first), "(a,1)(b,2)");
}

TEST(KxProperties, WritesHeaderAndPairs)
{
    KxProperties p = parsed("# settings\na = 1\nb=2=3\n");
    p.setHeaderText("# settings");
    std::ostringstream out;
    KxFileWriter writer(out);
    p.write(writer);
    // write() puts its own # before the header, hence ## here; with no header a blank line takes
    // its place.
    EXPECT_EQ(out.str(), "## settings\na = 1\nb = 2\n");

    KxProperties bare;
    bare.addProperty("k", "v");
    std::ostringstream bareOut;
    KxFileWriter bareWriter(bareOut);
    bare.write(bareWriter);
    EXPECT_EQ(bareOut.str(), "\nk = v\n");

    // What was written reads back the same.
    EXPECT_EQ(pairsOf(parsed(out.str())), "(a,1)(b,2)");
}

TEST(KxProperties, LookupAndChanges)
{
    KxProperties p;
    p.addProperty("Width", "10");
    p.addProperty("height", "20");
    p.setProperty("missing", "x"); // absent: nothing happens
    p.addProperty("Width", "11");  // present: replaced in place
    EXPECT_EQ(pairsOf(p), "(Width,11)(height,20)");
    EXPECT_EQ(p.getKeyIndex("width"), -1); // exact case
    EXPECT_EQ(p.getKeyIndex(""), -1);
    EXPECT_EQ(p.getKeyIndex(nullptr), -1);
    EXPECT_STREQ(p.getProperty("height").c_str(), "20");
    EXPECT_STREQ(p.getProperty("none").c_str(), "");
    EXPECT_EQ(p.getKey(5), nullptr);

    p.setHeaderText("# mine");
    KxProperties other;
    other.setHeaderText("# theirs");
    other = p;
    EXPECT_EQ(pairsOf(other), pairsOf(p));
    EXPECT_STREQ(other.getHeaderText().c_str(), "# theirs"); // header not copied
}

TEST(KxProperties, ArchiveRoundTripAppends)
{
    KxProperties p;
    p.addProperty("a", "1");
    p.addProperty("b", std::string(300, 'v').c_str());
    CMemFile file;
    {
        // Leaving the scope closes the archive, which flushes its buffer to the file before the
        // file is rewound.
        CArchive out(&file, CArchive::store);
        p.writeObject(out);
    }
    file.SeekToBegin();
    KxProperties back;
    back.addProperty("old", "0");
    {
        CArchive in(&file, CArchive::load);
        back.readObject(in);
    }
    EXPECT_EQ(pairsOf(back), "(old,0)" + pairsOf(p));
}

TEST(KxProperties, ArchiveOfALaterVersionIsLeftUnread)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        out << int(2);
        out.WriteCount(1);
        out.WriteString("k");
    }
    file.SeekToBegin();
    KxProperties p;
    CArchive in(&file, CArchive::load);
    // Version 2 is newer than the reader accepts: it returns without an exception and adds
    // nothing, although a count and a key follow.
    p.readObject(in);
    EXPECT_EQ(p.getPropertyCount(), 0);
}

TEST(KxProperties, TruncatedArchiveAddsNothing)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        out << int(1);
        // Promises two entries but supplies a single string, so reading runs off the end and must
        // throw without adding an entry.
        out.WriteCount(2);
        out.WriteString("k1");
    }
    file.SeekToBegin();
    KxProperties p;
    CArchive in(&file, CArchive::load);
    try {
        p.readObject(in);
        ADD_FAILURE() << "no archive exception";
    } catch (CArchiveException* e) {
        // Archive exceptions are thrown as pointers, and the catcher has to release them with
        // Delete().
        e->Delete();
    }
    EXPECT_EQ(p.getPropertyCount(), 0);
}

} // namespace
