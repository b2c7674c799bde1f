// Byte layout of the archive: object framing, primitives, counts and strings.
#include "ArchiveTestClasses.h"
#include "platform/core/CMemFile.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
std::vector<BYTE> bytesOf(std::initializer_list<int> values)
{
    std::vector<BYTE> bytes;
    for (int value : values)
        bytes.push_back(BYTE(value));
    return bytes;
}

// Runs `body` on a storing archive over an empty memory file. The bytes are fetched only after
// Close, because the archive buffers its writes and an earlier look could miss the tail.
template <class Body>
std::vector<BYTE> store(Body body)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        body(ar);
        ar.Close();
    }
    return file.GetBytes();
}

// Reads two bytes low byte first, whatever the host's byte order: FE 7F gives 0x7FFE. There is no
// range check, so offset + 1 must lie inside `bytes`.
WORD wordAt(const std::vector<BYTE>& bytes, size_t offset)
{
    return WORD(bytes[offset] | (bytes[offset + 1] << 8));
}

// Joins two words, low one first: 01 80 00 80 gives 0x80008001. The high word is widened to DWORD
// before the shift, since as a signed int 0x8000 << 16 would run into the sign bit.
DWORD dwordAt(const std::vector<BYTE>& bytes, size_t offset)
{
    return DWORD(wordAt(bytes, offset)) | (DWORD(wordAt(bytes, offset + 2)) << 16);
}
} // namespace

// Classes and objects draw their indices from one counter that starts at 1. A known class is
// written as 0x8000 plus its index, so 1 becomes 0x8001, stored as 01 80, while an object
// reference is the bare index.
TEST(ArchiveFraming, TwoObjectsOfOneClassAndOneWrittenTwiceMatchTheHandComputedBytes)
{
    ArPoint a(1, 2), b(-1, 0x01020304);
    std::vector<BYTE> bytes = storeObjects({&a, &b, &a, nullptr});

    const std::vector<BYTE> expected = bytesOf({
        0xFF, 0xFF,                         // new class (index 1)
        0x00, 0x00,                         // schema 0
        0x07, 0x00,                         // name length
        'A', 'r', 'P', 'o', 'i', 'n', 't',  // name, no terminator
        0x01, 0x00, 0x00, 0x00,             // a (index 2): x
        0x02, 0x00, 0x00, 0x00,             //              y
        0x01, 0x80,                         // known class 1
        0xFF, 0xFF, 0xFF, 0xFF,             // b (index 3): x = -1
        0x04, 0x03, 0x02, 0x01,             //              y
        0x02, 0x00,                         // a again: back-reference to index 2
        0x00, 0x00,                         // null
    });
    EXPECT_EQ(expected, bytes);

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CObject* first = ar.ReadObject(RUNTIME_CLASS(ArPoint));
    CObject* second = ar.ReadObject(RUNTIME_CLASS(ArPoint));
    CObject* third = ar.ReadObject(RUNTIME_CLASS(ArPoint));
    CObject* fourth = ar.ReadObject(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, third);
    EXPECT_EQ(nullptr, fourth);
    EXPECT_EQ(2, static_cast<ArPoint*>(first)->y);
    EXPECT_EQ(0x01020304, static_cast<ArPoint*>(second)->y);
    EXPECT_EQ(0, ar.GetBytesRemaining());
    delete first;
    delete second;
}

// points[i] gets index i + 2, so with 0x7FFF points the last one gets 0x8000 and class ArBox gets
// 0x8001. Positions around the limit are noted while writing, and the tags found there are checked
// afterwards.
TEST(ArchiveFraming, IndicesFrom0x7FFFUseThe32BitEscapeForObjectsAndClasses)
{
    // Class ArPoint takes index 1 and the points 2..; ArBox comes after them.
    const int pointCount = 0x7FFF;
    std::vector<ArPoint> points(pointCount);
    ArBox box1, box2;
    size_t lowBackReference = 0, highBackReference = 0, highClassReference = 0;
    std::vector<BYTE> bytes = store([&](CArchive& ar) {
        for (const ArPoint& point : points)
            ar << &point;
        lowBackReference = size_t(ar.GetPosition());
        ar << &points[0x7FFC]; // index 0x7FFE
        highBackReference = size_t(ar.GetPosition());
        ar << &points[0x7FFD]; // index 0x7FFF
        ar << &box1;           // class index 0x8001, object 0x8002
        highClassReference = size_t(ar.GetPosition());
        ar << &box2;
    });
    EXPECT_EQ(0x7FFE, wordAt(bytes, lowBackReference));
    // From this index on the tag is the word 0x7FFF followed by the index as a DWORD, which is why
    // the index is read two bytes further on.
    EXPECT_EQ(0x7FFF, wordAt(bytes, highBackReference));
    EXPECT_EQ(0x7FFFu, dwordAt(bytes, highBackReference + 2));
    EXPECT_EQ(0x7FFF, wordAt(bytes, highClassReference));
    // In the 32-bit form the class mark moves to the top bit: 0x80000000 plus index 0x8001.
    EXPECT_EQ(0x80008001u, dwordAt(bytes, highClassReference + 2));

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    std::vector<CObject*> read;
    for (int i = 0; i < pointCount + 2; ++i)
        read.push_back(ar.ReadObject(nullptr));
    CObject* readBox1 = ar.ReadObject(RUNTIME_CLASS(ArBox));
    CObject* readBox2 = ar.ReadObject(RUNTIME_CLASS(ArBox));
    EXPECT_EQ(read[0x7FFC], read[pointCount]);
    EXPECT_EQ(read[0x7FFD], read[pointCount + 1]);
    EXPECT_NE(readBox1, readBox2);
    EXPECT_EQ(0, ar.GetBytesRemaining());
    // The last two entries of `read` came from back-references and repeat earlier pointers, so
    // deleting them too would free those points twice.
    for (int i = 0; i < pointCount; ++i)
        delete read[size_t(i)];
    delete readBox1;
    delete readBox2;
}

