/*
 * Plans and runs discrete Fourier transforms of arbitrary length. Building a plan factors the
 * length, picks mixed-radix stages or a chirp-z convolution by estimated cost, and computes the
 * trigonometric tables up front; executing it only reads those tables and works in memory the
 * caller supplies. A chirp plan owns a second, power-of-two plan and runs it twice per transform.
 * FftWork keeps the last plan with its buffers, and adds the negative exponent and strided access.
 */
#include "records/KxFftPlan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace detail {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = 3.141592653589793238462643383280;
// General odd radices keep their partial sums on the stack; larger prime
// factors always go through the chirp-z convolution.
constexpr int kMaxGeneralRadix = 127;

// Trial division yields the primes in ascending order with repeats, so the last entry is the
// largest: 360 gives 2, 2, 2, 3, 3, 5. A k of 1 gives an empty list, on which back() must not be
// called.
std::vector<long long> primeFactors(long long k)
{
    std::vector<long long> primes;
    for (long long j = 2; j * j <= k; j += (j == 2 ? 1 : 2)) {
        while (k % j == 0) {
            primes.push_back(j);
            k /= j;
        }
    }
    if (k > 1)
        primes.push_back(k);
    return primes;
}

// Rough operation counts per element, to choose between the mixed-radix
// passes and the chirp-z convolution.
double passCost(long long radix)
{
    switch (radix) {
    case 2: return 5.0;
    case 3: return 8.0;
    case 4: return 8.5;
    case 5: return 12.0;
    default: return 2.0 * double(radix) + 6.0;
    }
}

// The smallest power of two that is at least 2n - 1, the number of distinct lags k - j in the
// convolution. Anything shorter would let lags wrap onto each other. For n = 131 it is 512, since
// 256 is below 261.
std::size_t chirpLength(std::size_t n)
{
    std::size_t m = 1;
    while (m < 2 * n - 1)
        m <<= 1;
    return m;
}

} // namespace

// The same kernel source is compiled once per namespace, so this macro must be set before each
// inclusion.
#define WAVEMILL_FFT_LANES 2
namespace baseline {
#include "records/KxFftKernels.inc"
} // namespace baseline

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
#undef WAVEMILL_FFT_LANES
#define WAVEMILL_FFT_LANES 4
namespace wide {
#include "records/KxFftKernels.inc"
} // namespace wide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace {

using PassFunction = void (*)(int, const double*, const double*, double*, double*, std::size_t, std::size_t,
                              const double*, const double*, const double*, const double*);

std::atomic<bool> baselineOnly{false};

PassFunction passFunction()
{
#if defined(__x86_64__)
    // The processor is queried once, on first use. The wide kernels may run only where both AVX2
    // and FMA exist; elsewhere their instructions would be illegal.
    static const PassFunction chosen = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? &wide::runPass
                                                                                : &baseline::runPass;
    }();
    return baselineOnly.load(std::memory_order_relaxed) ? &baseline::runPass : chosen;
#else
    return &baseline::runPass;
#endif
}

} // namespace

void useBaselinePasses(bool only)
{
    baselineOnly.store(only, std::memory_order_relaxed);
}

// Counts without building the list. For 720 = 16 * 9 * 5, two square factors count twice and the 5
// once, giving 5 (4, 3, 5, 3, 4).
int mixedRadixFactorCount(long long length)
{
    if (length < 2)
        return 0;
    long long k = length;
    int squares = 0;
    while (k % 16 == 0) {
        ++squares;
        k /= 16;
    }
    for (long long j = 3; j * j <= k; j += 2) {
        while (k % (j * j) == 0) {
            ++squares;
            k /= j * j;
        }
    }
    // A rest of 2, 3 or 4 is a single middle factor, so 64 = 16 * 4 gives 3. A larger rest
    // divisible by 4 contributes a square factor of 2 instead: 12 gives 2, 3, 2.
    if (k <= 4)
        return 2 * squares + (k != 1 ? 1 : 0);
    if (k % 4 == 0) {
        ++squares;
        k /= 4;
    }
    // The rest is square-free: each prime once.
    int primes = 0;
    for (long long j = 2; j * j <= k; j += (j == 2 ? 1 : 2)) {
        if (k % j == 0) {
            ++primes;
            k /= j;
        }
    }
    if (k > 1)
        ++primes;
    return 2 * squares + primes;
}

