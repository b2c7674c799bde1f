#pragma once
// Small text helpers shared by the configuration parser, the data reader and
// the writer of power-system record files. Internal to records/.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; }

inline std::string_view trimField(std::string_view s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

// Splits at commas; every field trimmed of blanks.
inline void splitFields(std::string_view line, std::vector<std::string_view>& fields)
{
    fields.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(trimField(line.substr(start)));
            return;
        }
        fields.push_back(trimField(line.substr(start, comma - start)));
        start = comma + 1;
    }
}

// A number as written by recorders: optional blanks, an optional '+' or '-',
// digits, fraction and exponent ("+000025", "0.", "2.8e+000"). The whole field
// must be the number. Locale-free.
inline bool parseNumber(std::string_view s, double& value)
{
    s = trimField(s);
    if (s.empty())
        return false;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
        if (s.empty() || s[0] == '+' || s[0] == '-')
            return false;
    }
    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (end != s.data() + s.size()) {
        // A lone trailing '.' after digits ("0.") is read by from_chars already;
        // anything else left over is not a number.
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        // Huge magnitudes (beyond double) are out of any channel range anyway.
        return false;
    }
    if (ec != std::errc())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

// An integer field; real numbers with a zero fraction ("2399.0") are accepted.
inline bool parseInteger(std::string_view s, int64_t& value)
{
    double number = 0.0;
    if (!parseNumber(s, number))
        return false;
    if (!(number >= -9.2e18 && number <= 9.2e18) || number != static_cast<double>(static_cast<int64_t>(number)))
        return false;
    value = static_cast<int64_t>(number);
    return true;
}

} // namespace detail
