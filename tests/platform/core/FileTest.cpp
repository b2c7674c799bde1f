/*
 * Checks files on disk and in memory, and the archives on top of them. Disk tests run in a fresh
 * directory that is removed afterwards, so they share no files. Failures come in two forms: Open
 * returns false and fills the error object passed to it, while constructors and other operations
 * throw a CFileException pointer, which fileErrorCause turns into a cause code for comparison.
 */
#include "platform/core/CArchive.h"
#include "platform/core/CFileException.h"
#include "platform/core/CMemFile.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
class TempDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a literal.
        char pattern[] = "/tmp/wavemill-file-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string path(const char* name) const { return dir + "/" + name; }
    std::string dir;
};

// Runs `action` and returns the cause of the CFileException it throws, or `none` if it throws
// nothing. Other exceptions pass through. The message is copied out before Delete, which ends the
// life of the exception.
template <class Action>
int fileErrorCause(Action action, CString* message = nullptr)
{
    try {
        action();
    } catch (CFileException* error) {
        int cause = error->m_cause;
        if (message)
            *message = error->GetMessageText();
        error->Delete();
        return cause;
    }
    return CFileException::none;
}
} // namespace

using CFileTest = TempDir;

TEST_F(CFileTest, WriteSeekReadAndLength)
{
    CFile file;
    ASSERT_TRUE(file.Open(path("data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("hello world", 11);
    EXPECT_EQ(11u, file.GetLength());
    // 11 - 5 = 6, the start of "world".
    EXPECT_EQ(6u, file.Seek(-5, CFile::end));
    char buffer[16] = {};
    // Reading at most 15 bytes into a zero-filled buffer of 16 leaves a terminator for the string
    // comparison.
    EXPECT_EQ(5u, file.Read(buffer, 15));
    EXPECT_STREQ("world", buffer);
    EXPECT_EQ(0u, file.Read(buffer, 4));
    file.SetLength(5);
    EXPECT_EQ(5u, file.GetLength());
    EXPECT_EQ(CString("data.bin"), file.GetFileName());
    EXPECT_EQ(CString(path("data.bin").c_str()), file.GetFilePath());
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    CFile::Rename(path("data.bin").c_str(), path("moved.bin").c_str());
    CFile again(path("moved.bin").c_str(), CFile::modeRead);
    EXPECT_EQ(5u, again.GetLength());
    again.Close();
    CFile::Remove(path("moved.bin").c_str());
    EXPECT_EQ(CFileException::fileNotFound,
              fileErrorCause([&] { CFile::Remove(path("moved.bin").c_str()); }));
}

TEST_F(CFileTest, FailuresReportCauseAndName)
{
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(path("missing.bin").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_NE(-1, error.GetMessageText().Find("missing.bin"));
    // A directory opened as a file counts as accessDenied, and an empty name as badPath.
    EXPECT_FALSE(file.Open(dir.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::accessDenied, error.m_cause);
    EXPECT_FALSE(file.Open("", CFile::modeRead, &error));
    EXPECT_EQ(CFileException::badPath, error.m_cause);

    CString message;
    EXPECT_EQ(CFileException::fileNotFound,
              fileErrorCause([&] { CFile opened(path("nope").c_str(), CFile::modeRead); }, &message));
    EXPECT_EQ(0, message.Find("File Error: "));
    EXPECT_NE(-1, message.Find("nope"));

    // Here a parent directory is missing, which gives badPath; a missing file in an existing
    // directory gives fileNotFound.
    EXPECT_EQ(CFileException::badPath,
              fileErrorCause([&] { CFile opened(path("no/such/dir").c_str(), CFile::modeCreate | CFile::modeWrite); }));
    CFile closed;
    char byte;
    EXPECT_EQ(CFileException::invalidFile, fileErrorCause([&] { closed.Read(&byte, 1); }));
    CFile writable(path("w.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(CFileException::invalidFile, fileErrorCause([&] { writable.Read(&byte, 1); }));
    EXPECT_EQ(CFileException::badSeek, fileErrorCause([&] { writable.Seek(-1, CFile::begin); }));
    EXPECT_EQ(CFileException::badSeek, fileErrorCause([&] { writable.Seek(0, 7); }));
}

TEST_F(CFileTest, ModeNoTruncateKeepsContents)
{
    {
        CFile file(path("keep.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write("abc", 3);
    }
    // modeCreate empties an existing file unless modeNoTruncate is set, so the order matters:
    // `kept` must see the 3 bytes before `truncated` drops them.
    CFile kept(path("keep.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(3u, kept.GetLength());
    CFile truncated(path("keep.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(0u, truncated.GetLength());
}

TEST_F(CFileTest, ArchiveOnADiskFileNamesItInErrors)
{
    {
        CFile file(path("a.wmd").c_str(), CFile::modeCreate | CFile::modeWrite);
        // The archive is declared after the file, so it is destroyed first and can still flush
        // into an open file.
        CArchive ar(&file, CArchive::store);
        ar << CString("text") << 1.25;
    } // the destructor flushes
    CFile file(path("a.wmd").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CString text;
    double value = 0;
    ar >> text >> value;
    EXPECT_EQ(CString("text"), text);
    EXPECT_EQ(1.25, value);
    try {
        ar >> value;
        FAIL();
    } catch (CArchiveException* error) {
        EXPECT_EQ(CArchiveException::endOfFile, error->m_cause);
        EXPECT_EQ(CString(path("a.wmd").c_str()), error->m_strFileName);
        // One length byte, 4 characters and 8 bytes of double: 13 bytes were read before the data
        // ran out.
        EXPECT_EQ(13u, error->m_nOffset);
        error->Delete();
    }
}

TEST(CMemFile, GrowsSeeksAndReportsBadSeeks)
{
    CMemFile file;
    file.Write("ab", 2);
    EXPECT_EQ(5u, file.Seek(3, CFile::current));
    file.Write("z", 1); // the gap is filled with zeros
    EXPECT_EQ((std::vector<BYTE>{'a', 'b', 0, 0, 0, 'z'}), file.GetBytes());
    file.SeekToBegin();
    char buffer[8];
    EXPECT_EQ(6u, file.Read(buffer, 8));
    EXPECT_EQ(0u, file.Read(buffer, 8));
    EXPECT_EQ(CFileException::badSeek, fileErrorCause([&] { file.Seek(-7, CFile::end); }));
    EXPECT_EQ(CFileException::badSeek, fileErrorCause([&] { file.Seek(1, 3); }));
    // The two offsets together exceed a signed 64-bit value, so the sum must be refused rather
    // than wrap around.
    EXPECT_EQ(CFileException::badSeek,
              fileErrorCause([&] { file.Seek(INT64_MAX, CFile::begin), file.Seek(INT64_MAX, CFile::current); }));
    file.SetLength(1);
    // Shortening the file pulls a position beyond the new end back to it.
    EXPECT_EQ(1u, file.GetPosition());
    EXPECT_FALSE(file.Open("x", CFile::modeRead));
    std::vector<BYTE> taken = file.Detach();
    EXPECT_EQ(1u, taken.size());
    EXPECT_EQ(0u, file.GetLength());

    const BYTE initial[] = {1, 2, 3};
    CMemFile fromBytes(initial, 3);
    EXPECT_EQ(3u, fromBytes.GetLength());
    EXPECT_EQ(0u, fromBytes.GetPosition());
}

TEST(CMemFile, ArchiveStartsAtTheFilePositionAndGivesBackReadAhead)
{
    CMemFile file;
    file.Write("HDR", 3);
    {
        // The archive has to be gone before END is written, otherwise its buffered ints would land
        // behind it.
        CArchive ar(&file, CArchive::store);
        ar << 7 << 8;
    }
    file.Write("END", 3);
    file.Seek(3, CFile::begin);
    CArchive ar(&file, CArchive::load);
    // 8 bytes of ints plus the 3 of END.
    EXPECT_EQ(11, ar.GetBytesRemaining());
    int first = 0;
    ar >> first;
    EXPECT_EQ(7, first);
    // Counted from where the archive began, so 4 and not 7.
    EXPECT_EQ(4u, ar.GetPosition());
    ar.Close();
    EXPECT_EQ(7u, file.GetPosition()); // the unread bytes go back to the file
}
