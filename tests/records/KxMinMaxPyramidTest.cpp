/*
 * Checks a multi-level summary of minima and maxima against plain scans of the same samples. A
 * summary is first updated from an array and then asked for the range of a half-open span, or for
 * the next finite or non-finite sample. The later part grows a trace piece by piece, compares its
 * summary with one built in a single step, and follows the answers up into a record with a scale
 * and an offset. It ends with the two ways of announcing new data: rows appended, which keep the
 * summary, and samples changed in place.
 */
#include "records/KxMinMaxPyramid.h"
#include "records/KxRecord.h"
#include "records/KxRecordObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The reference answer for the span from first up to but not including end. Infinities are skipped
// like NaN. If nothing finite is found it returns false and leaves lo and hi as they were.
bool bruteRange(const std::vector<double>& s, int first, int end, double& lo, double& hi)
{
    bool any = false;
    for (int i = first; i < end; ++i) {
        if (!std::isfinite(s[size_t(i)]))
            continue;
        // The first finite sample sets both limits, so no starting value of the caller can leak
        // into the result.
        lo = any ? std::min(lo, s[size_t(i)]) : s[size_t(i)];
        hi = any ? std::max(hi, s[size_t(i)]) : s[size_t(i)];
        any = true;
    }
    return any;
}

// Noise with runs of missing samples and a few infinities.
std::vector<double> noisySamples(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = noise(random);
    for (int i = 5000; i < 5300 && i < n; ++i)
        s[size_t(i)] = NaN;
    // The highest index written below is 40000, so shorter signals must skip the block.
    if (n > 40000) {
        s[12345] = inf;
        s[40000] = -inf;
        s[33333] = 50.0; // one spike
    }
    return s;
}

TEST(KxMinMaxPyramid, SpansAgreeWithAScanOfEverySample)
{
    const std::vector<double> s = noisySamples(70000, 7);
    KxMinMaxPyramid pyramid;
    pyramid.update(s.data(), int(s.size()));
    EXPECT_GE(pyramid.getLevelCount(), 3);
    std::mt19937 random(11);
    for (int k = 0; k < 3000; ++k) {
        // The start is drawn from 0 to size - 1 and the end from 0 to size, because the end is
        // exclusive and must be able to take in the last sample.
        int a = int(random() % s.size()), b = int(random() % (s.size() + 1));
        if (k % 3 == 0)
            b = std::min<int>(int(s.size()), a + int(random() % 40)); // short spans too
        // Reversed draws are turned round rather than thrown away. Equal ones stay as empty spans,
        // for which both searches must report that nothing was found.
        if (a > b)
            std::swap(a, b);
        double lo = 0, hi = 0, expectLo = 0, expectHi = 0;
        const bool expected = bruteRange(s, a, b, expectLo, expectHi);
        ASSERT_EQ(pyramid.findRange(s.data(), a, b, lo, hi), expected) << a << ".." << b;
        if (expected) {
            // Exact comparison is right here, since a minimum or maximum is one of the samples and
            // not a computed value.
            ASSERT_EQ(lo, expectLo) << a << ".." << b;
            ASSERT_EQ(hi, expectHi) << a << ".." << b;
        }
    }
    double lo = 0, hi = 0;
    // This span is exactly the run of missing samples, so there is no range to report.
    EXPECT_FALSE(pyramid.findRange(s.data(), 5000, 5300, lo, hi));
    EXPECT_TRUE(pyramid.findRange(s.data(), 33000, 34000, lo, hi));
    EXPECT_EQ(hi, 50.0);
}

TEST(KxMinMaxPyramid, FindsNonFiniteRuns)
{
    const std::vector<double> s = noisySamples(70000, 3);
    KxMinMaxPyramid pyramid;
    pyramid.update(s.data(), int(s.size()));
    // The searches take indices only and no sample pointer, so they answer from what update() has
    // recorded. They return the first match at or after the start, or -1.
    EXPECT_EQ(pyramid.findNonFinite(0, 70000), 5000);
    EXPECT_EQ(pyramid.findNonFinite(5100, 70000), 5100);
    // The infinity at 12345 lies just outside this span, whose end is exclusive. One more sample
    // in the next call brings it in.
    EXPECT_EQ(pyramid.findNonFinite(5300, 12345), -1);
    EXPECT_EQ(pyramid.findNonFinite(5300, 12346), 12345);
    EXPECT_EQ(pyramid.findFinite(5000, 70000), 5300);
    EXPECT_EQ(pyramid.findFinite(4000, 70000), 4000);
    EXPECT_EQ(pyramid.findFinite(5000, 5300), -1);
}

