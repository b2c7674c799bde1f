/*
 * Pins the exact bytes that KxString, KxStringArray and KxBitSet write to an archive, and how
 * reading them behaves on damaged input. Values go through an archive over a memory file in both
 * directions, and a failed read is turned into its cause code. Expected streams are assembled by
 * hand from small byte helpers, so a format change made alike in writing and reading still fails.
 */
#include "foundation/KxBitSet.h"
#include "foundation/KxString.h"
#include "foundation/KxStringArray.h"

#include "platform/core/CArchive.h"
#include "platform/core/CFileException.h"
#include "platform/core/CMemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The archive buffers its output, so it has to be closed before the file's bytes are taken.
Bytes stored(const KxSerializable& value)
{
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    value.writeObject(archive);
    archive.Close();
    return file.GetBytes();
}

// Reads into an existing object, so callers can check whether old contents are replaced or added
// to. An archive exception passes through to the caller.
void loadInto(KxSerializable& value, const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive archive(&file, CArchive::load);
    value.readObject(archive);
}

// Lowest byte first whatever the host's byte order: le32(1) is 01 00 00 00.
Bytes le32(std::uint32_t v)
{
    return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds neither a length nor a terminator; the caller puts the length in front.
Bytes chars(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The cause of the archive exception that loading the bytes raises, or -1.
int loadFailure(KxSerializable& value, const Bytes& bytes)
{
    try {
        loadInto(value, bytes);
    } catch (CArchiveException* e) {
        // The exception is thrown by pointer, so the cause has to be copied before Delete releases
        // the object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(ArchiveForms, KxStringIsVersionLengthAndCharacters)
{
    EXPECT_EQ(stored(KxString("abc")), le32(1) + le32(3) + chars("abc"));
    EXPECT_EQ(stored(KxString()), le32(1) + le32(0));

    // The last text is longer than a 16-bit length could express, and the old contents in the
    // target show that reading replaces them.
    for (const std::string& text : {std::string(), std::string("Phase A, \"kV\"\n"),
                                    std::string(70000, 'z')}) {
        SCOPED_TRACE(text.size());
        KxString back("old contents");
        loadInto(back, stored(KxString(text.c_str())));
        EXPECT_EQ(std::string(back.c_str()), text);
        EXPECT_EQ(back.capacity(), back.length()) << "a read text fits its buffer";
    }
}

TEST(ArchiveForms, KxStringWithAZeroByteKeepsItThroughCopyAndAssignment)
{
    KxString read;
    // The stream is built by hand because a text made from a C string would end at the zero byte.
    loadInto(read, le32(1) + le32(3) + Bytes{'a', 0, 'b'});
    ASSERT_EQ(read.length(), 3u);
    const KxString copied(read);
    KxString assigned("longer old text");
    assigned = read;
    const Bytes expected = le32(1) + le32(3) + Bytes{'a', 0, 'b'};
    for (const KxString* s : {&copied, const_cast<const KxString*>(&assigned)}) {
        EXPECT_EQ(s->length(), 3u);
        EXPECT_EQ(stored(*s), expected);
    }
    // The set "b" ends in a terminator of its own, which must not count as a member, or the zero
    // at index 1 would become 'x' too.
    assigned.replace("b", 'x');
    EXPECT_EQ(assigned[1], '\0') << "a zero byte is not in any character set";
    EXPECT_EQ(assigned[2], 'x');
    EXPECT_EQ(read.substring(1).length(), 2u);
    EXPECT_EQ(read.token(1, ',').length(), 0u);
    // There is no comma in the text, so token 0 is all three characters and token 1 is empty.
    EXPECT_EQ(read.token(0, ',').length(), 3u);
    EXPECT_EQ((KxString(" ") + read).trim().length(), 3u);
}

TEST(ArchiveForms, KxStringLengthBeyondTheStreamFailsWithoutAllocatingIt)
{
    // With three characters left in the stream, any larger length is refused as badCount, even 4.
    // Only a missing length field ends as endOfFile.
    const struct
    {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"huge length", le32(1) + le32(0x7FFFFFFF) + chars("abc"), CArchiveException::badCount},
        {"negative length", le32(1) + le32(0xFFFFFFFF) + chars("abc"), CArchiveException::badCount},
        {"one byte short", le32(1) + le32(4) + chars("abc"), CArchiveException::badCount},
        {"no length", le32(1), CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KxString value;
        EXPECT_EQ(loadFailure(value, c.bytes), c.cause);
        // A small bound shows that the claimed length was not allocated before it was checked.
        EXPECT_LT(value.capacity(), 1024u);
    }

    // A stream that cannot tell its length (a pipe): the false length runs into
    // the stream's end after at most one piece has been allocated.
    class UnmeasuredFile : public CMemFile
    {
    public:
        using CMemFile::CMemFile;
        // With both length and position throwing, the reader cannot work out how many bytes remain
        // and has to find the end by reading.
        ULONGLONG GetLength() const override { throw new CFileException(CFileException::badSeek, 29); }
        ULONGLONG GetPosition() const override { throw new CFileException(CFileException::badSeek, 29); }
    };
    UnmeasuredFile pipe(le32(1) + le32(0x7FFFFFFF) + chars("abc"));
    CArchive archive(&pipe, CArchive::load);
    KxString value;
    try {
        value.readObject(archive);
        FAIL() << "the stream ends inside the text";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    EXPECT_LT(value.capacity(), 1u << 20);
}

TEST(ArchiveForms, KxStringArrayIsVersionCountAndPlatformStrings)
{
    KxStringArray names;
    names.add("Ua");
    names.add("");
    names.add(std::string(300, 'n').c_str());
    // The count is a 16-bit word, and each string has a one-byte length. 300 does not fit in that
    // byte, so FF announces a 16-bit length, 2C 01, which is 0x012C = 300.
    const Bytes expected = le32(1) + Bytes{3, 0} + Bytes{2} + chars("Ua") + Bytes{0} +
                           Bytes{0xFF, 0x2C, 0x01} + chars(std::string(300, 'n'));
    EXPECT_EQ(stored(names), expected);

    KxStringArray back;
    back.add("kept");
    loadInto(back, stored(names));
    ASSERT_EQ(back.size(), 4) << "reading appends";
    EXPECT_STREQ(back.get(0), "kept");
    EXPECT_STREQ(back.get(1), "Ua");
    EXPECT_STREQ(back.get(2), "");
    EXPECT_EQ(std::string(back.get(3)), std::string(300, 'n'));

    KxStringArray corrupt;
    // The count claims 65534 strings but only one follows. Any archive exception will do; the
    // cause is not fixed.
    EXPECT_NE(loadFailure(corrupt, le32(1) + Bytes{0xFE, 0xFF} + Bytes{1} + chars("x")), -1);
}

TEST(ArchiveForms, KxBitSetIsTheWordAlone)
{
    // Uses the top bit as well as bits 0 and 2, so a loss of sign or width would show. Unlike the
    // other two forms, there is no version in front.
    const KxBitSet flags(int(0x80000005u));
    EXPECT_EQ(stored(flags), le32(0x80000005u));
    KxBitSet back;
    loadInto(back, stored(flags));
    EXPECT_EQ(back, flags);
    EXPECT_NE(loadFailure(back, Bytes{1, 2}), -1);
}

// Cuts each stored form at every length short of the whole. The 260-character entry makes some
// cuts fall inside the longer length prefix.
TEST(ArchiveForms, EveryTruncatedStreamEndsWithAnArchiveException)
{
    KxStringArray names;
    names.add("Ia");
    names.add(std::string(260, 'i').c_str());
    const KxString text("waveform");
    const KxBitSet flags(0x1234);
    using Make = std::unique_ptr<KxSerializable> (*)();
    const struct
    {
        const char* what;
        const KxSerializable& value;
        Make make;
    } cases[] = {
        {"KxString", text, [] { return std::unique_ptr<KxSerializable>(new KxString); }},
        {"KxStringArray", names, [] { return std::unique_ptr<KxSerializable>(new KxStringArray); }},
        {"KxBitSet", flags, [] { return std::unique_ptr<KxSerializable>(new KxBitSet); }},
    };
    for (const auto& c : cases) {
        const Bytes full = stored(c.value);
        for (std::size_t n = 0; n < full.size(); ++n) {
            SCOPED_TRACE(std::string(c.what) + " cut at " + std::to_string(n));
            // Each cut gets a new object, because reading an array appends and a failed read may
            // leave something behind.
            EXPECT_NE(loadFailure(*c.make(), Bytes(full.begin(), full.begin() + long(n))), -1);
        }
        // The uncut stream must load, which shows that the failures above come from the cutting
        // alone.
        EXPECT_EQ(loadFailure(*c.make(), full), -1) << c.what;
    }
}

} // namespace
