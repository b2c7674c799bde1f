/*
 * Checks the file classes in two groups: path arithmetic that works on strings, and operations on
 * a real directory. The second group runs on a fixture that makes a fresh temporary directory
 * before a test and deletes it afterwards, so tests may create, rename and lock files freely. The
 * helpers write and read files through the standard library rather than the classes under test, so
 * a fault in those classes cannot hide itself. Thrown exceptions and name lists are turned into
 * single strings that one comparison can check.
 */
#include "foundation/KxException.h"
#include "io/KxFile.h"
#include "io/KxFileInputStream.h"
#include "io/KxFileOutputStream.h"
#include "io/KxFileReader.h"
#include "io/KxFileWriter.h"
#include "io/KxFilenameFilter.h"
#include "platform/core/CStringArray.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class KxFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X characters in place, so it needs a writable string, and root
        // takes the finished name only after success. On failure ASSERT_NE leaves SetUp with root
        // still empty, and the test body is skipped.
        std::string pattern = (fs::temp_directory_path() / "kxfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    // Removing an entry needs write permission on its directory, not on the file, so a file that a
    // test made read-only is deleted too.
    void TearDown() override { fs::remove_all(root); }

    // Joins without any checks, so a name may hold subdirectories, doubled slashes or a trailing
    // slash.
    std::string at(const std::string& name) const { return root + "/" + name; }
    void touch(const std::string& name, const std::string& content = "x") const
    {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the next line of a test runs. An existing file is emptied first; a missing parent
        // directory makes the write fail silently.
        std::ofstream(at(name)) << content;
    }
    std::string contentOf(const std::string& name) const
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(at(name));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string root;
};

