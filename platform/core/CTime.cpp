/*
 * Converts between a stored time_t and calendar fields through the C library. The constructor goes
 * from local fields to seconds with mktime, and the accessors break the seconds down anew on each
 * call through localParts. Both format methods share formatParts and differ only in the time zone
 * of the fields.
 */
#include "platform/core/CTime.h"
#include <chrono>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int isDst)
{
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0. mktime also normalizes fields out of
    // range, so month 13 becomes January of the next year.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = isDst;
    m_time = std::mktime(&parts);
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

std::tm CTime::localParts() const
{
    std::tm parts{};
    std::time_t time = m_time;
    // A failed conversion gives zeroed fields, which read as year 1900, month 1, day 0.
    if (!localtime_r(&time, &parts))
        parts = std::tm{};
    return parts;
}

int CTime::GetYear() const { return localParts().tm_year + 1900; }
int CTime::GetMonth() const { return localParts().tm_mon + 1; }
int CTime::GetDay() const { return localParts().tm_mday; }
int CTime::GetHour() const { return localParts().tm_hour; }
int CTime::GetMinute() const { return localParts().tm_min; }
int CTime::GetSecond() const { return localParts().tm_sec; }
int CTime::GetDayOfWeek() const { return localParts().tm_wday + 1; }

static CString formatParts(const char* format, const std::tm& parts)
{
    if (!format || !*format)
        return CString();
    char buffer[1024];
    size_t length = std::strftime(buffer, sizeof buffer, format, &parts);
    return CString(buffer, int(length));
}

CString CTime::Format(const char* format) const
{
    return formatParts(format, localParts());
}

CString CTime::FormatGmt(const char* format) const
{
    std::tm parts{};
    std::time_t time = m_time;
    if (!gmtime_r(&time, &parts))
        parts = std::tm{};
    return formatParts(format, parts);
}