// The graph has cycles: root links to itself and inner links back to root. Loading can only
// resolve these links if an object is given its index before its own contents are read.
TEST(ArchiveFraming, SharedLinksAndNestedObjectsComeBackAsOneGraph)
{
    auto* root = new ArBox;
    root->name = "root";
    auto* inner = new ArBox;
    inner->name = "inner";
    auto* shared = new ArPoint(7, 8);
    root->child = inner;
    root->items = {shared, new ArPoint(9, 10)};
    root->link = root; // links refer to objects written before them
    inner->link = root;
    root->labels.Add("one");
    root->labels.Add("");
    std::vector<BYTE> bytes = storeObjects({root});

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    auto* copy = static_cast<ArBox*>(ar.ReadObject(RUNTIME_CLASS(ArBox)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CString("root"), copy->name);
    EXPECT_EQ(copy, copy->link);
    auto* copyInner = static_cast<ArBox*>(copy->child);
    ASSERT_TRUE(copyInner && copyInner->IsKindOf(RUNTIME_CLASS(ArBox)));
    EXPECT_EQ(CString("inner"), copyInner->name);
    EXPECT_EQ(copy, copyInner->link);
    ASSERT_EQ(2u, copy->items.size());
    EXPECT_EQ(9, static_cast<ArPoint*>(copy->items[1])->x);
    ASSERT_EQ(2, copy->labels.GetSize());
    EXPECT_EQ(CString("one"), copy->labels[0]);
    delete copy;
    delete root;
}

TEST(ArchivePrimitives, EveryPrimitiveRoundTripsLittleEndian)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<BYTE> bytes = store([&](CArchive& ar) {
        // The casts select the type and with it the number of bytes written. Primitives carry no
        // type tag, so the reads below must follow in the same order.
        ar << BYTE(0xAB) << char(-1) << WORD(0xBEEF) << short(-2) << int(INT32_MIN) << unsigned(0xDEADBEEF)
           << LONG(-3) << DWORD(0xFFFFFFFF) << (long long)INT64_MIN << 0x0102030405060708ull << -1.5f
           << 1e300 << nan << -0.0 << true << false << CPoint(-4, 5) << CRect(1, -2, 3, -4)
           << CTime(1234567890);
    });
    // The terms follow the order of writing and add up to 106 bytes; LONG and each bool take 4.
    ASSERT_EQ(1u + 1 + 2 + 2 + 4 + 4 + 4 + 4 + 8 + 8 + 4 + 8 + 8 + 8 + 4 + 4 + 8 + 16 + 8, bytes.size());
    EXPECT_EQ(0xEF, bytes[2]); // low byte first
    // The first eight values fill 22 bytes and INT64_MIN another 8, so the unsigned 64-bit value
    // starts at offset 30.
    EXPECT_EQ(0x08, bytes[30]);

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    BYTE b; char c; WORD w; short s; int i; unsigned u; LONG l; DWORD d; long long ll;
    unsigned long long ull; float f; double big, notNumber, negativeZero; bool yes, no;
    CPoint point; CRect rect; CTime time;
    ar >> b >> c >> w >> s >> i >> u >> l >> d >> ll >> ull >> f >> big >> notNumber >> negativeZero >> yes >> no
       >> point >> rect >> time;
    EXPECT_EQ(0xAB, b);
    EXPECT_EQ(-1, c);
    EXPECT_EQ(0xBEEF, w);
    EXPECT_EQ(-2, s);
    EXPECT_EQ(INT32_MIN, i);
    EXPECT_EQ(0xDEADBEEF, u);
    EXPECT_EQ(-3, l);
    EXPECT_EQ(0xFFFFFFFFu, d);
    EXPECT_EQ(INT64_MIN, ll);
    EXPECT_EQ(0x0102030405060708ull, ull);
    EXPECT_EQ(-1.5f, f);
    EXPECT_EQ(1e300, big);
    // NaN compares unequal even to itself and -0.0 compares equal to 0.0, so both need a check
    // other than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(notNumber));
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(CPoint(-4, 5), point);
    EXPECT_EQ(CRect(1, -2, 3, -4), rect);
    EXPECT_EQ(1234567890, time.GetTime());
    EXPECT_EQ(0, ar.GetBytesRemaining());
}

