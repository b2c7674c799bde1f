/*
 * Checks the column decimation against a slow reference that reads every sample. Samples and
 * reduced points are both turned into lists of pieces, one per pixel column and unbroken run, and
 * the two lists must agree in column, first, last, lowest and highest value. The points are not
 * compared with the samples one by one, so what counts is the drawn shape. The pyramid is built
 * once from the same values, and leaving it out must give as many points.
 */
#include "records/KxColumnDecimator.h"
#include "records/KxMinMaxPyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// What a plot must keep of one run of samples inside one column: where the line enters, where it
// leaves and how far it reaches between. The tests compare the values exactly, since they should
// be copied samples and not computed ones.
struct Piece
{
    int column;
    double first, last, lo, hi;
};

// The pieces (one per column and run of finite samples) read from every sample.
std::vector<Piece> piecesOfEverySample(const std::vector<double>& x, const std::vector<double>& y, int first, int end,
                                       const KxColumnMapping& mapping)
{
    std::vector<Piece> pieces;
    bool open = false;
    for (int i = first; i < end; ++i) {
        // Infinity breaks a run just as NaN does; otherwise the one in the test data would become
        // its column's extreme.
        if (!std::isfinite(y[size_t(i)])) {
            open = false;
            continue;
        }
        const int c = mapping.column(x[size_t(i)]);
        const double v = y[size_t(i)];
        // A missing sample splits a column into two pieces: with three columns over 12 s, column 0
        // holds samples 0 to 29999 and then those from 30050 on.
        if (open && pieces.back().column == c) {
            Piece& p = pieces.back();
            p.last = v;
            p.lo = std::min(p.lo, v);
            p.hi = std::max(p.hi, v);
        } else {
            pieces.push_back({c, v, v, v, v});
        }
        open = true;
    }
    return pieces;
}

// The same pieces read back from the reduced points.
std::vector<Piece> piecesOfPoints(const std::vector<KxDecimatedPoint>& points, const KxColumnMapping& mapping)
{
    std::vector<Piece> pieces;
    bool open = false;
    for (const KxDecimatedPoint& p : points) {
        // A NaN marks the break between runs. An infinity is not skipped here, so one passed
        // through would show up as a wrong value.
        if (std::isnan(p.y)) {
            open = false;
            continue;
        }
        const int c = mapping.column(p.x);
        if (open && pieces.back().column == c) {
            Piece& piece = pieces.back();
            piece.last = p.y;
            piece.lo = std::min(piece.lo, p.y);
            piece.hi = std::max(piece.hi, p.y);
        } else {
            pieces.push_back({c, p.y, p.y, p.y, p.y});
        }
        open = true;
    }
    return pieces;
}

TEST(KxColumnDecimator, KeepsFirstExtremesAndLastOfEveryColumnAndRun)
{
    const int n = 100000;
    std::mt19937 random(1);
    std::normal_distribution<double> noise;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = i * 1e-4 + (i > 60000 ? 2.0 : 0.0); // a gap in time as well
        y[size_t(i)] = noise(random);
    }
    y[777] = 40.0; // a one-sample spike
    for (int i = 30000; i < 30050; ++i)
        y[size_t(i)] = NaN;
    y[45000] = std::numeric_limits<double>::infinity();
    KxMinMaxPyramid pyramid;
    pyramid.update(y.data(), n);

    const struct { double xMin, xMax; int width; int first, end; } views[] = {
        {0.0, 12.0, 500, 0, n},          // zoomed out
        {3.0, 3.1, 500, 29990, 31100},   // 1 % around the missing samples
        {0.07, 0.08, 1500, 699, 801},    // zoomed in on the spike: sparse samples
        {0.0, 12.0, 3, 0, n},            // three columns
    };
    for (const auto& v : views) {
        // The scale is columns per unit of x: 500 columns over 12 s give about 41.7, so one column
        // covers 240 samples.
        const KxColumnMapping mapping{v.xMin, v.width / (v.xMax - v.xMin)};
        std::vector<KxDecimatedPoint> points;
        KxColumnDecimator::decimate(x.data(), y.data(), v.first, v.end, mapping, &pyramid, points);
        const std::vector<Piece> expected = piecesOfEverySample(x, y, v.first, v.end, mapping);
        const std::vector<Piece> got = piecesOfPoints(points, mapping);
        ASSERT_EQ(got.size(), expected.size()) << v.xMin;
        for (size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(got[k].column, expected[k].column) << k;
            ASSERT_EQ(got[k].first, expected[k].first) << k;
            ASSERT_EQ(got[k].last, expected[k].last) << k;
            ASSERT_EQ(got[k].lo, expected[k].lo) << k;
            ASSERT_EQ(got[k].hi, expected[k].hi) << k;
        }
        // At most first, low, high and last for a piece, plus one NaN to separate it from the
        // next.
        EXPECT_LE(points.size(), 5 * expected.size());
    }

    // Without a pyramid the result is the same.
    const KxColumnMapping mapping{0.0, 500 / 12.0};
    std::vector<KxDecimatedPoint> with, without;
    KxColumnDecimator::decimate(x.data(), y.data(), 0, n, mapping, &pyramid, with);
    KxColumnDecimator::decimate(x.data(), y.data(), 0, n, mapping, nullptr, without);
    ASSERT_EQ(with.size(), without.size());
    EXPECT_LE(with.size(), size_t(4 * 520));
}

TEST(KxColumnDecimator, EmptyAndAllMissingSpansGiveNothing)
{
    const std::vector<double> x = {0, 1, 2}, y = {NaN, NaN, NaN};
    // Starts non-empty to show that old points are cleared, not appended to.
    std::vector<KxDecimatedPoint> points = {{1, 1}};
    KxColumnDecimator::decimate(x.data(), y.data(), 0, 3, KxColumnMapping{}, nullptr, points);
    EXPECT_TRUE(points.empty());
    KxColumnDecimator::decimate(x.data(), x.data(), 2, 2, KxColumnMapping{}, nullptr, points);
    EXPECT_TRUE(points.empty());
    KxColumnDecimator::decimate(x.data(), x.data(), 0, 3, KxColumnMapping{0.0, 1e300}, nullptr, points);
    EXPECT_EQ(points.size(), 3u); // far apart columns, clamped, still three points
}

} // namespace
