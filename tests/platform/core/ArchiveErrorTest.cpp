// Malformed archives end the load with a CArchiveException naming the problem
// and where it is, and leave nothing behind.
#include "ArchiveTestClasses.h"
#include "platform/core/CFileException.h"
#include "platform/core/CMemFile.h"
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>

namespace {
// Builds archive bytes by hand.
struct Bytes
{
    std::vector<BYTE> data;
    // Keeps the low eight bits and returns the object, so that calls can be chained in stream
    // order.
    Bytes& b(int value)
    {
        data.push_back(BYTE(value));
        return *this;
    }
    // Low byte first: w(0x8001) appends 01 80.
    Bytes& w(int value) { return b(value & 0xFF).b((value >> 8) & 0xFF); }
    // Low word first, so the four bytes come out in little-endian order too.
    Bytes& d(DWORD value) { return w(int(value & 0xFFFF)).w(int(value >> 16)); }
    Bytes& text(const std::string& chars)
    {
        data.insert(data.end(), chars.begin(), chars.end());
        return *this;
    }
    // A new class is the tag 0xFFFF, the schema, the length of the name and the name without a
    // terminator. For "ArBox" that makes 2 + 2 + 2 + 5 = 11 bytes, which the offsets in the table
    // build on.
    Bytes& newClass(const std::string& name, int schema = 0)
    {
        return w(0xFFFF).w(schema).w(int(name.size())).text(name);
    }
    // ArPoint as a new class: 13 bytes of class, 8 of fields.
    Bytes& point(int x = 1, int y = 2) { return newClass("ArPoint").d(DWORD(x)).d(DWORD(y)); }
    // Opens an ArBox as a new class with an empty name (12 bytes).
    Bytes& boxStart() { return newClass("ArBox").b(0); }
    // Link, item count and labels of an ArBox without them.
    Bytes& boxEnd() { return w(0).w(0).w(0); }
};

// A file that cannot tell its position or length, like a pipe.
class UnmeasuredFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    // With length and position unavailable, a count cannot be checked against the bytes left, and
    // a cut stream shows only when the bytes run out.
    ULONGLONG GetLength() const override { throw new CFileException(CFileException::badSeek, 29); }
    ULONGLONG GetPosition() const override { throw new CFileException(CFileException::badSeek, 29); }
};

struct LoadFailure
{
    // Stays -1 when the load succeeds, which the tests use as the sign of no failure.
    int cause = -1;
    CString message;
    ULONGLONG offset = 0;
};

// Reads objects until the stream is used up; returns how the load failed.
LoadFailure loadAll(CFile& file, const CRuntimeClass* expected)
{
    LoadFailure failure;
    // A back-reference makes ReadObject return a pointer it has returned before. The set keeps it
    // once, so the loop at the end does not delete it twice.
    std::set<CObject*> read;
    try {
        CArchive ar(&file, CArchive::load);
        // Reads at least once, so an empty stream is a failed read and not a successful load of
        // nothing.
        do
            read.insert(ar.ReadObject(expected));
        while (ar.GetBytesRemaining() != 0);
    } catch (CArchiveException* error) {
        failure.cause = error->m_cause;
        failure.message = error->GetMessageText();
        failure.offset = error->m_nOffset;
        error->Delete();
    }
    // Objects completed before the failure belong to the caller; the one that failed is not in the
    // set and has to be cleaned up by the archive.
    for (CObject* object : read)
        delete object;
    return failure;
}
} // namespace

