/*
 * Turns the text of an XPM image into 32-bit pixels, or into one error message with its line. The
 * text is first cut into its quoted strings, and the rest of the C source around them is ignored.
 * The strings are then taken strictly by position: the values line, the colour lines, which fill a
 * palette, and the pixel rows, which are looked up in it. Helpers report a problem by throwing a
 * Failure, which readXpm catches and turns into the result, so a Failure does not reach the
 * caller.
 */
#include "XpmReader.h"

#include <charconv>
#include <map>
#include <vector>

namespace wavemill::res {

namespace {

// The text is the raw run of characters between the quotes, with backslashes left as they are. The
// line is kept so that later errors can point at the string.
struct Literal {
    std::string text;
    int line;
};

// The limit bounds memory: 4096 by 4096 is 16,777,216 pixels of four bytes each. It also keeps the
// sums of line counts far inside the range of int.
constexpr int kMaxSide = 4096;

// Carries an error out of the nested helpers; the line counts from 1.
struct Failure {
    int line;
    std::string message;
};

// Walks the text once, keeping the line number in step. Only block comments are skipped as
// comments, so quotes inside them do not start a string.
std::vector<Literal> stringLiterals(std::string_view text)
{
    std::vector<Literal> out;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                throw Failure{line, "unterminated comment"};
            // Newlines inside the comment are counted here because the main loop jumps over them.
            for (std::size_t k = i; k < end; ++k)
                line += text[k] == '\n';
            i = end + 1;
        } else if (c == '"') {
            // Stopping at a newline as well keeps a missing quote from swallowing the following
            // lines, and the error names the right one.
            const std::size_t end = text.find_first_of("\"\n", i + 1);
            if (end == std::string_view::npos || text[end] != '"')
                throw Failure{line, "unterminated string"};
            out.push_back({std::string(text.substr(i + 1, end - i - 1)), line});
            i = end;
        }
    }
    return out;
}

// The results are views into s, so the characters behind s must outlive them. Runs of blanks count
// as one separator, and an empty or blank input gives an empty list.
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const std::size_t begin = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > begin)
            out.push_back(s.substr(begin, i - begin));
    }
    return out;
}

int number(std::string_view word, int line, const char* what, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "16px" is refused although it starts with a number. A
    // value too large for int sets ec and fails the same way. Both limits are allowed values.
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
        throw Failure{line, std::string("expected ") + what + " (" + std::to_string(low) + ".."
                                + std::to_string(high) + ") but found '" + std::string(word) + "'"};
    return value;
}

// The cast matters because tolower is undefined for negative char values other than EOF.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Colours are packed as 0xAARRGGBB. "None" gives 0, which is fully transparent; every other
// accepted colour has alpha FF.
std::uint32_t colourValue(std::string_view spec, int line)
{
    if (equalsNoCase(spec, "None"))
        return 0;
    static const std::pair<const char*, std::uint32_t> names[] = {
        {"black", 0xFF000000u}, {"white", 0xFFFFFFFFu}, {"red", 0xFFFF0000u}, {"green", 0xFF00FF00u},
        {"blue", 0xFF0000FFu}, {"yellow", 0xFFFFFF00u}, {"gray", 0xFF808080u}, {"grey", 0xFF808080u},
    };
    for (const auto& [name, value] : names) {
        if (equalsNoCase(spec, name))
            return value;
    }
    // For "#FF8000" the six digits give 0xFF8000, and the result is 0xFFFF8000. In "#12G456"
    // parsing stops at the G, so the end test fails and the error below is thrown.
    if (spec.size() == 7 && spec[0] == '#') {
        std::uint32_t rgb = 0;
        const auto [end, ec] = std::from_chars(spec.data() + 1, spec.data() + 7, rgb, 16);
        if (ec == std::errc() && end == spec.data() + 7)
            return 0xFF000000u | rgb;
    }
    throw Failure{line, "expected a colour (#RRGGBB, None or a basic colour name) but found '"
                            + std::string(spec) + "'"};
}

} // namespace