FftPlan::FftPlan(std::size_t length) : n(length)
{
    if (n < 2)
        return;
    const std::vector<long long> primes = primeFactors((long long)n);
    const long long largest = primes.back();
    bool chirp = largest > kMaxGeneralRadix;
    // Between the radices with dedicated costs and the hard limit, the estimates decide. For n =
    // 127 the passes cost 127 * 260 = 33020 against about 23020 for the convolution, so the chirp
    // wins; for n = 61 it is 7808 against 10372 and the stages win.
    if (!chirp && largest > 5) {
        double passes = 0.0;
        for (long long prime : primes)
            passes += passCost(prime);
        const std::size_t m = chirpLength(n);
        const double chirpCost = double(m) * (8.5 * std::log2(double(m)) + 12.0) + 20.0 * double(n);
        chirp = double(n) * passes > chirpCost;
    }
    if (chirp)
        planChirp();
    else
        planStages();
}

FftPlan::~FftPlan() = default;

void FftPlan::planStages()
{
    std::vector<long long> primes = primeFactors((long long)n);
    std::vector<int> radices;
    const long long twos = std::count(primes.begin(), primes.end(), 2LL);
    // Powers of two in passes of 4 (and one 2 for an odd exponent). Short
    // lengths, where the number of passes counts more than their width, use
    // passes of 8 (a remainder of 2^4 as two 4s, 2^2 as one 4).
    long long eights = 0, fours = twos / 2, pairs = twos % 2;
    if (n <= 512) {
        eights = twos / 3;
        fours = 0;
        pairs = 0;
        if (twos % 3 == 2) {
            fours = 1;
        } else if (twos % 3 == 1 && eights > 0) {
            --eights;
            fours = 2;
        } else if (twos % 3 == 1) {
            pairs = 1;
        }
    }
    radices.insert(radices.end(), std::size_t(eights), 8);
    radices.insert(radices.end(), std::size_t(fours), 4);
    radices.insert(radices.end(), std::size_t(pairs), 2);
    for (long long prime : primes)
        if (prime != 2)
            radices.push_back(int(prime));

    // This first walk only sizes the twiddle tables. The second repeats the same division of
    // current, so the offsets it hands out fill them exactly.
    std::size_t current = n, stride = 1, twiddleCount = 0;
    for (int radix : radices) {
        twiddleCount += std::size_t(radix - 1) * (current / std::size_t(radix));
        current /= std::size_t(radix);
    }
    twiddleRe.resize(twiddleCount);
    twiddleIm.resize(twiddleCount);

    current = n;
    std::size_t offset = 0;
    for (int radix : radices) {
        Stage stage{radix, current / std::size_t(radix), stride, offset, 0};
        // Stages of equal radix share one root table. The radices 2, 3, 4, 5 and 8 store none and
        // keep offset 0.
        if (radix > 5 && radix != 8) {
            auto found = std::find_if(stages.begin(), stages.end(), [radix](const Stage& s) { return s.radix == radix; });
            if (found != stages.end()) {
                stage.rootTable = found->rootTable;
            } else {
                stage.rootTable = rootCos.size();
                for (int t = 0; t < radix; ++t) {
                    rootCos.push_back(std::cos(kTwoPi * t / radix));
                    rootSin.push_back(std::sin(kTwoPi * t / radix));
                }
            }
        }
        // Row k - 1 holds m twiddles for input k of the butterfly; k = 0 is left out because its
        // factor is 1. The layout must match what the kernels are handed in runStages.
        for (int k = 1; k < radix; ++k) {
            for (std::size_t j = 0; j < stage.m; ++j) {
                const double angle = kTwoPi * double((j * std::size_t(k)) % current) / double(current);
                twiddleRe[offset + std::size_t(k - 1) * stage.m + j] = std::cos(angle);
                twiddleIm[offset + std::size_t(k - 1) * stage.m + j] = std::sin(angle);
            }
        }
        // current * stride stays equal to n from stage to stage: the sub-transforms shrink as
        // their spacing grows.
        offset += std::size_t(radix - 1) * stage.m;
        stages.push_back(stage);
        current = stage.m;
        stride *= std::size_t(radix);
    }
}

