#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"

// A time in whole seconds since 1970-01-01 00:00 UTC; a negative time is invalid.
class WAVEMILL_EXPORT KxDate
{
public:
    // Finite values >= 0 are truncated to whole seconds; anything else
    // (including values beyond the int range) gives an invalid date.
    KxDate(double seconds);
    KxDate(int seconds = -1) : time(seconds) {}
    KxDate& operator=(int seconds)
    {
        time = seconds;
        return *this;
    }

    int getTime() const { return time; }
    bool isValid() const { return time >= 0; }

    // The local time through strftime conversions in the "C" locale; the
    // default format is used for a null or empty format; empty when invalid.
    KxString toString(const char* format = nullptr) const;
    // Local time: 0 seconds, 1 minutes, 2 hours, 3 day of month, 4 month 1..12,
    // 5 year; -1 for other fields or an invalid date.
    int get(int field) const;
    // unit 0 seconds, 1 minutes, 2 hours, 3 days; other units add nothing.
    void add(int unit, int amount);
    // Rounded down / up to a whole minute (1), hour (2) or day (3, days begin at
    // 21600 s past midnight UTC); other units round to whole seconds. An invalid
    // date throws KxException "Date Error".
    double floor(int unit) const;
    double ceil(int unit) const;

private:
    int time;
};