// Runs the call and returns "title|message" of the KxException it throws. Exceptions of other
// types pass through and fail the test.
template <class Call>
std::string thrown(Call call)
{
    try {
        call();
    } catch (KxException* e) {
        // The exception arrives by pointer and has to be released here, so its texts are copied
        // out before Delete.
        std::string text = std::string(e->getTitle().c_str()) + "|" + e->getMessage().c_str();
        e->Delete();
        return text;
    }
    // Matches no expected text, so a call that does not throw fails the comparison with a readable
    // result.
    return "<nothing thrown>";
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the names.
std::string joined(const CStringArray& names)
{
    std::string text;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        text += (i ? "," : "") + names.GetAt(i).str();
    return text;
}

TEST(KxFilePaths, ValidNamesAndPaths)
{
    EXPECT_TRUE(KxFile::isValidName("report.txt"));
    // A colon is refused in a name, although the drive prefix of a path may hold one.
    EXPECT_FALSE(KxFile::isValidName("c:report"));
    EXPECT_TRUE(KxFile::isValidPath("c:/data/report"));
    EXPECT_FALSE(KxFile::isValidName(""));
    EXPECT_FALSE(KxFile::isValidName(nullptr));
    // The byte 0xE9 lies outside ASCII.
    EXPECT_FALSE(KxFile::isValidName("caf\xe9"));
    EXPECT_FALSE(KxFile::isValidPath("a/b?"));
    EXPECT_FALSE(KxFile::isValidName("a/b"));
    EXPECT_TRUE(KxFile::isAbsolutePath("/usr/lib"));
    // A leading backslash is enough; no drive letter is needed.
    EXPECT_TRUE(KxFile::isAbsolutePath("\\data"));
    EXPECT_TRUE(KxFile::isAbsolutePath("c:\\data"));
    EXPECT_FALSE(KxFile::isAbsolutePath("data/x"));
}

TEST(KxFilePaths, ParentAndName)
{
    struct Case
    {
        const char* path;
        const char* parent;
        const char* name;
    };
    // The split is at the last separator of either kind, and separators inside the parent stay as
    // written. For "/top" the parent is empty, just as for a bare name, so the parent alone does
    // not tell the two apart.
    const Case cases[] = {
        {"main.txt", "", "main.txt"},
        {"c:\\data/cfg\\main.txt", "c:\\data/cfg", "main.txt"},
        {"/data\\cfg/main.txt", "/data\\cfg", "main.txt"},
        {"/top", "", "top"},
        {"dir/", "dir", ""},
    };
    for (const Case& c : cases) {
        const KxFile file(c.path);
        EXPECT_STREQ(file.getParent().c_str(), c.parent) << c.path;
        EXPECT_STREQ(file.getName().c_str(), c.name) << c.path;
        EXPECT_STREQ(file.getShortPath().c_str(), c.path);
    }
    EXPECT_STREQ(KxFile("").getPath().c_str(), KxFile::getDirectory().c_str());
}

TEST(KxFilePaths, RelativeAndAbsoluteConversions)
{
    struct Case
    {
        const char* base;
        const char* absolute;
        const char* relative;
    };
    // The last part of the base is a file, so only its directories count. From /data/cfg to
    // /other/b.txt nothing is shared: two levels up give "../..", then "other/b.txt" follows.
    // Mixed and doubled separators in the base do not change the number of levels.
    const Case cases[] = {
        {"c:\\data\\cfg\\main.txt", "c:\\data\\img\\a.bmp", "../img/a.bmp"},
        {"c:/data/cfg/main.txt", "c:/data/img/a.bmp", "../img/a.bmp"},
        {"/data/cfg/main.txt", "/data/img/a.bmp", "../img/a.bmp"},
        {"/data/cfg/main.txt", "/data/cfg/b.txt", "b.txt"},
        {"/data/cfg/main.txt", "/data/cfg/sub/deep/b.txt", "sub/deep/b.txt"},
        {"/data/cfg/main.txt", "/other/b.txt", "../../other/b.txt"},
        {"/data//cfg\\main.txt", "/data/cfg/x/y.txt", "x/y.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absolute);
        const KxFile base(c.base);
        EXPECT_STREQ(base.toRelative(c.absolute).c_str(), c.relative);
        // toAbsolute answers with forward slashes even for a base written with backslashes, so the
        // expected path is converted before the round trip is compared.
        std::string expected(c.absolute);
        for (char& ch : expected)
            ch = ch == '\\' ? '/' : ch;
        EXPECT_STREQ(base.toAbsolute(c.relative).c_str(), expected.c_str());
    }
    const KxFile base("/data/cfg/main.txt");
    EXPECT_STREQ(base.toRelative("rel/x.txt").c_str(), "rel/x.txt");       // not absolute: unchanged
    EXPECT_STREQ(base.toAbsolute("/abs/x.txt").c_str(), "/abs/x.txt");     // absolute: unchanged
    EXPECT_STREQ(base.toAbsolute("../../../../x.txt").c_str(), "/x.txt");  // cannot climb past the root
    EXPECT_STREQ(KxFile("main.txt").toAbsolute("a.bmp").c_str(), "a.bmp"); // bare base: no directory
}

TEST(KxFilePaths, ListingPatterns)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool match;
    };
    // Two patterns differ from plain wildcard matching: "*.*" also takes names without a dot, such
    // as README, and "*." takes only names without one. An empty pattern takes everything. Case
    // counts, and the pattern must cover the whole name, so "*.txt" refuses a.txt.bak.
    const Case cases[] = {
        {"README", "*.*", true},   {"a.txt", "*.*", true},      {"a.txt", "*.txt", true},
        {"a.TXT", "*.txt", false}, {"a.txt.bak", "*.txt", false}, {"abc", "a?c", true},
        {"ac", "a?c", false},      {"abc", "a*.*", true},       {"abc", "*.", true},
        {"a.c", "*.", false},      {"x", "", true},             {"aXbXc", "a*b*c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KxFile::matchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(KxFileTest, QueriesOnRealFiles)
{
    touch("data.txt", "12345");
    const KxFile file(at("data.txt").c_str());
    EXPECT_TRUE(file.isFile());
    EXPECT_FALSE(file.isDirectory());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.length(), 5);
    // A loose lower bound, since the exact time is not known; it still rules out zero and the -1
    // that marks failure.
    EXPECT_GT(file.lastModified(), 1000000000L);
    EXPECT_TRUE(file.canWrite());
    ::chmod(at("data.txt").c_str(), 0444);
    // For root, the system's access check grants writing whatever the mode, so canWrite has to
    // take the permission bits into account.
    EXPECT_FALSE(file.canWrite()); // read-only even for a privileged user
    EXPECT_TRUE(KxFile(root.c_str()).isDirectory());

    const KxFile missing(at("missing").c_str());
    EXPECT_FALSE(missing.exists());
    // -1 keeps a missing file apart from an empty one, whose length is 0.
    EXPECT_EQ(missing.length(), -1);
    EXPECT_EQ(missing.lastModified(), -1);
    EXPECT_FALSE(missing.canWrite());

    std::string backslashed = at("data.txt");
    // Only the last separator changes, so the path mixes both kinds. To a POSIX system a backslash
    // is an ordinary character in a name, so KxFile has to convert it before asking.
    backslashed.replace(backslashed.rfind('/'), 1, "\\");
    EXPECT_TRUE(KxFile(backslashed.c_str()).isFile()); // both separators accepted
}

TEST_F(KxFileTest, CreateRenameAndRemove)
{
    KxFile deep(at("one/two/three").c_str());
    EXPECT_TRUE(deep.mkdirs());
    EXPECT_TRUE(deep.isDirectory());
    EXPECT_FALSE(deep.mkdirs()); // exists already
    EXPECT_FALSE(deep.mkdir());
    // Trailing and doubled separators add no level of their own.
    EXPECT_TRUE(KxFile(at("four/five/").c_str()).mkdirs());
    EXPECT_TRUE(KxFile(at("four/five").c_str()).isDirectory());
    EXPECT_TRUE(KxFile(at("six//seven").c_str()).mkdirs());
    EXPECT_TRUE(KxFile(at("six/seven").c_str()).isDirectory());

    touch("a.txt", "A");
    touch("b.txt", "B");
    KxFile a(at("a.txt").c_str());
    // The POSIX rename call would silently replace b.txt, so the existing target has to be
    // detected beforehand.
    EXPECT_FALSE(a.renameTo(KxFile(at("b.txt").c_str())));
    EXPECT_EQ(contentOf("a.txt"), "A"); // both files left alone
    EXPECT_EQ(contentOf("b.txt"), "B");
    EXPECT_STREQ(a.getPath().c_str(), at("a.txt").c_str());
    EXPECT_TRUE(a.renameTo(KxFile(at("c.txt").c_str())));
    // A successful rename also moves the object to the new path; that is why a.remove() below
    // deletes c.txt.
    EXPECT_STREQ(a.getPath().c_str(), at("c.txt").c_str());
    EXPECT_FALSE(KxFile(at("a.txt").c_str()).exists());
    EXPECT_FALSE(KxFile(at("missing").c_str()).renameTo(KxFile(at("d.txt").c_str())));

    EXPECT_FALSE(KxFile(at("one").c_str()).remove()); // not empty
    // Removes only the last level, "three"; its parents stay.
    EXPECT_TRUE(deep.remove());
    EXPECT_TRUE(a.remove());
    EXPECT_FALSE(a.remove());
}

TEST_F(KxFileTest, ListingADirectory)
{
    touch("b.txt");
    touch("a.txt");
    touch("README");
    touch("Upper.TXT");
    KxFile(at("sub").c_str()).mkdir();
    // The directory has to exist by now, or touch would write nothing.
    touch("sub/inner.txt");

    CStringArray all;
    EXPECT_TRUE(KxFile(root.c_str()).list(all));
    // Sorted by byte value, so capitals come before small letters. Subdirectories are listed, but
    // their contents are not.
    EXPECT_EQ(joined(all), "README,Upper.TXT,a.txt,b.txt,sub");

    CStringArray texts;
    EXPECT_TRUE(KxFile(root.c_str()).list(texts, "*.txt"));
    EXPECT_EQ(joined(texts), "a.txt,b.txt");

    CStringArray inner;
    // The directory part of the pattern is looked up below the listed directory and does not
    // appear in the results.
    EXPECT_TRUE(KxFile(root.c_str()).list(inner, "sub/*.txt"));
    EXPECT_EQ(joined(inner), "inner.txt");

    struct NoDot : KxFilenameFilter
    {
        bool accept(const char* name) override { return std::string(name).find('.') == std::string::npos; }
    } noDot;
    CStringArray filtered;
    EXPECT_TRUE(KxFile(root.c_str()).list(filtered, &noDot));
    EXPECT_EQ(joined(filtered), "README,sub");

    CStringArray none;
    EXPECT_FALSE(KxFile(at("a.txt").c_str()).list(none));
    // The cast picks the filter overload, as a bare nullptr would fit the pattern pointer too. A
    // null filter accepts every entry.
    EXPECT_TRUE(KxFile(root.c_str()).list(none, static_cast<KxFilenameFilter*>(nullptr)));
    // The root has five entries, so the failed listing of a.txt adds nothing to the count.
    EXPECT_EQ(none.GetSize(), 5);
}

TEST_F(KxFileTest, StreamsOpenOrThrow)
{
    const std::string missing = at("missing.txt");
    EXPECT_EQ(thrown([&] { KxFileReader reader{KxFile(missing.c_str())}; }),
              "File Reader Error|Input file '" + missing + "' does not exist");
    EXPECT_EQ(thrown([&] { KxFileInputStream in{KxFile(missing.c_str())}; }),
              "Input Stream Error|File '" + missing + "' does not exist");
    // A writer creates a file that is missing, so opening fails here only because the parent
    // directory does not exist.
    const std::string inMissingDir = at("no/such/dir.txt");
    EXPECT_EQ(thrown([&] { KxFileWriter writer{KxFile(inMissingDir.c_str())}; }),
              "File Writer Error|Unable to open file '" + inMissingDir + "'");
    EXPECT_EQ(thrown([&] { KxFileOutputStream out{KxFile(inMissingDir.c_str())}; }),
              "Output Stream Error|Unable to open file '" + inMissingDir + "'");
    KxFile(at("dir").c_str()).mkdir();
    // On some systems a directory can be opened for reading, so the reader has to refuse it by
    // itself.
    EXPECT_EQ(thrown([&] { KxFileReader reader{KxFile(at("dir").c_str())}; }),
              "File Reader Error|Input file '" + at("dir") + "' does not exist");
}

TEST_F(KxFileTest, FileStreamsWriteAndReadBack)
{
    {
        // The block ends the writer's life, which closes the file before the next writer opens it.
        KxFileWriter writer(KxFile(at("tokens.txt").c_str()));
        writer << "first line\n";
        writer.put("q\"uote");
        writer << ' ' << 2.5 << '\n';
        writer.writeLine("tail");
    }
    {
        KxFileWriter again(KxFile(at("tokens.txt").c_str())); // empties the file
        again.writeLine("fresh");
        again << KxString("v") << ' ' << 7;
        again.close();
        // Writing after close neither throws nor reopens the file; the reads below find no trace
        // of this line.
        again.writeLine("dropped after close");
    }
    KxFileReader reader(KxFile(at("tokens.txt").c_str()));
    EXPECT_STREQ(reader.readLine().c_str(), "fresh");
    KxString text;
    int number = 0;
    reader >> text >> number;
    EXPECT_STREQ(text.c_str(), "v");
    EXPECT_EQ(number, 7);
    // Nothing follows the 7, and reading a line at the end gives an empty string instead of an
    // error.
    EXPECT_STREQ(reader.readLine().c_str(), "");
    EXPECT_FALSE(reader.ready());

    {
        KxFileOutputStream out(KxFile(at("bytes.bin").c_str()));
        // Writes the four characters without the terminator; the zero byte that follows comes from
        // its own call.
        out.write("a\r\nb", 0, 4);
        out.write(0);
        out.write(0xFF);
    }
    KxFileInputStream in(KxFile(at("bytes.bin").c_str()));
    // 0xFF has to come back as 255: read as a signed char it would be -1 and look like the end of
    // the file.
    const int expected[] = {'a', '\r', '\n', 'b', 0, 0xFF, -1};
    for (int byte : expected)
        EXPECT_EQ(in.read(), byte);
}

} // namespace
