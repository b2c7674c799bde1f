/*
 * Checks how KxException builds its texts and owns its causes, and how the two assertion helpers
 * turn a plain assignment into a throw. Exceptions travel as pointers, so thrownBy() copies the
 * title and message and then deletes the object before returning. KxAssertion keeps its message in
 * a static shared by all instances, which makes the order in which objects are constructed part of
 * the expected results.
 */
#include "foundation/KxAssertion.h"
#include "foundation/KxException.h"
#include "foundation/KxRuntimeAssert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A platform exception that counts its live instances.
class CountedCause : public CException
{
public:
    // Rises and falls with construction and destruction, so zero after a deletion proves that the
    // cause was released exactly once.
    static int live;
    CountedCause() { ++live; }
    ~CountedCause() override { --live; }
    BOOL GetErrorMessage(char* buffer, UINT size, UINT*) override
    {
        return CopyMessage("disk full", buffer, size);
    }
};
int CountedCause::live = 0;

std::string errorMessage(CException& e, UINT size)
{
    // The filler makes a missing terminator visible: without one, the returned text would run on
    // into the '#' characters.
    std::string buffer(size + 8, '#');
    e.GetErrorMessage(buffer.data(), size);
    return std::string(buffer.c_str());
}

TEST(KxException, ErrorMessageIsCutAndTerminated)
{
    KxException e("ab", "wxyz", nullptr);
    const struct
    {
        UINT size;
        // The size includes the terminator. The full text "ab:\nwxyz" has 8 characters and needs
        // 9, so size 8 loses the last letter and size 1 leaves room for the terminator alone.
        const char* expected;
    } cases[] = {{5, "ab:\n"}, {1, ""}, {8, "ab:\nwxy"}, {9, "ab:\nwxyz"}, {100, "ab:\nwxyz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(errorMessage(e, c.size), c.expected);
    }

    char untouched[4] = {'#', '#', '#', 0};
    UINT help = 77;
    // Size 0 still reports success, and the help context is left as it was.
    EXPECT_TRUE(e.GetErrorMessage(untouched, 0, &help));
    EXPECT_STREQ(untouched, "###") << "size 0 writes nothing";
    EXPECT_EQ(help, 77u);

    KxException blank(nullptr, nullptr, nullptr);
    EXPECT_EQ(errorMessage(blank, 16), ":\n");
    EXPECT_TRUE(blank.getTitle().isEmpty());
    EXPECT_EQ(blank.getCause(), nullptr);
}

TEST(KxException, DetailTextFollowsTheCauseChain)
{
    auto* outer = new KxException("Load Error", "cannot read",
        new KxException("Reader Error", "bad token", new CountedCause));
    EXPECT_EQ(CountedCause::live, 1);
    EXPECT_EQ(std::string(outer->getDetailText()),
              "Load Error:\ncannot read"
              "\nThis is caused by...\n"
              "Reader Error:\nbad token"
              "\nThis is caused by...\n"
              "disk full");
    outer->Delete();
    EXPECT_EQ(CountedCause::live, 0) << "the cause chain is deleted with the exception";

    KxException alone("Title", "text", nullptr);
    EXPECT_EQ(std::string(alone.getDetailText()), "Title:\ntext");

    // Each entry is read through a 256-character buffer.
    const std::string longText(400, 'm');
    KxException wordy("T", longText.c_str(), nullptr);
    // One place goes to the terminator, leaving 255: the three characters of "T:\n" and 252 of the
    // 400 letters.
    EXPECT_EQ(wordy.getDetailText().length(), 255u);
}

TEST(KxException, IsAPlatformExceptionWithoutCreationFunction)
{
    const CRuntimeClass* record = RUNTIME_CLASS(KxException);
    EXPECT_STREQ(record->m_lpszClassName, "KxException");
    // This schema value and the null creation function are what a class declared dynamic but not
    // creatable by name gets.
    EXPECT_EQ(record->m_wSchema, 0xFFFFu);
    EXPECT_EQ(record->m_pfnCreateObject, nullptr);
    KxException e("t", "m", nullptr);
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(e.m_bAutoDelete);
}

struct Thrown
{
    std::string title;
    std::string message;
};

template <class Action>
Thrown thrownBy(Action action)
{
    try {
        action();
    } catch (KxException* e) {
        // The strings are copied here because Delete destroys the exception that owns them.
        Thrown result{e->getTitle().c_str(), e->getMessage().c_str()};
        e->Delete();
        return result;
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

TEST(KxAssertion, FirstFalseResultThrowsWithTheSharedMessage)
{
    KxAssertion check("Processing transform");
    // Assigning to the object is the check itself; nothing is stored for later, and a false or
    // zero value throws at once.
    EXPECT_NO_THROW(check = true);
    EXPECT_NO_THROW(check = 1);
    EXPECT_NO_THROW(check.isValid(&check));
    Thrown t = thrownBy([&] { check = false; });
    EXPECT_EQ(t.title, "Assertion failed");
    EXPECT_EQ(t.message, "Processing transform");

    KxAssertion later("Second step");
    // The older object is used on purpose: it reports "Second step" because the newer constructor
    // replaced the shared message.
    EXPECT_EQ(thrownBy([&] { check = 0; }).message, "Second step") << "last constructed wins";
    EXPECT_EQ(thrownBy([&] { check.isValid(static_cast<void*>(nullptr)); }).message, "Second step");

    // Constructing without a message also replaces the shared one, with the default text.
    KxAssertion anonymous;
    t = thrownBy([&] { anonymous = false; });
    EXPECT_EQ(t.message, "Unknown return exception");
    EXPECT_STREQ(KxAssertion::sMessage.c_str(), "Unknown return exception");
}

TEST(KxRuntimeAssert, OnlyMinusOneThrows)
{
    // Zero, positive results and even -2 pass; only -1, the usual failure result of system calls,
    // throws.
    for (int result : {0, 1, 42, -2}) {
        SCOPED_TRACE(result);
        EXPECT_NO_THROW(KxRuntimeAssert::value = result);
    }
    Thrown t = thrownBy([] { KxRuntimeAssert::value = -1; });
    EXPECT_EQ(t.title, "System Error");
    EXPECT_EQ(t.message, "Non-zero return value");
}

} // namespace
