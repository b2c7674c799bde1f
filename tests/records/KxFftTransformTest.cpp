/*
 * Checks a fast Fourier transform against a plain summation of its defining formula. Seeded random
 * signals go through the transform in place, and the largest deviation from the direct sum is held
 * against a relative bound. Other tests use unit impulses, whose spectrum is known in closed form,
 * to pin down scaling, the factor limit and the error messages. The last ones cover the raw
 * spectrum interface, with its frequency column and its in-out sample count, and the independence
 * of transform objects that are deleted or copied.
 */
#include "records/KxFftTransform.h"
#include "records/KxFftPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

struct Signal
{
    std::vector<double> re, im;
};

// Real and imaginary parts are drawn alternately from one generator, so the same length and seed
// give the same signal again within a run. Both parts end up with n values in the range -1 to 1.
Signal randomSignal(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Signal s;
    for (int i = 0; i < n; ++i) {
        s.re.push_back(value(generator));
        s.im.push_back(value(generator));
    }
    return s;
}

// Z[k] = sum z[j] exp(sign 2 pi i j k / n), with the roots from exact indices.
Signal directSum(const Signal& z, int sign)
{
    const std::size_t n = z.re.size();
    // The n roots are tabulated once, each from its own index t rather than by repeated
    // multiplication, so rounding errors do not build up along the table.
    std::vector<double> rootCos(n), rootSin(n);
    for (std::size_t t = 0; t < n; ++t) {
        rootCos[t] = double(std::cos((long double)kTwoPi * t / n));
        // The sign belongs to the sine alone, because the cosine is even: reversing the exponent
        // leaves the real part of a root as it is.
        rootSin[t] = sign * double(std::sin((long double)kTwoPi * t / n));
    }
    Signal result{std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t k = 0; k < n; ++k) {
        double sumR = 0.0, sumI = 0.0;
        // Holds j * k modulo n without forming the product. Both index and k stay below n, so one
        // subtraction brings the sum back into range. For n = 5 and k = 3 it runs 0, 3, 1, 4, 2.
        std::size_t index = 0;
        for (std::size_t j = 0; j < n; ++j) {
            sumR += z.re[j] * rootCos[index] - z.im[j] * rootSin[index];
            sumI += z.re[j] * rootSin[index] + z.im[j] * rootCos[index];
            index += k;
            if (index >= n)
                index -= n;
        }
        result.re[k] = sumR;
        result.im[k] = sumI;
    }
    return result;
}

// Largest deviation relative to the largest magnitude of the expected values.
double relativeError(const Signal& got, const Signal& expected)
{
    // One scale serves the whole spectrum, so a bin that happens to be nearly zero is not judged
    // by its own tiny magnitude. The signal under test must have at least as many values as the
    // expected one.
    double error = 0.0, scale = 0.0;
    for (std::size_t k = 0; k < expected.re.size(); ++k) {
        error = std::max(error, std::abs(std::complex<double>(got.re[k] - expected.re[k], got.im[k] - expected.im[k])));
        scale = std::max(scale, std::abs(std::complex<double>(expected.re[k], expected.im[k])));
    }
    // An expected signal of zeros offers nothing to divide by, and the absolute error is returned
    // instead.
    return scale > 0.0 ? error / scale : error;
}

// Overwrites the signal with its one-dimensional transform and passes on the result code, 0 for
// success. The length comes from the real part, so the imaginary part must be just as long. The
// default scaling of 0 leaves the sums undivided, as directSum does.
int transformInPlace(KxFftTransform& fft, Signal& s, int sign, double scaling = 0.0)
{
    const int dims[1] = {int(s.re.size())};
    return fft.fftns(1, dims, s.re.data(), s.im.data(), sign, scaling);
}

// The length doubles as the seed, which gives every length its own repeatable data. A failed
// ASSERT leaves only this helper, so the loops in the calling tests go on with the next length.
void expectMatchesDirectSum(KxFftTransform& fft, int n, int sign)
{
    const Signal input = randomSignal(n, unsigned(n));
    // The transform works in place, so it gets a copy and the input remains for the direct sum.
    Signal got = input;
    ASSERT_EQ(transformInPlace(fft, got, sign), 0) << "n = " << n;
    EXPECT_LE(relativeError(got, directSum(input, sign)), 1e-9) << "n = " << n << ", sign " << sign;
}

} // namespace