TEST(ArchiveErrors, MalformedStreamsFailWithCauseMessageAndOffset)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const CRuntimeClass* expected;
        int cause;
        const char* detail;
        ULONGLONG offset;
    };
    // Each level is the class reference 0x8001 and an empty name, 3 bytes, standing where the box
    // above expects its child. Level k starts at 12 + 3 * (k - 1), so the expected offset, 12 + 3
    // * 255, is level 256: the outermost box and 255 levels inside it are accepted.
    Bytes deep;
    deep.boxStart();
    for (int level = 1; level < 300; ++level)
        deep.w(0x8001).b(0);
    // Classes and objects share one numbering that starts at 1: a lone point is class 1 and object
    // 2, and a point inside a box is class 3 and object 4. Offsets name the start of the item that
    // failed. The back-reference of the wrong kind, for example, follows 12 bytes of box start, 21
    // of point and 6 of box end, hence 39; the item count of an empty box comes after its child
    // and link, at 12 + 2 + 2 = 16.
    const Case cases[] = {
        {"empty stream", Bytes(), nullptr, CArchiveException::endOfFile,
         "unexpected end of archive (2 bytes needed, 0 left)", 0},
        {"tag cut in half", Bytes().b(0xFF), nullptr, CArchiveException::endOfFile,
         "unexpected end of archive", 0},
        {"class name longer than the stream", Bytes().w(0xFFFF).w(0).w(7).text("Ar"), nullptr,
         CArchiveException::badCount, "class name length 7 larger than the 2 bytes left", 0},
        {"object cut inside its fields", Bytes().newClass("ArPoint").d(1).w(0), nullptr,
         CArchiveException::endOfFile, "unexpected end of archive (4 bytes needed, 2 left)", 17},
        {"unknown class", Bytes().point().newClass("KxFoo"), nullptr, CArchiveException::badClass,
         "unknown class 'KxFoo'", 21},
        {"class name with a terminator inside", Bytes().newClass(std::string("ArPoint\0x", 9)), nullptr,
         CArchiveException::badClass, "unknown class 'ArPoint?x'", 0},
        {"class that is never archived", Bytes().newClass("ArTransient", 0xFFFF), nullptr,
         CArchiveException::badSchema, "class 'ArTransient' is not persistent", 0},
        {"schema differs", Bytes().newClass("ArPoint", 3).d(0).d(0), nullptr, CArchiveException::badSchema,
         "class 'ArPoint' has schema 3, expected 0", 0},
        {"back-reference to an object not read yet", Bytes().w(5), nullptr, CArchiveException::badIndex,
         "object index 5 not read yet", 0},
        {"long back-reference not read yet", Bytes().w(0x7FFF).d(0x10000), nullptr,
         CArchiveException::badIndex, "object index 65536 not read yet", 0},
        {"class reference not read yet", Bytes().w(0x8001), nullptr, CArchiveException::badIndex,
         "class index 1 not read yet", 0},
        {"class index used as an object", Bytes().point().w(1), nullptr, CArchiveException::badIndex,
         "index 1 is a class, not an object", 21},
        {"object index used as a class", Bytes().point().w(0x8002), nullptr, CArchiveException::badIndex,
         "index 2 is an object, not a class", 21},
        {"long object index used as a class", Bytes().point().w(0x7FFF).d(0x80000002), nullptr,
         CArchiveException::badIndex, "index 2 is an object, not a class", 21},
        {"class of the wrong kind", Bytes().point(), RUNTIME_CLASS(ArBox), CArchiveException::badClass,
         "class 'ArPoint' where 'ArBox' was expected", 0},
        {"back-reference of the wrong kind", Bytes().boxStart().point().boxEnd().w(4), RUNTIME_CLASS(ArBox),
         CArchiveException::badClass, "object 4 of class 'ArPoint' where 'ArBox' was expected", 39},
        {"count larger than the bytes left", Bytes().boxStart().w(0).w(0).w(0x1000), nullptr,
         CArchiveException::badCount, "count 4096 larger than the 0 bytes left", 16},
        {"long count larger than the bytes left", Bytes().boxStart().w(0).w(0).w(0xFFFF).d(0x10000000), nullptr,
         CArchiveException::badCount, "count 268435456 larger than the 0 bytes left", 16},
        {"string longer than the bytes left", Bytes().newClass("ArBox").b(200).text("abc"), nullptr,
         CArchiveException::badCount, "string length 200 larger than the 3 bytes left", 11},
        {"huge string length", Bytes().newClass("ArBox").b(0xFF).w(0xFFFF).d(0xFFFFFFFF), nullptr,
         CArchiveException::badCount, "string length 4294967295 larger than the 0 bytes left", 11},
        {"string of 16-bit characters", Bytes().newClass("ArBox").b(0xFF).w(0xFFFE).w(0), nullptr,
         CArchiveException::badCount, "string of 16-bit characters", 11},
        {"owned object referred back (a box owning itself)", Bytes().boxStart().w(2), nullptr,
         CArchiveException::badIndex, "object 2 already has an owner", 12},
        {"link to an object not stored before it", Bytes().boxStart().w(0).point(), nullptr,
         CArchiveException::badIndex, "new object of class 'ArPoint' where a link was expected", 14},
        {"string array count larger than the bytes left", Bytes().boxStart().w(0).w(0).w(0).w(9).b(0),
         nullptr, CArchiveException::badCount, "count 9 larger than the 1 bytes left", 18},
        {"objects nested too deeply", deep, nullptr, CArchiveException::tooDeep, "objects nested too deeply",
         12 + 3 * 255},
    };
    // Taken as a baseline rather than assuming zero, so objects that already exist do not matter.
    const int liveBefore = LiveCount::count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file(c.bytes.data);
        LoadFailure failure = loadAll(file, c.expected);
        EXPECT_EQ(c.cause, failure.cause);
        CString message;
        message.Format("Archive Error: %s at byte %llu", c.detail, static_cast<unsigned long long>(c.offset));
        // An endOfFile detail without the byte counts in brackets is only searched for in the
        // message; the other details must match the whole text, offset included.
        if (std::strstr(c.detail, "(") || c.cause != CArchiveException::endOfFile)
            EXPECT_EQ(message, failure.message);
        else
            EXPECT_NE(-1, failure.message.Find(c.detail)) << failure.message;
        EXPECT_EQ(c.offset, failure.offset);
        // Checked for each row, so that a leak is reported under the stream that caused it.
        EXPECT_EQ(liveBefore, LiveCount::count);
    }
}

