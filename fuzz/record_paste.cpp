// Feeds arbitrary bytes to the record's table paste. A paste that succeeds must
// give a consistent record whose copied text pastes back to the same numbers.
#include "records/KxRecord.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    KxRecord record;
    if (!record.pasteRawData(reinterpret_cast<const char*>(data), int(size)))
        return 0;
    const int n = record.getSampleCount();
    if (n <= 0 || record.getTraceCount() <= 0)
        std::abort();
    for (int j = 0; j < record.getTraceCount(); ++j)
        if (record.getTrace(j)->size() != n)
            std::abort();

    record.selectTrace(record.getTraceCount() - 1);
    KxString text;
    if (!record.copyData(text, 0, -1))
        std::abort();
    KxRecord again;
    // The domain column always holds numbers.
    if (!again.pasteRawData(text.c_str(), int(text.length())) || again.getSampleCount() != n)
        std::abort();
    {
        const KxRecord::Trace& back = *again.getTrace(1);
        const KxRecord::Trace& original = *record.getTrace(record.getTraceCount() - 1);
        for (int i = 0; i < n; ++i) {
            const double a = original.samples[std::size_t(i)], b = back.samples[std::size_t(i)];
            if (!(a == b || (std::isnan(a) && std::isnan(b))))
                std::abort();
        }
    }
    return 0;
}
