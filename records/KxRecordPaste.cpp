// Reading delimited text tables into a record (the clipboard's "Paste Data").
#include "records/KxRecord.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// A table larger than this (cells, counting the NaN that pad short rows) is
// refused rather than filling memory.
constexpr long long largestTableCells = 32LL << 20;

// Rows are split at line feeds only, so text with CRLF line ends leaves a '\r' at the end of a
// row; it has to count as blank.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isCellEnd(char c) { return c == ',' || c == '\t'; }

// The number a cell holds, NaN when it is empty, not a number or not finite.
double cellValue(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\r'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\r'))
        --end;
    // std::from_chars accepts a leading minus but no plus, so "+2.5" needs its plus stepped over.
    if (begin < end && *begin == '+')
        ++begin;
    double value = notANumber;
    const auto result = std::from_chars(begin, end, value);
    // The whole cell must be used up, so "12 V" gives NaN and not 12. from_chars also reads "inf"
    // and "nan", which the isfinite test turns away.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return notANumber;
    return value;
}

struct Line
{
    const char* begin;
    const char* end; // without the line feed
};

bool isBlankLine(const Line& line)
{
    // A tab separates cells, so a row of tabs alone is kept as a row of empty cells; a row of
    // spaces and carriage returns is dropped.
    for (const char* p = line.begin; p < line.end; ++p)
        if (!isBlank(*p) || *p == '\t')
            return false;
    return true;
}

int cellCount(const Line& line)
{
    int cells = 1;
    for (const char* p = line.begin; p < line.end; ++p)
        cells += isCellEnd(*p) ? 1 : 0;
    return cells;
}

} // namespace

bool KxRecord::pasteRawData(const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return false;
    const char* end = text + length;
    if (const void* zero = std::memchr(text, '\0', size_t(length)))
        end = static_cast<const char*>(zero);
    const char* p = text;
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;

    std::vector<Line> lines;
    while (p < end) {
        const void* feed = std::memchr(p, '\n', size_t(end - p));
        const char* lineEnd = feed ? static_cast<const char*>(feed) : end;
        const Line line{p, lineEnd};
        if (!isBlankLine(line))
            lines.push_back(line);
        p = lineEnd + 1;
    }
    if (lines.empty())
        return false;
    // The first row that is not blank fixes the number of columns; longer rows lose their extra
    // cells.
    const int traceCount = cellCount(lines.front());
    if (static_cast<long long>(traceCount) * static_cast<long long>(lines.size()) > largestTableCells)
        return false;

    // The columns are built apart from the record, so a return before destroy() frees them and
    // leaves the record untouched.
    std::vector<std::unique_ptr<Trace>> columns;
    columns.reserve(size_t(traceCount));
    for (int j = 0; j < traceCount; ++j) {
        columns.push_back(std::make_unique<Trace>(0, 1024));
        columns.back()->reserve(int(lines.size()));
    }
    bool anyNumber = false;
    for (const Line& line : lines) {
        int j = 0;
        const char* cell = line.begin;
        // q also stops on line.end, because no separator closes the last cell. With three columns,
        // "4," appends 4, then NaN for the empty cell after the comma, and the loop below pads the
        // third column with NaN.
        for (const char* q = line.begin; j < traceCount; ++q) {
            if (q < line.end && !isCellEnd(*q))
                continue;
            const double value = cellValue(cell, q);
            anyNumber = anyNumber || !std::isnan(value);
            columns[size_t(j++)]->append(value);
            if (q >= line.end)
                break;
            cell = q + 1;
        }
        for (; j < traceCount; ++j)
            columns[size_t(j)]->append(notANumber);
    }
    if (!anyNumber)
        return false;

    destroy();
    setDescription("Untitled - Clipboard record -");
    setName("- Untitled -");
    const int rows = int(lines.size());
    double* x = domain.extend(rows);
    for (int i = 0; i < rows; ++i)
        x[i] = double(i);
    domain.pendingValue = rows - 1;
    for (int j = 0; j < traceCount; ++j) {
        // Ownership passes from the unique_ptr to traces.
        Trace* trace = columns[size_t(j)].release();
        trace->owner = this;
        trace->name.format("Curve %d", j + 1);
        trace->pendingValue = trace->samples.back();
        traces.addElement(trace);
    }
    datumChanged = false;
    return true;
}
