/*
 * Reads the clock, the user and computer names and the named cursors through KxSystem, with the
 * time source fixed for the clock test.
 */
#include "foundation/KxSystem.h"
#include "platform/core/PlatformClock.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(KxSystem, MillisecondsFollowThePlatformClockAndWrap)
{
    // The clock counts in 32 bits: 0xFFFFFFF0 plus 0x20 is 0x100000010, of which 0x10 remains.
    PlatformClock::setFixed(0xFFFFFFF0u);
    EXPECT_EQ(KxSystem::currentTimeMillis(), 0xFFFFFFF0u);
    PlatformClock::advance(0x20);
    EXPECT_EQ(KxSystem::currentTimeMillis(), 0x10u);
    // The fixed time is shared state and would otherwise stay in force for later tests.
    PlatformClock::useRealClock();
}

TEST(KxSystem, NamesComeFromTheSystem)
{
    EXPECT_STREQ(KxSystem::getName().c_str(), ""); // neither Windows family
    const KxString user = KxSystem::getUserName();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_LE(user.length(), 79u);
    // The name ends before the first dot and within 15 characters, so it is compared as a prefix
    // of the host name.
    const KxString computer = KxSystem::getComputerName();
    EXPECT_LE(computer.length(), 15u);
    EXPECT_EQ(computer.indexOf('.'), KxString::NULL_INDEX);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(std::string(host).rfind(computer.c_str(), 0), 0u); // a prefix of the host name
}

TEST(KxSystem, NamedCursors)
{
    for (const char* name : {"HAND_OPEN", "HAND_CLOSE", "HAND_POINT", "HORZ_APERTURE", "VERT_APERTURE"})
        EXPECT_NE(KxSystem::loadCursor(name), nullptr) << name;
    EXPECT_EQ(KxSystem::loadCursor("NO_SUCH_CURSOR"), nullptr);
    EXPECT_EQ(KxSystem::loadCursor(""), nullptr);
    EXPECT_EQ(KxSystem::loadCursor(nullptr), nullptr);
}

} // namespace
