// Arrays of numbers move through the archive in one block: the same bytes as
// value by value, at any buffer offset, and forged counts end the load before
// anything large is allocated.
#include "foundation/KxArray.h"
#include "platform/core/CArchive.h"
#include "platform/core/CArchiveException.h"
#include "platform/core/CFileException.h"
#include "platform/core/CMemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A file that cannot tell its length, like a pipe.
class UnmeasuredFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    // Without a length the archive cannot compare a count with the bytes left, so it has to find
    // the end by reading up to it.
    ULONGLONG GetLength() const override { throw new CFileException(CFileException::badSeek, 29); }
    ULONGLONG GetPosition() const override { throw new CFileException(CFileException::badSeek, 29); }
};

template <class Write>
std::vector<BYTE> stored(Write write)
{
    // The archive is closed before the bytes are detached, because it buffers what is written.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Detach();
}

std::vector<double> ramp(size_t count)
{
    // Multiples of 0.25 are exact in binary, so the tests can compare with equality, and each
    // element differs from its neighbours, so a block shifted by one shows.
    std::vector<double> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = double(i) * 0.25 - 7.0;
    return values;
}

// Returns the cause of the archive exception that ends the read, or none when it succeeds. A read
// function has to be a plain function or a lambda without captures, since it is passed as a
// function pointer.
int loadFailureCause(const std::vector<BYTE>& bytes, void (*read)(CArchive&), bool measured = true)
{
    CMemFile measuredFile(bytes.data(), UINT(bytes.size()));
    UnmeasuredFile unmeasuredFile(bytes.data(), UINT(bytes.size()));
    // The cast gives both branches the type CFile&, so file refers to the chosen object itself and
    // its overrides stay in effect.
    CFile& file = measured ? static_cast<CFile&>(measuredFile) : unmeasuredFile;
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CArchiveException* error) {
        const int cause = error->m_cause;
        error->Delete();
        return cause;
    }
    return CArchiveException::none;
}

} // namespace

TEST(ArchiveArrays, BlockIsTheBytesOfTheValuesOneByOne)
{
    // Infinity and the smallest subnormal double show that bit patterns are stored unchanged.
    // Together the three arrays take 4 * 8 + 3 * 4 + 2 * 2 = 48 bytes, with no count among them.
    const std::vector<double> doubles{1.0, -2.5, std::numeric_limits<double>::infinity(), 0x1p-1074};
    const std::vector<std::int32_t> ints{1, -1, 0x12345678};
    const std::vector<std::uint16_t> words{0xABCD, 7};
    const auto block = stored([&](CArchive& ar) {
        ar.WriteArray(doubles.data(), doubles.size());
        ar.WriteArray(ints.data(), ints.size());
        ar.WriteArray(words.data(), words.size());
    });
    const auto oneByOne = stored([&](CArchive& ar) {
        for (double v : doubles)
            ar << v;
        for (int v : ints)
            ar << v;
        for (WORD v : words)
            ar << v;
    });
    EXPECT_EQ(oneByOne, block);
    // Little-endian: 1.0 is 00 00 00 00 00 00 F0 3F.
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), std::vector<BYTE>(block.begin(), block.begin() + 8));
}

TEST(ArchiveArrays, RoundTripAtEveryBufferBoundary)
{
    // Sizes around the archive's 64 KiB buffer (8192 doubles), after an odd
    // byte so the block starts unaligned, with a value behind it.
    for (size_t count : {size_t(0), size_t(1), size_t(8191), size_t(8192), size_t(8193), size_t(200000)}) {
        SCOPED_TRACE(count);
        const std::vector<double> values = ramp(count);
        // WriteVector stores a count before its values and WriteArray only the values, so the
        // reader must already know how many to ask for. The final int shows whether both blocks
        // used up exactly their own bytes.
        const auto bytes = stored([&](CArchive& ar) {
            ar << BYTE(0x5A);
            ar.WriteVector(values);
            ar.WriteArray(values.data(), values.size());
            ar << int(-3);
        });
        for (bool measured : {true, false}) {
            SCOPED_TRACE(measured ? "measured file" : "file of unknown length");
            CMemFile measuredFile(bytes.data(), UINT(bytes.size()));
            UnmeasuredFile unmeasuredFile(bytes.data(), UINT(bytes.size()));
            CFile& file = measured ? static_cast<CFile&>(measuredFile) : unmeasuredFile;
            CArchive ar(&file, CArchive::load);
            BYTE lead = 0;
            ar >> lead;
            // Holds a value beforehand to show that ReadVector replaces the contents; for a count
            // of 0 the vector must end up empty.
            std::vector<double> asVector{42.0};
            ar.ReadVector(asVector);
            std::vector<double> asBlock(count, -1.0);
            ar.ReadArray(asBlock.data(), asBlock.size());
            int tail = 0;
            ar >> tail;
            EXPECT_EQ(0x5A, lead);
            EXPECT_EQ(values, asVector);
            EXPECT_EQ(values, asBlock);
            EXPECT_EQ(-3, tail);
        }
    }
}