TEST(KxFftTransform, EveryLengthUpTo300MatchesTheDirectSum)
{
    // One object serves all lengths in turn, so anything it keeps from one call must not disturb
    // the next call with a different length.
    KxFftTransform fft;
    for (int n = 1; n <= 300; ++n)
        expectMatchesDirectSum(fft, n, +1);
}

TEST(KxFftTransform, LongAndPrimeLengthsMatchTheDirectSum)
{
    // 1009 and 10007 are primes (chirp-z), 4096 a power of two, 2 * 1009 and
    // 7 * 11 * 13 mix the paths.
    KxFftTransform fft;
    // The lengths rise and fall, so the same object also meets a short transform after a long one.
    // The direct sum takes n * n steps, about 100 million for 10007, which limits how many long
    // lengths are affordable here.
    for (int n : {1009, 4096, 10007, 2018, 1001})
        expectMatchesDirectSum(fft, n, +1);
}

TEST(KxFftTransform, BaselinePassesMatchTheDirectSum)
{
    // The passes for machines without wide vectors, run here on purpose.
    detail::useBaselinePasses(true);
    KxFftTransform fft;
    for (int n = 1; n <= 130; ++n)
        expectMatchesDirectSum(fft, n, +1);
    for (int n : {1009, 4096, 1001})
        expectMatchesDirectSum(fft, n, +1);
    // The switch is not tied to the fft object, so it has to be set back or later tests in the
    // same process would run the baseline passes too.
    detail::useBaselinePasses(false);
}

TEST(KxFftTransform, NegativeSignIsTheInverseExponent)
{
    KxFftTransform fft;
    for (int n : {2, 12, 97, 1009})
        expectMatchesDirectSum(fft, n, -1);
    // Forward, then backward divided by the length, gives the input back.
    const Signal input = randomSignal(360, 7);
    Signal s = input;
    ASSERT_EQ(transformInPlace(fft, s, +1), 0);
    // The scaling of -1 divides by the length. Without it the round trip would return 360 times
    // the input.
    ASSERT_EQ(transformInPlace(fft, s, -1, -1.0), 0);
    EXPECT_LE(relativeError(s, input), 1e-12);
}

TEST(KxFftTransform, ScalingDividesTheResult)
{
    KxFftTransform fft;
    // Pairs a scaling argument with the divisor it must produce for 16 points. Here 0 and 1 divide
    // by nothing, 8 divides by itself, -1 and -0.5 divide by the length 16, and -2 divides by its
    // square root, 4.
    struct Case
    {
        double scaling;
        double divisor;
    } cases[] = {{0.0, 1.0}, {1.0, 1.0}, {-1.0, 16.0}, {-0.5, 16.0}, {-2.0, 4.0}, {8.0, 8.0}};
    for (const Case& c : cases) {
        Signal impulse{std::vector<double>(16, 0.0), std::vector<double>(16, 0.0)};
        // An impulse at index 0 transforms to 1 in every bin, so each bin shows the reciprocal of
        // the divisor directly.
        impulse.re[0] = 1.0;
        ASSERT_EQ(transformInPlace(fft, impulse, +1, c.scaling), 0);
        for (int k = 0; k < 16; ++k) {
            EXPECT_DOUBLE_EQ(impulse.re[k], 1.0 / c.divisor) << "scaling " << c.scaling;
            EXPECT_EQ(impulse.im[k], 0.0);
        }
    }
}

