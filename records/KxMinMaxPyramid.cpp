/*
 * Builds and queries a tree of block extremes over a sample column that the caller keeps. update()
 * records the runs of non-finite samples and appends the blocks that became full, each level being
 * computed from the one below. findRange() climbs the same levels and reads just the ragged ends
 * of a span at each. findNonFinite() and findFinite() search the run list instead. Queries see
 * what the last update() covered, so it has to come first, and changed samples need clear() before
 * it.
 */
#include "records/KxMinMaxPyramid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

// Stands for "nothing seen yet": an infinite minimum and its negative as maximum lose against the
// first finite sample.
constexpr double none = std::numeric_limits<double>::infinity();

// Starts inverted, so lo <= hi holds once a finite value has gone in.
struct Extremes
{
    double lo = none;
    double hi = -none;

    void addSamples(const double* samples, int first, int end)
    {
        double l = lo, h = hi;
        for (int i = first; i < end; ++i) {
            const double v = samples[i];
            // NaN and the infinities fail the test and leave both alone.
            const bool finite = std::fabs(v) < none;
            l = finite && v < l ? v : l;
            h = finite && v > h ? v : h;
        }
        lo = l;
        hi = h;
    }
    // A block without finite samples is stored as (infinity, -infinity) and changes nothing here,
    // so it needs no special case.
    void addPairs(const double* pairs, int first, int end)
    {
        for (int k = first; k < end; ++k) {
            lo = std::min(lo, pairs[2 * k]);
            hi = std::max(hi, pairs[2 * k + 1]);
        }
    }
};

} // namespace

// Atomic, because pyramids in different threads draw from the same counter.
std::uint64_t KxMinMaxPyramid::nextSerial()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void KxMinMaxPyramid::clear()
{
    levels.clear();
    nonFinite.clear();
    covered = 0;
    serial = nextSerial();
}

// With the count unchanged this returns at once, so samples edited in place go unnoticed until
// clear() is called.
void KxMinMaxPyramid::update(const double* samples, int count)
{
    if (count < covered)
        clear();
    if (count == covered || samples == nullptr)
        return;
    for (int i = covered; i < count; ++i) {
        if (std::isfinite(samples[i]))
            continue;
        // A run touching the previous one is extended, even when that one ended in an earlier
        // update. findFinite() relies on two runs never being adjacent.
        if (!nonFinite.empty() && nonFinite.back().second == i)
            nonFinite.back().second = i + 1;
        else
            nonFinite.emplace_back(i, i + 1);
    }
    // Append the blocks that became full, level by level.
    int below = count; // entries of the level below (samples at first)
    // Just full blocks are stored: 5000 samples give 312, 19 and 1 pairs on three levels, and the
    // remainders are read from the level below.
    for (size_t level = 0;; ++level) {
        const int blocks = below / FACTOR;
        if (blocks == 0)
            break;
        if (levels.size() <= level)
            levels.emplace_back();
        std::vector<double>& pairs = levels[level];
        const int have = int(pairs.size() / 2);
        if (pairs.empty())
            pairs.reserve(size_t(blocks) * 2); // built in one go: no slack
        for (int k = have; k < blocks; ++k) {
            Extremes e;
            if (level == 0)
                e.addSamples(samples, k * FACTOR, (k + 1) * FACTOR);
            else
                e.addPairs(levels[level - 1].data(), k * FACTOR, (k + 1) * FACTOR);
            pairs.push_back(e.lo);
            pairs.push_back(e.hi);
        }
        below = blocks;
    }
    covered = count;
}

// For the span 10 ... 300 of at least 300 covered samples, it reads samples 10 ... 15 and 288 ...
// 299, then pairs 1 ... 17 of level 0, where no full block of level 1 fits.
bool KxMinMaxPyramid::findRange(const double* samples, int first, int end, double& lo, double& hi) const
{
    first = std::max(first, 0);
    end = std::min(end, covered);
    if (samples == nullptr || first >= end)
        return false;
    Extremes e;
    int a = first, b = end;
    for (int level = -1;; ++level) {
        const int up = level + 1;
        // The start rounds up and the end rounds down, so the blocks taken from the next level lie
        // wholly inside the span.
        const int a1 = (a + FACTOR - 1) / FACTOR, b1 = b / FACTOR;
        const bool climb = up < int(levels.size()) && a1 < b1;
        const int headEnd = climb ? a1 * FACTOR : b;
        const int tailStart = climb ? b1 * FACTOR : b;
        if (level < 0) {
            e.addSamples(samples, a, headEnd);
            e.addSamples(samples, tailStart, b);
        } else {
            e.addPairs(levels[size_t(level)].data(), a, headEnd);
            e.addPairs(levels[size_t(level)].data(), tailStart, b);
        }
        if (!climb)
            break;
        a = a1;
        b = b1;
    }
    // Still inverted means that no finite sample was met.
    if (!(e.lo <= e.hi))
        return false;
    lo = e.lo;
    hi = e.hi;
    return true;
}

int KxMinMaxPyramid::findNonFinite(int first, int end) const
{
    // The first run that ends after first.
    auto run = std::upper_bound(nonFinite.begin(), nonFinite.end(), first,
                                [](int index, const std::pair<int, int>& r) { return index < r.second; });
    if (run == nonFinite.end())
        return -1;
    // The run may have begun before first: for the run 5 ... 7 and first 6 the answer is 6.
    const int at = std::max(run->first, first);
    return at < end ? at : -1;
}

int KxMinMaxPyramid::findFinite(int first, int end) const
{
    auto run = std::upper_bound(nonFinite.begin(), nonFinite.end(), first,
                                [](int index, const std::pair<int, int>& r) { return index < r.second; });
    // If first lies in a run, the sample just after that run is finite, since touching runs are
    // merged. Samples past the covered count have no runs and would pass as finite, so end must
    // not exceed it.
    int at = first;
    if (run != nonFinite.end() && run->first <= first)
        at = run->second;
    return at < end ? at : -1;
}

void KxMinMaxPyramid::prefetch(int index) const
{
    if (index < 0 || index >= covered)
        return;
    int at = index / FACTOR;
    for (const auto& pairs : levels) {
        const std::size_t entry = std::size_t(at) * 2;
        // Coarser levels are shorter in the same proportion, so once the entry is missing here it
        // is missing above as well.
        if (entry >= pairs.size())
            break;
        // findRange reads up to a block's worth of entries on either side.
        const double* p = pairs.data() + entry;
        __builtin_prefetch(p);
        if (entry >= 16)
            __builtin_prefetch(p - 16);
        if (entry + 16 < pairs.size())
            __builtin_prefetch(p + 16);
        at /= FACTOR;
    }
}

std::size_t KxMinMaxPyramid::getMemoryBytes() const
{
    // Counts capacity rather than size, so room held in reserve is included.
    std::size_t bytes = nonFinite.capacity() * sizeof(nonFinite[0]);
    for (const auto& pairs : levels)
        bytes += pairs.capacity() * sizeof(double);
    return bytes;
}