void FftPlan::planChirp()
{
    // Rests on 2jk = j * j + k * k - (k - j) * (k - j), which turns the transform into a chirp
    // multiplication, a convolution with the conjugate chirp, and another chirp multiplication.
    const std::size_t m = chirpLength(n);
    // The inner length is a power of two, whose largest prime is 2, so it is planned as stages and
    // the nesting ends here.
    inner = std::make_unique<FftPlan>(m);
    chirpRe.resize(n);
    chirpIm.resize(n);
    const std::uint64_t period = 2 * std::uint64_t(n);
    for (std::size_t j = 0; j < n; ++j) {
        // The chirp repeats when j * j grows by 2n, so reducing first keeps the angle below a full
        // turn and preserves precision for large j.
        const std::uint64_t square = (std::uint64_t(j) * j) % period;
        const double angle = kPi * double(square) / double(n);
        chirpRe[j] = std::cos(angle);
        chirpIm[j] = std::sin(angle);
    }
    kernelRe.assign(m, 0.0);
    kernelIm.assign(m, 0.0);
    kernelRe[0] = 1.0;
    // The chirp is even in j, and negative lags sit at the end of the circular buffer. With n =
    // 131 and m = 512 the entries 1 to 130 and 382 to 511 are filled; the rest stay zero.
    for (std::size_t j = 1; j < n; ++j) {
        kernelRe[j] = kernelRe[m - j] = chirpRe[j];
        kernelIm[j] = kernelIm[m - j] = -chirpIm[j];
    }
    std::vector<double> work(2 * m);
    inner->runStages(kernelRe.data(), kernelIm.data(), work.data(), work.data() + m);
    // A forward and a backward unnormalised transform together multiply by m. Dividing here, once,
    // spares runChirp the scaling.
    const double scale = 1.0 / double(m);
    for (std::size_t j = 0; j < m; ++j) {
        kernelRe[j] *= scale;
        kernelIm[j] *= scale;
    }
}

// The chirp needs two padded data arrays and two work arrays, each of the inner length; plain
// stages need one work pair of n.
std::size_t FftPlan::scratchSize() const
{
    return inner ? 4 * inner->length() : 2 * n;
}

void FftPlan::execute(double* re, double* im, double* scratch) const
{
    if (n < 2)
        return;
    if (inner)
        runChirp(re, im, scratch);
    else
        runStages(re, im, scratch, scratch + n);
}

void FftPlan::runStages(double* re, double* im, double* workRe, double* workIm) const
{
    const double* srcR = re;
    const double* srcI = im;
    double* dstR = workRe;
    double* dstI = workIm;
    const PassFunction pass = passFunction();
    for (const Stage& stage : stages) {
        pass(stage.radix, srcR, srcI, dstR, dstI, stage.m, stage.stride, twiddleRe.data() + stage.twiddle,
             twiddleIm.data() + stage.twiddle, rootCos.data() + stage.rootTable, rootSin.data() + stage.rootTable);
        // Source and destination trade places after each stage, since a pass does not write over
        // its own input. The caller's arrays thus serve as work space too.
        const double* nextR = dstR;
        const double* nextI = dstI;
        dstR = const_cast<double*>(srcR);
        dstI = const_cast<double*>(srcI);
        srcR = nextR;
        srcI = nextI;
    }
    // An odd number of stages leaves the result in the work arrays. For n = 8, one radix-8 pass,
    // it is copied back; for n = 32, an 8 and a 4, it is already in place.
    if (srcR != re) {
        std::memcpy(re, srcR, n * sizeof(double));
        std::memcpy(im, srcI, n * sizeof(double));
    }
}