TEST(KxFftTransform, TwoDimensionsTransformEachAxis)
{
    // dims {3, 4}: the first dimension is contiguous.
    KxFftTransform fft;
    const Signal input = randomSignal(12, 3);
    Signal got = input;
    const int dims[2] = {3, 4};
    ASSERT_EQ(fft.fftns(2, dims, got.re.data(), got.im.data(), +1, 0.0), 0);
    for (int k1 = 0; k1 < 3; ++k1) {
        for (int k2 = 0; k2 < 4; ++k2) {
            // Sums the two-dimensional definition by brute force, with the phases of both axes
            // added in one exponent. Element (j1, j2) lies at j1 + 3 * j2, so (2, 1) is element 5.
            std::complex<double> sum;
            for (int j1 = 0; j1 < 3; ++j1)
                for (int j2 = 0; j2 < 4; ++j2)
                    sum += std::complex<double>(input.re[j1 + 3 * j2], input.im[j1 + 3 * j2]) *
                           std::polar(1.0, kTwoPi * (double(j1 * k1) / 3 + double(j2 * k2) / 4));
            EXPECT_NEAR(got.re[k1 + 3 * k2], sum.real(), 1e-12);
            EXPECT_NEAR(got.im[k1 + 3 * k2], sum.imag(), 1e-12);
        }
    }
}

