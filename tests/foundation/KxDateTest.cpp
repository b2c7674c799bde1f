/*
 * Checks date rounding, field access, arithmetic and text output against fixed second counts since
 * 1970. The fixture switches the process to UTC around each test, because the fields and texts
 * depend on the local time zone. Units are numbers shared by rounding, adding and field access: 0
 * to 3 stand for seconds, minutes, hours and days, and field access goes on with month and year.
 */
#include "foundation/KxDate.h"
#include "foundation/KxException.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs the body with the process in UTC so local-time fields are predictable.
class KxDateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // An unset TZ and an empty one mean different things, so the flag is kept apart from the
        // text. The text is copied because setenv may invalidate the pointer from getenv.
        hadTz = tz != nullptr;
        if (tz)
            savedTz = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library read the changed TZ.
        tzset();
    }
    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadTz = false;
    std::string savedTz;
};

TEST_F(KxDateTest, FloorAndCeilPerUnit)
{
    struct Case
    {
        double time;
        int unit;
        double floor, ceil;
    };
    // Day rounding works from the 06:00 boundary: 90000 lies 68400 seconds after 21600, so it
    // rounds down to 21600 and up to 108000, while 100 falls in the day that began at -64800. A
    // time on a boundary is its own floor and ceiling. Unknown unit 9 behaves like seconds.
    const Case cases[] = {
        {90000.0, 3, 21600, 108000}, // days start at 06:00 UTC
        {21600.0, 3, 21600, 21600},
        {100.0, 3, -64800, 21600},
        {125.0, 1, 120, 180},
        {7200.0, 2, 7200, 7200},
        {7201.0, 2, 7200, 10800},
        {12.9, 0, 12, 12},           // construction truncates; unit 0 is 1 s
        {59.0, 9, 59, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " unit " << c.unit);
        const KxDate date(c.time);
        EXPECT_EQ(date.floor(c.unit), c.floor);
        EXPECT_EQ(date.ceil(c.unit), c.ceil);
    }
}

TEST_F(KxDateTest, InvalidDates)
{
    // Negative, NaN and very large times all count as invalid. Text and fields then give an empty
    // string and -1, but rounding throws.
    for (double t : {-5.0, std::nan(""), 1e12}) {
        const KxDate date(t);
        EXPECT_FALSE(date.isValid());
        EXPECT_STREQ(date.toString().c_str(), "");
        EXPECT_EQ(date.get(0), -1);
        try {
            (void)date.floor(1);
            ADD_FAILURE() << "floor of an invalid date did not throw";
        } catch (KxException* e) {
            EXPECT_STREQ(e->getTitle().c_str(), "Date Error");
            EXPECT_STREQ(e->getMessage().c_str(), "Invalid date value");
            // The exception is thrown as a pointer, so the catcher has to release it.
            e->Delete();
        }
    }
    try {
        (void)KxDate(-1).ceil(2);
        ADD_FAILURE() << "ceil of an invalid date did not throw";
    } catch (KxException* e) {
        e->Delete();
    }
}

TEST_F(KxDateTest, FieldsAndAdd)
{
    KxDate date(100);
    date.add(2, 1);
    EXPECT_EQ(date.getTime(), 3700);
    date.add(7, 1000); // unknown unit adds nothing
    EXPECT_EQ(date.getTime(), 3700);
    date.add(3, 1);
    EXPECT_EQ(date.getTime(), 3700 + 86400);
    KxDate invalid(-1);
    // Adding to an invalid date leaves it at -1 rather than making it a valid 9.
    invalid.add(0, 10);
    EXPECT_EQ(invalid.getTime(), -1);

    // 951782400 is midnight of the leap day; the terms add 3 hours, 4 minutes and 5 seconds.
    const KxDate moment(951782400 + 3 * 3600 + 4 * 60 + 5); // 2000-02-29 03:04:05 UTC
    EXPECT_EQ(moment.get(0), 5);
    EXPECT_EQ(moment.get(1), 4);
    EXPECT_EQ(moment.get(2), 3);
    EXPECT_EQ(moment.get(3), 29);
    // Months count from 1 and years are given in full, unlike the fields of struct tm.
    EXPECT_EQ(moment.get(4), 2);
    EXPECT_EQ(moment.get(5), 2000);
    EXPECT_EQ(moment.get(6), -1);
}

TEST_F(KxDateTest, Text)
{
    const KxDate moment(951782400 + 3 * 3600 + 4 * 60 + 5);
    EXPECT_STREQ(moment.toString().c_str(), "Tue Feb 29 03:04:05 UTC 2000");
    EXPECT_STREQ(moment.toString("").c_str(), "Tue Feb 29 03:04:05 UTC 2000");
    EXPECT_STREQ(moment.toString("%Y-%m-%d %H:%M").c_str(), "2000-02-29 03:04");
    // Long output is produced whole rather than cut or dropped.
    const std::string longFormat(2000, 'x');
    EXPECT_EQ(moment.toString(longFormat.c_str()).length(), 2000u);
}

} // namespace