TEST(ArchiveArrays, KxArrayWritesItsCountAndValues)
{
    KxArray<double> samples;
    for (double v : ramp(10000))
        samples.addElement(v);
    // The array has to give the same bytes as a vector with the same values, so either form can be
    // read as the other.
    const auto bytes = stored([&](CArchive& ar) { samples.writeValues(ar); });
    const auto expected = stored([&](CArchive& ar) { ar.WriteVector(ramp(10000)); });
    EXPECT_EQ(expected, bytes);

    for (bool measured : {true, false}) {
        CMemFile measuredFile(bytes.data(), UINT(bytes.size()));
        UnmeasuredFile unmeasuredFile(bytes.data(), UINT(bytes.size()));
        CFile& file = measured ? static_cast<CFile&>(measuredFile) : unmeasuredFile;
        CArchive ar(&file, CArchive::load);
        KxArray<double> back;
        // Must be gone after readValues; otherwise the size would be 10001.
        back.addElement(99.0);
        back.readValues(ar);
        // Asserted rather than expected, because the memcmp below reads 10000 values from both
        // arrays.
        ASSERT_EQ(10000, back.size());
        EXPECT_EQ(0, std::memcmp(samples.getData(), back.getData(), sizeof(double) * 10000));
    }
}

TEST(ArchiveArrays, ForgedAndCutCountsEndTheLoad)
{
    // A count of 16 Mi doubles (128 MiB) followed by 16 bytes; a block cut short.
    std::vector<BYTE> forged{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01};
    forged.resize(forged.size() + 16, 0);
    const auto cut = [] {
        auto bytes = stored([](CArchive& ar) { ar.WriteVector(ramp(1000)); });
        // Leaves the last double with three of its eight bytes while the count still says 1000.
        bytes.resize(bytes.size() - 5);
        return bytes;
    }();
    // The count here is 0x7FFFFFF0 = 2147483632 with no values behind it. Its row uses a file of
    // unknown length and still expects badCount, so KxArray must refuse the number itself before
    // it tries to read.
    std::vector<BYTE> tooLong{0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F};
    struct Case
    {
        const char* what;
        const std::vector<BYTE>* bytes;
        void (*read)(CArchive&);
        bool measured;
        int cause;
    };
    // The same bytes give two causes: with a known length the count is refused up front as
    // badCount, without one the read runs into endOfFile. In the last row ReadArray takes no count
    // from the stream and asks for 2000 * 8 = 16000 bytes, about twice what is there.
    const Case cases[] = {
        {"vector, forged count", &forged, [](CArchive& ar) { std::vector<double> v; ar.ReadVector(v); }, true,
         CArchiveException::badCount},
        {"vector, forged count, unknown length", &forged,
         [](CArchive& ar) { std::vector<double> v; ar.ReadVector(v); }, false, CArchiveException::endOfFile},
        {"KxArray, forged count", &forged, [](CArchive& ar) { KxArray<double> a; a.readValues(ar); }, true,
         CArchiveException::badCount},
        {"KxArray, forged count, unknown length", &forged,
         [](CArchive& ar) { KxArray<double> a; a.readValues(ar); }, false, CArchiveException::endOfFile},
        {"vector, block cut short", &cut, [](CArchive& ar) { std::vector<double> v; ar.ReadVector(v); }, true,
         CArchiveException::badCount},
        {"vector, block cut short, unknown length", &cut,
         [](CArchive& ar) { std::vector<double> v; ar.ReadVector(v); }, false, CArchiveException::endOfFile},
        {"KxArray, count beyond its int range", &tooLong, [](CArchive& ar) { KxArray<double> a; a.readValues(ar); },
         false, CArchiveException::badCount},
        {"raw block past the end", &cut,
         [](CArchive& ar) { std::vector<double> v(2000); ar.ReadArray(v.data(), v.size()); }, true,
         CArchiveException::badCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cause, loadFailureCause(*c.bytes, c.read, c.measured));
    }
}
