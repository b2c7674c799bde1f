/*
 * Checks the tick clock behind GetTickCount, which can be held still or moved by hand, and the
 * calendar parts and formatting of CTime. The clock setting is shared by the whole process, so the
 * first test ends by going back to the real clock.
 */
#include "platform/core/CTime.h"
#include "platform/core/PlatformClock.h"
#include <gtest/gtest.h>

TEST(PlatformClock, FixedAdvancedWrappingAndReal)
{
    PlatformClock::setFixed(1000);
    EXPECT_EQ(1000u, GetTickCount());
    PlatformClock::advance(50);
    EXPECT_EQ(1050u, GetTickCount());
    PlatformClock::setFixed(0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the low 32 bits, 0x10, remain.
    PlatformClock::advance(0x20);
    EXPECT_EQ(0x10u, GetTickCount()); // wraps like a 32-bit tick count
    PlatformClock::useRealClock();
    EXPECT_FALSE(PlatformClock::isFixed());
    DWORD before = GetTickCount();
    // Advancing a running clock also stops it. The DWORD difference stays right even if the count
    // wraps in between.
    PlatformClock::advance(500);
    EXPECT_TRUE(PlatformClock::isFixed());
    EXPECT_GE(DWORD(GetTickCount() - before), 500u);
    PlatformClock::useRealClock();
}

TEST(CTime, LocalPartsAndBoundedFormat)
{
    CTime time(2024, 2, 29, 13, 45, 30);
    EXPECT_EQ(2024, time.GetYear());
    EXPECT_EQ(2, time.GetMonth());
    EXPECT_EQ(29, time.GetDay());
    EXPECT_EQ(13, time.GetHour());
    EXPECT_EQ(45, time.GetMinute());
    EXPECT_EQ(30, time.GetSecond());
    // Days count from Sunday as 1.
    EXPECT_EQ(5, time.GetDayOfWeek()); // a Thursday
    EXPECT_EQ(CString("2024-02-29 13:45:30"), time.Format("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(CString("1970-01-01"), CTime(0).FormatGmt("%Y-%m-%d"));
    EXPECT_EQ(CString(""), time.Format(nullptr));
    CString longFormat('x', 2000);
    EXPECT_EQ(CString(""), time.Format(longFormat)); // longer than the buffer
    EXPECT_EQ(60, CTime(120) - CTime(60));
    EXPECT_LT(CTime(1), CTime(2));
    EXPECT_GT(CTime::GetCurrentTime().GetTime(), 1700000000);
}