TEST(ArchiveErrors, AnObjectWhoseSerializeThrowsIsDeletedWithWhatItAlreadyOwned)
{
    ArFaulty faulty;
    // Storing this value works; reading it back is what throws "unlucky value".
    faulty.value = 13;
    // The child comes before the value in the stream, so it has already been read and attached
    // when the value makes the load fail.
    faulty.child = new ArPoint(3, 4);
    ArBox box;
    box.items = {new ArPoint(1, 1), &faulty};
    std::vector<BYTE> bytes = storeObjects({&box});
    box.items.pop_back(); // faulty lives on the stack

    // Counted after the originals are built, so a difference can only come from the objects the
    // load creates.
    const int liveBefore = LiveCount::count;
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    try {
        delete ar.ReadObject(nullptr);
        FAIL() << "the load should fail";
    } catch (CArchiveException* error) {
        EXPECT_EQ(CString("unlucky value"), error->m_strDetail);
        error->Delete();
    }
    EXPECT_EQ(liveBefore, LiveCount::count);
}

TEST(ArchiveErrors, CuttingAValidStreamAtEveryByteFailsCleanly)
{
    ArBox root;
    // Too long for a length of one byte, so cuts also fall inside the longer form of a string
    // length.
    root.name = CString('n', 300);
    auto* inner = new ArBox;
    inner->name = "inner";
    // The inner box links to the root, which is still being read at that point, so the stream
    // holds a back-reference to an unfinished object.
    inner->link = &root;
    inner->labels.Add("alpha");
    inner->labels.Add("");
    root.child = inner;
    auto* faulty = new ArFaulty;
    // Any value that loads will do here; 13 would make even the whole stream fail.
    faulty->value = 5;
    faulty->child = new ArPoint(5, 6);
    root.items = {new ArPoint(1, 2), faulty, new ArPoint(3, 4), new ArBox};
    root.link = inner;
    std::vector<BYTE> bytes = storeObjects({&root});

    const int liveBefore = LiveCount::count;
    {
        // The uncut stream has to load first; only then can the failures below be put down to the
        // cuts.
        CMemFile whole(bytes);
        LoadFailure failure = loadAll(whole, nullptr);
        EXPECT_EQ(-1, failure.cause) << failure.message;
        ASSERT_EQ(liveBefore, LiveCount::count);
    }
    // Runs from the empty stream to one byte short of the whole.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<BYTE> head(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        CMemFile measured(head);
        LoadFailure failure = loadAll(measured, nullptr);
        // The cause is left open, since a cut may show as a count larger than the bytes left or as
        // the end of the stream, depending on where it falls.
        EXPECT_NE(-1, failure.cause);
        EXPECT_LE(failure.offset, cut);
        // Without a known length every cut shows as the end of the stream.
        UnmeasuredFile unmeasured(head);
        failure = loadAll(unmeasured, nullptr);
        EXPECT_EQ(CArchiveException::endOfFile, failure.cause);
        EXPECT_LE(failure.offset, cut);
        // Stops at the first leak, because the count would stay wrong for each later cut.
        ASSERT_EQ(liveBefore, LiveCount::count);
    }
}

