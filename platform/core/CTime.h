#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CString.h"
#include <ctime>

// A calendar time in whole seconds since 1970-01-01 00:00 UTC; the broken-down
// accessors use local time.
class WAVEMILL_EXPORT CTime
{
public:
    constexpr CTime() = default;
    constexpr CTime(std::time_t time) : m_time(time) {}
    // Local time; month 1-12, day 1-31. isDst < 0 lets the C library decide.
    CTime(int year, int month, int day, int hour, int minute, int second, int isDst = -1);

    static CTime GetCurrentTime();

    constexpr std::time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const; // 1-12
    int GetDay() const;   // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday .. 7 Saturday

    // strftime of the local time; texts longer than the bounded buffer give "".
    CString Format(const char* format) const;
    CString FormatGmt(const char* format) const;

    constexpr auto operator<=>(const CTime&) const = default;
    // Seconds between the two times.
    constexpr std::time_t operator-(const CTime& other) const { return m_time - other.m_time; }
    constexpr CTime operator+(std::time_t seconds) const { return CTime(m_time + seconds); }
    constexpr CTime operator-(std::time_t seconds) const { return CTime(m_time - seconds); }

private:
    std::tm localParts() const;
    std::time_t m_time = 0;
};