TEST(ArchivePrimitives, BoolIsA32BitIntAndAnyNonZeroReadsTrue)
{
    EXPECT_EQ(bytesOf({1, 0, 0, 0}), store([](CArchive& ar) { ar << true; }));
    // These bytes are the int 256: its low byte is 0, so a reader that looked at one byte only
    // would give false.
    std::vector<BYTE> bytes = bytesOf({0, 1, 0, 0});
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    bool value = false;
    ar >> value;
    EXPECT_TRUE(value);
}

// Below 255 the length is one byte. From 255 to 0xFFFD it is FF and a WORD, and from 0xFFFE on it
// is FF, FF FF and a DWORD. So 255 gives FF FF 00.
TEST(ArchiveEncodings, StringLengthPrefixesAtTheirBoundaries)
{
    struct Case
    {
        DWORD length;
        std::vector<BYTE> prefix;
    };
    const Case cases[] = {
        {0, bytesOf({0x00})},
        {1, bytesOf({0x01})},
        {254, bytesOf({0xFE})},
        {255, bytesOf({0xFF, 0xFF, 0x00})},
        {0xFFFD, bytesOf({0xFF, 0xFD, 0xFF})},
        {0xFFFE, bytesOf({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {0xFFFF, bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {0x10000, bytesOf({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString text;
        for (DWORD i = 0; i < c.length; ++i)
            text += char('a' + i % 26);
        std::vector<BYTE> bytes = store([&](CArchive& ar) { ar << text << "tail"; });
        // The 5 is "tail" itself: one length byte and four characters. Reading it back also shows
        // that the reader stops at the right byte after the long text.
        ASSERT_EQ(c.prefix.size() + c.length + 5, bytes.size());
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));

        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        CString back, tail;
        ar >> back >> tail;
        EXPECT_EQ(text, back);
        EXPECT_EQ(CString("tail"), tail);
    }
}

// Counts use a WORD up to 0xFFFE; 0xFFFF is the mark that a DWORD follows. A count of 0xFFFF
// therefore cannot stand for itself and becomes FF FF FF FF 00 00.
TEST(ArchiveEncodings, CountPrefixesAtTheirBoundaries)
{
    struct Case
    {
        DWORD count;
        std::vector<BYTE> prefix;
    };
    const Case cases[] = {
        {0, bytesOf({0x00, 0x00})},
        {0xFFFE, bytesOf({0xFE, 0xFF})},
        {0xFFFF, bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {0x10000, bytesOf({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // A count is only believed when that many bytes follow it.
        std::vector<BYTE> bytes = store([&](CArchive& ar) {
            ar.WriteCount(c.count);
            std::vector<BYTE> padding(c.count);
            ar.Write(padding.data(), UINT(padding.size()));
        });
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(c.count, ar.ReadCount());
    }
}

// All three containers go through one archive and share its object indices, so b, first written by
// the list, is only a back-reference in the array.
TEST(ArchiveEncodings, ContainersRoundTripThroughTheirSerialize)
{
    ArPoint a(1, 1), b(2, 2);
    CObList list;
    list.AddTail(&a);
    list.AddTail(static_cast<CObject*>(nullptr));
    list.AddTail(&b);
    list.AddTail(&a);
    CObArray array;
    array.Add(&b);
    CStringArray strings;
    strings.Add("x");
    strings.Add(CString('y', 300));
    std::vector<BYTE> bytes = store([&](CArchive& ar) {
        list.Serialize(ar);
        array.Serialize(ar);
        strings.Serialize(ar);
    });
    // list: count 4, new class + a, null, known class + b, back-reference to a
    EXPECT_EQ(4, wordAt(bytes, 0));

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CObList listBack;
    CObArray arrayBack;
    CStringArray stringsBack;
    listBack.Serialize(ar);
    arrayBack.Serialize(ar);
    stringsBack.Serialize(ar);
    ASSERT_EQ(4, listBack.GetCount());
    POSITION position = listBack.GetHeadPosition();
    CObject* first = listBack.GetNext(position);
    EXPECT_EQ(nullptr, listBack.GetNext(position));
    CObject* third = listBack.GetNext(position);
    EXPECT_EQ(first, listBack.GetNext(position));
    ASSERT_EQ(1, arrayBack.GetSize());
    EXPECT_EQ(third, arrayBack[0]);
    EXPECT_EQ(strings[1], stringsBack[1]);
    EXPECT_EQ(0, ar.GetBytesRemaining());
    // The loaded list holds `first` twice and the array shares `third`, so each object is deleted
    // once, through a single pointer.
    delete first;
    delete third;
}
