/*
 * Formats in two passes: the first measures the text, the second writes it into a buffer with room
 * for the terminating zero.
 */
#include "io/KxStreamText.h"

#include <cstdio>
#include <vector>

namespace kxstream {

std::string formatV(const char* format, va_list args)
{
    if (!format)
        return {};
    // A pass uses up its va_list, so measuring runs on a copy and args stays fresh for the second.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::vector<char> text(size_t(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), size_t(needed));
}

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatV(format, args);
    va_end(args);
    return text;
}

} // namespace kxstream