TEST(KxMinMaxPyramid, ExtendsOverAppendedSamplesAndStaysSmall)
{
    const std::vector<double> s = noisySamples(100000, 5);
    KxRecord::Trace trace;
    KxMinMaxPyramid whole;
    whole.update(s.data(), int(s.size()));
    // Appended in uneven pieces, asked in between.
    for (int done = 0; done < int(s.size());) {
        // The pieces start as 1, 2, 4, 8 and so on, and turn irregular once done passes 7919: at
        // 8191 the next piece has 273 samples. The minimum cuts the last piece to what is left.
        const int piece = std::min(int(s.size()) - done, 1 + done % 7919);
        trace.append(s.data() + done, piece);
        done += piece;
        double lo, hi;
        // The answer itself is not used. Asking after every piece makes the pyramid grow in many
        // steps, instead of being built once at the end.
        trace.getPyramid().findRange(trace.data(), 0, trace.size(), lo, hi);
    }
    const KxMinMaxPyramid& grown = trace.getPyramid();
    EXPECT_EQ(grown.getCoveredCount(), 100000);
    // The largest start is below the smallest end, so no span is empty. The pair 33000 and 33001
    // covers a single sample.
    for (int a : {0, 17, 4095, 33000})
        for (int b : {33001, 65536, 99999, 100000}) {
            double lo1, hi1, lo2, hi2;
            ASSERT_EQ(grown.findRange(trace.data(), a, b, lo1, hi1), whole.findRange(s.data(), a, b, lo2, hi2));
            EXPECT_EQ(lo1, lo2);
            EXPECT_EQ(hi1, hi2);
        }
    // The samples take 800000 bytes, so the pyramid may use at most 120000.
    EXPECT_LE(double(whole.getMemoryBytes()), 0.15 * double(s.size() * sizeof(double)));

    // The record answers long spans through the pyramid, with the trace's scale.
    KxRecord record;
    std::vector<double> x(s.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    KxVector<double> ys;
    ys.addElement(const_cast<double*>(s.data()));
    record.setData(x.data(), ys, int(s.size()));
    record.selectTrace(0);
    // A negative scale swaps the roles: the largest raw sample gives the smallest value. The spike
    // of 50 becomes 1 - 2 * 50 = -99.
    record.setTraceScale(0, -2.0);
    record.setTraceOffset(0, 1.0);
    // The second number is a count, and -1 means up to the end. The span of 300 from 5000 holds
    // missing samples only, so NaN is expected for both limits.
    for (const auto& span : {std::pair{0, -1}, std::pair{17, 70000}, std::pair{5000, 300}, std::pair{5000, 5000}}) {
        double lo = NaN, hi = NaN;
        for (int i = span.first; i < (span.second > 0 ? span.first + span.second : int(s.size())); ++i) {
            const double v = 1.0 - 2.0 * s[size_t(i)];
            if (std::isfinite(v)) {
                lo = std::isnan(lo) ? v : std::min(lo, v);
                hi = std::isnan(hi) ? v : std::max(hi, v);
            }
        }
        const double gotLo = record.getMinValue(span.first, span.second);
        const double gotHi = record.getMaxValue(span.first, span.second);
        EXPECT_TRUE(gotLo == lo || (std::isnan(gotLo) && std::isnan(lo))) << span.first << ": " << gotLo;
        EXPECT_TRUE(gotHi == hi || (std::isnan(gotHi) && std::isnan(hi))) << span.first << ": " << gotHi;
    }

    // Rows appended and announced as such keep the pyramid, which extends
    // over them; the observers hear of it.
    struct Counter : KxRecordObserver
    {
        int updates = 0;
        void setProducer(KxRecordProducer*) override {}
        void recordUpdate() override { ++updates; }
        void recordRefresh() const override {}
        void recordReset() override {}
        void setId(int) override {}
        int getId() const override { return 0; }
        KxString toObserverString() override { return KxString(); }
    } counter;
    record.addObserver(&counter);
    // The address is kept to show that appending a row extends this very pyramid and does not
    // replace it.
    const KxMinMaxPyramid* before = &record.getTrace(0)->getPyramid();
    record.setDomainValue(1e6);
    record.setTraceValue(0, -50.0);
    // The row must be committed before it is announced, as the pyramid is then expected to cover
    // one sample more. Its raw value of -50 becomes 101, the new maximum.
    record.commit();
    record.samplesAppended();
    EXPECT_EQ(counter.updates, 1);
    EXPECT_EQ(&record.getTrace(0)->getPyramid(), before);
    EXPECT_EQ(before->getCoveredCount(), int(s.size()) + 1);
    EXPECT_EQ(record.getMaxValue(0, -1), 1.0 - 2.0 * -50.0);
    // The counter is declared after the record and so is destroyed before it. It has to leave the
    // list, or the record would keep a pointer to a dead object.
    record.removeObserver(&counter);

    // Samples changed in place are seen after samplesChanged().
    trace.data()[10] = 1000.0;
    trace.samplesChanged();
    double lo, hi;
    trace.getPyramid().findRange(trace.data(), 0, 100, lo, hi);
    EXPECT_EQ(hi, 1000.0);
}

} // namespace
