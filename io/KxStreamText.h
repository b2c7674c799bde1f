#pragma once
// Small text helpers shared by the stream classes.
#include "platform/core/WavemillExport.h"
#include <cstdarg>
#include <string>

namespace kxstream {

// printf-style formatting into a string of the exact length.
WAVEMILL_EXPORT std::string formatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
WAVEMILL_EXPORT std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Token separators: space, tab, line feed, carriage return, vertical tab, form feed.
inline bool isWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace kxstream