void FftPlan::runChirp(double* re, double* im, double* scratch) const
{
    const std::size_t m = inner->length();
    double* ar = scratch;
    double* ai = scratch + m;
    double* workR = scratch + 2 * m;
    double* workI = scratch + 3 * m;
    for (std::size_t j = 0; j < n; ++j) {
        ar[j] = re[j] * chirpRe[j] - im[j] * chirpIm[j];
        ai[j] = re[j] * chirpIm[j] + im[j] * chirpRe[j];
    }
    // Scratch may hold values from an earlier run, and without the zero padding these would enter
    // the convolution.
    std::fill(ar + n, ar + m, 0.0);
    std::fill(ai + n, ai + m, 0.0);
    inner->runStages(ar, ai, workR, workI);
    for (std::size_t j = 0; j < m; ++j) {
        const double r = ar[j] * kernelRe[j] - ai[j] * kernelIm[j];
        const double i = ar[j] * kernelIm[j] + ai[j] * kernelRe[j];
        ar[j] = r;
        ai[j] = i;
    }
    // The negative-exponent transform is the positive one with the real and
    // imaginary parts exchanged on the way in and out.
    inner->runStages(ai, ar, workI, workR);
    for (std::size_t k = 0; k < n; ++k) {
        re[k] = ar[k] * chirpRe[k] - ai[k] * chirpIm[k];
        im[k] = ar[k] * chirpIm[k] + ai[k] * chirpRe[k];
    }
}

const FftPlan& FftWork::planFor(std::size_t n)
{
    if (!plan || plan->length() != n) {
        // The old plan is freed before the new one is built, to limit peak memory. If building
        // throws, plan stays null and the next call starts afresh.
        plan.reset();
        plan = std::make_unique<FftPlan>(n);
    }
    if (scratch.size() < plan->scratchSize())
        scratch.resize(plan->scratchSize());
    return *plan;
}

void FftWork::transform(double* re, double* im, std::size_t n, int sign)
{
    if (n < 2)
        return;
    const FftPlan& prepared = planFor(n);
    // Exchanging the parts on input and output conjugates the exponent. As the swapped pointers
    // still name the caller's arrays, the result needs no swap back.
    if (sign < 0)
        std::swap(re, im);
    prepared.execute(re, im, scratch.data());
}

void FftWork::transformStrided(double* re, double* im, std::size_t n, std::size_t stride, int sign)
{
    if (stride == 1) {
        transform(re, im, n, sign);
        return;
    }
    if (n < 2)
        return;
    // Kept apart from scratch, which the transform of the gathered line itself uses. The line is
    // copied out, transformed contiguously and scattered back.
    if (line.size() < 2 * n)
        line.resize(2 * n);
    double* lineRe = line.data();
    double* lineIm = line.data() + n;
    for (std::size_t k = 0; k < n; ++k) {
        lineRe[k] = re[k * stride];
        lineIm[k] = im[k * stride];
    }
    transform(lineRe, lineIm, n, sign);
    for (std::size_t k = 0; k < n; ++k) {
        re[k * stride] = lineRe[k];
        im[k * stride] = lineIm[k];
    }
}

int FftWork::factorCount(std::size_t n)
{
    if (n != countedLength) {
        counted = mixedRadixFactorCount((long long)n);
        countedLength = n;
    }
    return counted;
}

} // namespace detail