TEST(ArchiveErrors, StoringWhatCannotBeReadBackIsRefused)
{
    struct Case
    {
        const char* what;
        const CObject* object;
        int cause;
    };
    // The two objects fail for different reasons: one class is registered but marked as not
    // persistent, the other has no way to be created again when read.
    ArTransient transient;
    CException plain;
    const Case cases[] = {
        {"class registered with schema 0xFFFF", &transient, CArchiveException::badSchema},
        {"class without a creation function", &plain, CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        try {
            ar << c.object;
            FAIL() << "storing should fail";
        } catch (CArchiveException* error) {
            EXPECT_EQ(c.cause, error->m_cause);
            error->Delete();
        }
    }
}

TEST(ArchiveErrors, UsingAnArchiveAgainstItsDirectionFails)
{
    CMemFile file;
    // The file is empty, yet the expected cause is readOnly and not endOfFile, so the direction is
    // checked before the stream is touched.
    CArchive loading(&file, CArchive::load);
    try {
        loading << 1;
        FAIL();
    } catch (CArchiveException* error) {
        EXPECT_EQ(CArchiveException::readOnly, error->m_cause);
        error->Delete();
    }
    // The causes name what the archive is: one that loads is readOnly and refuses writing, one
    // that stores is writeOnly and refuses reading.
    CArchive storing(&file, CArchive::store);
    int value = 0;
    try {
        storing >> value;
        FAIL();
    } catch (CArchiveException* error) {
        EXPECT_EQ(CArchiveException::writeOnly, error->m_cause);
        error->Delete();
    }
}

TEST(ArchiveErrors, ObjectsReadInsideAFailedObjectCannotBeReferredBackAfterwards)
{
    // A box (index 2) owning a point (index 4) and a faulty object (index 6)
    // that fails; the stream goes on with a back-reference to the point, which
    // went with the box.
    Bytes bytes;
    // After the box start come an empty child, an empty link and an item count of 2. The faulty
    // object has an empty child and the value 13, which throws. The words 4 and 2 that follow are
    // the two back-references read below.
    bytes.boxStart().w(0).w(0).w(2).point(3, 4).newClass("ArFaulty").w(0).d(13).w(4).w(2);
    const int liveBefore = LiveCount::count;
    CMemFile file(bytes.data);
    // The same archive is used for all three reads, because the numbering of what it has read must
    // survive the failure.
    CArchive ar(&file, CArchive::load);
    try {
        ar.ReadObject(nullptr);
        FAIL() << "the faulty object should end the read";
    } catch (CArchiveException* error) {
        EXPECT_EQ(CString("unlucky value"), error->m_strDetail);
        error->Delete();
    }
    EXPECT_EQ(liveBefore, LiveCount::count);
    // The order follows the stream, 4 and then 2. Each refused read uses up its own tag, so the
    // next call meets the next one.
    for (const char* detail : {"object 4 was discarded", "object 2 was discarded"}) {
        SCOPED_TRACE(detail);
        try {
            ar.ReadObject(nullptr);
            FAIL() << "a back-reference to a deleted object was accepted";
        } catch (CArchiveException* error) {
            EXPECT_EQ(CArchiveException::badIndex, error->m_cause);
            EXPECT_EQ(CString(detail), error->m_strDetail);
            error->Delete();
        }
    }
}

TEST(ArchiveErrors, AClosedArchiveRefusesEveryReadAndWrite)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    storing << 1;
    storing.Close();
    // Returns -1 when the action throws nothing, so an operation wrongly accepted shows up as a
    // mismatch with generic.
    const auto causeOf = [](auto action) {
        try {
            action();
        } catch (CArchiveException* error) {
            const int cause = error->m_cause;
            error->Delete();
            return cause;
        }
        return -1;
    };
    EXPECT_EQ(CArchiveException::generic, causeOf([&] { storing << 2; }));
    EXPECT_EQ(CArchiveException::generic, causeOf([&] { storing.WriteString("late"); }));
    // Only the int written before Close is there; neither the second int nor the string added to
    // it.
    EXPECT_EQ(4u, file.GetBytes().size()) << "nothing is buffered after closing";

    // Two little-endian ints, 1 and 2.
    const BYTE twoInts[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    CMemFile source(twoInts, sizeof twoInts);
    CArchive loading(&source, CArchive::load);
    int value = 0;
    loading >> value;
    loading.Abort(); // the second int is still in the read-ahead buffer
    EXPECT_EQ(CArchiveException::generic, causeOf([&] { loading >> value; }));
    // A read served from the buffer would have stored 2, so the refused one must leave its target
    // alone.
    EXPECT_EQ(1, value);
}