// Callers must look at ok first: after a failure the image and hasHotSpot may already be partly
// filled.
XpmResult readXpm(std::string_view text)
{
    XpmResult result;
    try {
        // The marker may stand anywhere in the text, including the usual leading comment, which
        // the scan for strings skips.
        if (text.find("XPM") == std::string_view::npos)
            throw Failure{1, "expected an XPM image (the file has no XPM marker)"};
        const std::vector<Literal> literals = stringLiterals(text);
        if (literals.empty())
            throw Failure{1, "expected the XPM values line"};
        const Literal& values = literals[0];
        const std::vector<std::string_view> header = words(values.text);
        if (header.size() != 4 && header.size() != 6)
            throw Failure{values.line, "expected \"width height colours chars-per-pixel [hot-x hot-y]\""};
        const int width = number(header[0], values.line, "a width", 1, kMaxSide);
        const int height = number(header[1], values.line, "a height", 1, kMaxSide);
        const int colours = number(header[2], values.line, "a colour count", 1, 256);
        const int cpp = number(header[3], values.line, "characters per pixel", 1, 2);
        if (header.size() == 6) {
            result.hasHotSpot = true;
            // The hot spot counts from 0, so for a width of 16 the last valid x is 15. Width and
            // height must therefore be read first.
            result.image.hotX = number(header[4], values.line, "a hot-spot x", 0, width - 1);
            result.image.hotY = number(header[5], values.line, "a hot-spot y", 0, height - 1);
        }
        // This check makes the indexing below valid. With 2 colours and 16 rows there must be 19
        // strings: the values line at 0, colours at 1 and 2, rows from 3 to 18.
        if (literals.size() < std::size_t(1 + colours + height))
            throw Failure{literals.back().line, "expected " + std::to_string(colours) + " colour lines and "
                                                    + std::to_string(height) + " pixel rows"};
        std::map<std::string, std::uint32_t> palette;
        for (int i = 0; i < colours; ++i) {
            const Literal& entry = literals[1 + i];
            if (entry.text.size() < std::size_t(cpp))
                throw Failure{entry.line, "expected a colour line"};
            // The key is cut off by length before the rest is split into words, because a blank is
            // a valid key character and splitting would lose it.
            const std::string key = entry.text.substr(0, cpp);
            const std::vector<std::string_view> parts = words(std::string_view(entry.text).substr(cpp));
            std::uint32_t value = 0;
            bool found = false;
            // The rest is read as pairs of a kind and a colour. In "s mask c None" the pair "s
            // mask" is passed over and "c None" is used. If there are several "c" pairs, the last
            // one counts.
            for (std::size_t k = 0; k + 1 < parts.size(); k += 2) {
                if (parts[k] == "c") {
                    value = colourValue(parts[k + 1], entry.line);
                    found = true;
                }
            }
            if (!found)
                throw Failure{entry.line, "expected a 'c' colour in the colour line"};
            // emplace leaves an existing key alone and returns false, which exposes the duplicate.
            if (!palette.emplace(key, value).second)
                throw Failure{entry.line, "colour key '" + key + "' is defined twice"};
        }
        result.image.width = width;
        result.image.height = height;
        result.image.pixels.reserve(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            const Literal& row = literals[1 + colours + y];
            // The length is in characters, not pixels: 16 pixels with 2 characters each need 32.
            // This also keeps every key taken below complete.
            if (row.text.size() != std::size_t(width) * std::size_t(cpp))
                throw Failure{row.line, "expected a pixel row of " + std::to_string(width) + " pixels"};
            for (int x = 0; x < width; ++x) {
                // Pixel x starts at character x times cpp, so with 2 characters per pixel, pixel 3
                // is read from characters 6 and 7.
                auto it = palette.find(row.text.substr(std::size_t(x) * cpp, cpp));
                if (it == palette.end())
                    throw Failure{row.line, "pixel " + std::to_string(x + 1) + " uses a colour key with no colour line"};
                result.image.pixels.push_back(it->second);
            }
        }
        // Surplus strings are refused, and the error points at the first of them, which exists
        // because the size exceeds its index.
        if (literals.size() > std::size_t(1 + colours + height))
            throw Failure{literals[1 + colours + height].line, "expected the end of the image after its last row"};
        result.ok = true;
    } catch (const Failure& failure) {
        result.ok = false;
        result.errorLine = failure.line;
        result.error = failure.message;
    }
    return result;
}

} // namespace wavemill::res