TEST(KxFftTransform, FactorLimitAndDimensionErrors)
{
    // Factor lists in the mixed-radix order: 64 -> 4 4 4, 60 -> 2 3 5 2,
    // 3840 -> 4 4 3 5 4 4, 2^22 -> eleven 4s; 157464 = 2^3 3^9 and 2^23 have 12
    // and 13 factors.
    struct Case
    {
        int n;
        bool accepted;
    } cases[] = {{64, true}, {60, true}, {3840, true}, {1 << 22, true}, {157464, false}, {1 << 23, false}};
    KxFftTransform fft;
    for (const Case& c : cases) {
        Signal impulse{std::vector<double>(std::size_t(c.n), 0.0), std::vector<double>(std::size_t(c.n), 0.0)};
        // The impulse sits at 1 and not at 0, so the phase grows with the bin number and a
        // misplaced bin shows up. At 0 every bin would be 1 and their order could not be checked.
        impulse.re[1] = 1.0;
        // Only one capture of the error stream can be active, so it is ended right after the
        // transform and before the next length starts another.
        testing::internal::CaptureStderr();
        const int result = transformInPlace(fft, impulse, +1);
        const std::string messages = testing::internal::GetCapturedStderr();
        if (c.accepted) {
            EXPECT_EQ(result, 0) << c.n;
            EXPECT_EQ(messages, "") << c.n;
            // The transform of a unit impulse at 1 is exp(2 pi i k / n).
            for (int k : {0, 1, c.n / 3, c.n - 1}) {
                // A few bins stand for the whole spectrum. For n = 60 the bin n / 3 = 20 has the
                // angle 2 pi / 3, so its real part is -0.5.
                EXPECT_NEAR(impulse.re[std::size_t(k)], std::cos(kTwoPi * k / c.n), 1e-12) << c.n;
                EXPECT_NEAR(impulse.im[std::size_t(k)], std::sin(kTwoPi * k / c.n), 1e-12) << c.n;
            }
        } else {
            EXPECT_EQ(result, -1) << c.n;
            EXPECT_EQ(messages, "Error: fftradix() - exceeded number of factors\n"
                                "Error: fftradix() - insufficient memory.\n")
                << c.n;
            EXPECT_EQ(impulse.re[1], 1.0) << "a refused transform leaves the data";
        }
    }

    // Two elements are enough although the dimensions name more, because a zero or negative
    // dimension must be refused before the data is touched.
    double re[2] = {1, 2}, im[2] = {0, 0};
    for (int bad : {0, -4}) {
        const int dims[2] = {2, bad};
        testing::internal::CaptureStderr();
        EXPECT_EQ(fft.fftns(2, dims, re, im, +1, 0.0), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: fftns() - dimension error\n");
    }
    EXPECT_EQ(re[0], 1.0);
}

TEST(KxFftTransform, RawSpectrumEdgeCases)
{
    KxFftTransform fft;
    EXPECT_EQ(fft.getName(), KxString("NFFT"));
    EXPECT_EQ(fft.getLength(), 0);

    // Length 1 is the identity and leaves no bin to use.
    {
        double re[1] = {2.5}, im[1] = {-1.0};
        // The input holds the real and then the imaginary array. The output receives three arrays:
        // the frequency column, the real part and the imaginary part.
        KxVector<double> in, out;
        in.addElement(re);
        in.addElement(im);
        int count = 1;
        ASSERT_TRUE(fft.transform(in, out, count));
        EXPECT_EQ(count, 0);
        ASSERT_EQ(out.size(), 3);
        EXPECT_EQ(out[0][0], 0.0);
        EXPECT_EQ(out[1][0], 2.5);
        EXPECT_EQ(out[2][0], -1.0);
        EXPECT_EQ(fft.getLength(), 1);
        // The output arrays are left to the caller, who has to release them after use.
        KxDataTransform::releaseArrays(out);
    }
    // The frequency column in hertz only for a finite rate of at least 1.
    struct Case
    {
        double rate;
        // At 1000 Hz and 8 samples the bins are 125 Hz apart. Bins above the middle stand for
        // negative frequencies: bin 5 is 625 - 1000 = -375, while bin 4 stays at +500. Any other
        // rate in the table leaves plain bin numbers.
        std::vector<double> freq;
    } cases[] = {
        {1000.0, {0, 125, 250, 375, 500, -375, -250, -125}},
        {std::nan(""), {0, 1, 2, 3, 4, 5, 6, 7}},
        {0.5, {0, 1, 2, 3, 4, 5, 6, 7}},
        {INFINITY, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        std::vector<double> re(8, 1.0), im(8, 0.0);
        KxVector<double> in, out;
        in.addElement(re.data());
        in.addElement(im.data());
        fft.setSampleRate(c.rate);
        // The count goes in as the number of samples and comes back as the number of usable bins,
        // here half of 8.
        int count = 8;
        ASSERT_TRUE(fft.transform(in, out, count));
        EXPECT_EQ(count, 4);
        for (int i = 0; i < 8; ++i)
            EXPECT_DOUBLE_EQ(out[0][i], c.freq[std::size_t(i)]) << "rate " << c.rate << " bin " << i;
        // Eight ones add up to 8 in bin 0, which also shows that this path does not divide by the
        // length.
        EXPECT_DOUBLE_EQ(out[1][0], 8.0);
        EXPECT_EQ(re[0], 1.0) << "input arrays are only read";
        KxDataTransform::releaseArrays(out);
    }
    // No samples: refused, nothing added.
    KxVector<double> in, out;
    int count = 0;
    EXPECT_FALSE(fft.transform(in, out, count));
    EXPECT_EQ(out.size(), 0);
}

TEST(KxFftTransform, TransformsOwnTheirWorkMemory)
{
    // Two transforms alive at once, deleted in either order: each keeps working
    // with the same results.
    const Signal a = randomSignal(1009, 1), b = randomSignal(4096, 2);
    // The direct sums are costly, so they are taken once and shared by both rounds.
    const Signal expectedA = directSum(a, +1), expectedB = directSum(b, +1);
    for (bool firstDeletedFirst : {true, false}) {
        auto first = std::make_unique<KxFftTransform>();
        auto second = std::make_unique<KxFftTransform>();
        Signal s1 = a, s2 = b;
        ASSERT_EQ(transformInPlace(*first, s1, +1), 0);
        ASSERT_EQ(transformInPlace(*second, s2, +1), 0);
        // References to the owning pointers, so that the resets below delete the transform itself
        // and the two roles can swap between the rounds.
        std::unique_ptr<KxFftTransform>& gone = firstDeletedFirst ? first : second;
        std::unique_ptr<KxFftTransform>& kept = firstDeletedFirst ? second : first;
        gone.reset();
        // The survivor repeats the length it has already run, the case in which it can rely on
        // memory kept from before the other one was deleted.
        Signal again = firstDeletedFirst ? b : a;
        ASSERT_EQ(transformInPlace(*kept, again, +1), 0);
        EXPECT_LE(relativeError(again, firstDeletedFirst ? expectedB : expectedA), 1e-9);
        // A copy starts with memory of its own.
        KxFftTransform copy(*kept);
        // The source goes before the copy is first used, so a copy that merely pointed into the
        // source's memory would fail here.
        kept.reset();
        Signal third = a;
        ASSERT_EQ(transformInPlace(copy, third, +1), 0);
        EXPECT_LE(relativeError(third, expectedA), 1e-9);
    }
}
