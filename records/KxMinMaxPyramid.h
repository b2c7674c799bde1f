#pragma once
#include "platform/core/WavemillExport.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Minimum and maximum of the finite values of a sample column, kept per block
// of 16 samples, per block of 16 such blocks and so on, so that the extremes of
// any span are found by reading O(16 * levels) values instead of the span. It
// also keeps where the non-finite samples lie, so a caller can break lines at
// them. The pyramid costs about 13.3 % of the column's own memory.
//
// The pyramid does not keep the samples: every call gets the same column again,
// and update() must see it after samples were appended (it extends itself) or
// after they changed (it rebuilds).
class WAVEMILL_EXPORT KxMinMaxPyramid
{
public:
    static constexpr int FACTOR = 16;

    // Covers samples[0 .. count); extends over samples appended since the last
    // update, rebuilds when the column got shorter.
    void update(const double* samples, int count);
    void clear();
    int getCoveredCount() const { return covered; }
    // Differs between any two pyramids and after every clear() or rebuild, so
    // that with getCoveredCount() it tells whether what was read from a
    // pyramid still holds.
    std::uint64_t getSerial() const { return serial; }

    // The smallest and largest finite sample of [first, end), which must lie
    // within the covered samples; false (lo, hi untouched) when there is none.
    bool findRange(const double* samples, int first, int end, double& lo, double& hi) const;
    // The first non-finite sample in [first, end), or -1.
    int findNonFinite(int first, int end) const;
    // The first finite sample at or after first, or -1 when there is none
    // before end.
    int findFinite(int first, int end) const;

    // Asks the processor to start loading what findRange reads for a span
    // that begins or ends near index, ahead of the call.
    void prefetch(int index) const;

    std::size_t getMemoryBytes() const;
    int getLevelCount() const { return int(levels.size()); }

private:
    // Level L holds (min, max) pairs of blocks of FACTOR^(L+1) samples.
    std::vector<std::vector<double>> levels;
    // Half-open index runs of non-finite samples, ascending and disjoint.
    std::vector<std::pair<int, int>> nonFinite;
    int covered = 0;
    std::uint64_t serial = nextSerial();

    static std::uint64_t nextSerial();
};
