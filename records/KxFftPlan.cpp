#include "records/KxFftPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace detail {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = 3.141592653589793238462643383280;
// General odd radices keep their partial sums on the stack; larger prime
// factors always go through the chirp-z convolution.
constexpr int kMaxGeneralRadix = 127;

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

inline void twiddleStore(double* yr, double* yi, std::size_t at, double br, double bi, double wr, double wi)
{
    yr[at] = br * wr - bi * wi;
    yi[at] = br * wi + bi * wr;
}

// One self-sorting pass of radix P: for the sub-transform j of every stride
// group q, the P values x[q + s (j + r m)] go through the butterfly and leave
// as y[q + s (P j + k)] multiplied by exp(+2 pi i j k / (P m)).
template <int P, class Butterfly>
void radixPass(const double* __restrict xr, const double* __restrict xi, double* __restrict yr,
               double* __restrict yi, std::size_t m, std::size_t s, const double* __restrict wr,
               const double* __restrict wi, Butterfly butterfly)
{
    if (s == 1) {
        for (std::size_t j = 0; j < m; ++j) {
            double ar[P], ai[P], br[P], bi[P];
            for (int r = 0; r < P; ++r) {
                ar[r] = xr[j + std::size_t(r) * m];
                ai[r] = xi[j + std::size_t(r) * m];
            }
            butterfly(ar, ai, br, bi);
            yr[P * j] = br[0];
            yi[P * j] = bi[0];
            for (int k = 1; k < P; ++k)
                twiddleStore(yr, yi, P * j + std::size_t(k), br[k], bi[k], wr[std::size_t(k - 1) * m + j],
                             wi[std::size_t(k - 1) * m + j]);
        }
        return;
    }
    for (std::size_t j = 0; j < m; ++j) {
        double twr[P], twi[P];
        for (int k = 1; k < P; ++k) {
            twr[k] = wr[std::size_t(k - 1) * m + j];
            twi[k] = wi[std::size_t(k - 1) * m + j];
        }
        const double* __restrict inR = xr + s * j;
        const double* __restrict inI = xi + s * j;
        double* __restrict outR = yr + s * P * j;
        double* __restrict outI = yi + s * P * j;
        const std::size_t sm = s * m;
        if (j == 0) {
            for (std::size_t q = 0; q < s; ++q) {
                double ar[P], ai[P], br[P], bi[P];
                for (int r = 0; r < P; ++r) {
                    ar[r] = inR[q + std::size_t(r) * sm];
                    ai[r] = inI[q + std::size_t(r) * sm];
                }
                butterfly(ar, ai, br, bi);
                for (int k = 0; k < P; ++k) {
                    outR[q + s * std::size_t(k)] = br[k];
                    outI[q + s * std::size_t(k)] = bi[k];
                }
            }
            continue;
        }
        for (std::size_t q = 0; q < s; ++q) {
            double ar[P], ai[P], br[P], bi[P];
            for (int r = 0; r < P; ++r) {
                ar[r] = inR[q + std::size_t(r) * sm];
                ai[r] = inI[q + std::size_t(r) * sm];
            }
            butterfly(ar, ai, br, bi);
            outR[q] = br[0];
            outI[q] = bi[0];
            for (int k = 1; k < P; ++k)
                twiddleStore(outR, outI, q + s * std::size_t(k), br[k], bi[k], twr[k], twi[k]);
        }
    }
}

struct Butterfly2
{
    void operator()(const double* ar, const double* ai, double* br, double* bi) const
    {
        br[0] = ar[0] + ar[1];
        bi[0] = ai[0] + ai[1];
        br[1] = ar[0] - ar[1];
        bi[1] = ai[0] - ai[1];
    }
};

struct Butterfly3
{
    void operator()(const double* ar, const double* ai, double* br, double* bi) const
    {
        constexpr double kSin60 = 0.86602540378443864676372317075294;
        const double tr = ar[1] + ar[2], ti = ai[1] + ai[2];
        const double dr = (ar[1] - ar[2]) * kSin60, di = (ai[1] - ai[2]) * kSin60;
        const double mr = ar[0] - 0.5 * tr, mi = ai[0] - 0.5 * ti;
        br[0] = ar[0] + tr;
        bi[0] = ai[0] + ti;
        br[1] = mr - di;
        bi[1] = mi + dr;
        br[2] = mr + di;
        bi[2] = mi - dr;
    }
};

struct Butterfly4
{
    void operator()(const double* ar, const double* ai, double* br, double* bi) const
    {
        const double t0r = ar[0] + ar[2], t0i = ai[0] + ai[2];
        const double t1r = ar[0] - ar[2], t1i = ai[0] - ai[2];
        const double t2r = ar[1] + ar[3], t2i = ai[1] + ai[3];
        const double t3r = ar[1] - ar[3], t3i = ai[1] - ai[3];
        br[0] = t0r + t2r;
        bi[0] = t0i + t2i;
        br[2] = t0r - t2r;
        bi[2] = t0i - t2i;
        br[1] = t1r - t3i;
        bi[1] = t1i + t3r;
        br[3] = t1r + t3i;
        bi[3] = t1i - t3r;
    }
};

struct Butterfly5
{
    void operator()(const double* ar, const double* ai, double* br, double* bi) const
    {
        constexpr double kCos72 = 0.30901699437494742410229341718282;
        constexpr double kSin72 = 0.95105651629515357211643933337938;
        constexpr double kCos144 = -0.80901699437494742410229341718282;
        constexpr double kSin144 = 0.58778525229247312916870595463907;
        const double t1r = ar[1] + ar[4], t1i = ai[1] + ai[4];
        const double d1r = ar[1] - ar[4], d1i = ai[1] - ai[4];
        const double t2r = ar[2] + ar[3], t2i = ai[2] + ai[3];
        const double d2r = ar[2] - ar[3], d2i = ai[2] - ai[3];
        br[0] = ar[0] + t1r + t2r;
        bi[0] = ai[0] + t1i + t2i;
        const double s1r = ar[0] + kCos72 * t1r + kCos144 * t2r;
        const double s1i = ai[0] + kCos72 * t1i + kCos144 * t2i;
        const double u1r = kSin72 * d1r + kSin144 * d2r;
        const double u1i = kSin72 * d1i + kSin144 * d2i;
        const double s2r = ar[0] + kCos144 * t1r + kCos72 * t2r;
        const double s2i = ai[0] + kCos144 * t1i + kCos72 * t2i;
        const double u2r = kSin144 * d1r - kSin72 * d2r;
        const double u2i = kSin144 * d1i - kSin72 * d2i;
        br[1] = s1r - u1i;
        bi[1] = s1i + u1r;
        br[4] = s1r + u1i;
        bi[4] = s1i - u1r;
        br[2] = s2r - u2i;
        bi[2] = s2i + u2r;
        br[3] = s2r + u2i;
        bi[3] = s2i - u2r;
    }
};

// A pass of an odd radix p without a butterfly of its own: the values are
// paired (r, p - r) so that each output pair shares one set of partial sums.
void generalPass(int p, const double* rootCos, const double* rootSin, const double* __restrict xr,
                 const double* __restrict xi, double* __restrict yr, double* __restrict yi, std::size_t m,
                 std::size_t s, const double* __restrict wr, const double* __restrict wi)
{
    const int half = (p - 1) / 2;
    double tr[kMaxGeneralRadix / 2 + 1], ti[kMaxGeneralRadix / 2 + 1];
    double dr[kMaxGeneralRadix / 2 + 1], di[kMaxGeneralRadix / 2 + 1];
    const std::size_t sm = s * m;
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t q = 0; q < s; ++q) {
            const std::size_t in = q + s * j;
            const double a0r = xr[in], a0i = xi[in];
            double sumR = a0r, sumI = a0i;
            for (int r = 1; r <= half; ++r) {
                const std::size_t lo = in + std::size_t(r) * sm, hi = in + std::size_t(p - r) * sm;
                tr[r] = xr[lo] + xr[hi];
                ti[r] = xi[lo] + xi[hi];
                dr[r] = xr[lo] - xr[hi];
                di[r] = xi[lo] - xi[hi];
                sumR += tr[r];
                sumI += ti[r];
            }
            const std::size_t out = q + s * std::size_t(p) * j;
            yr[out] = sumR;
            yi[out] = sumI;
            for (int k = 1; k <= half; ++k) {
                double cr = a0r, ci = a0i, sr = 0.0, si = 0.0;
                int index = 0;
                for (int r = 1; r <= half; ++r) {
                    index += k;
                    if (index >= p)
                        index -= p;
                    cr += rootCos[index] * tr[r];
                    ci += rootCos[index] * ti[r];
                    sr += rootSin[index] * dr[r];
                    si += rootSin[index] * di[r];
                }
                const std::size_t up = std::size_t(k - 1) * m + j, down = std::size_t(p - k - 1) * m + j;
                twiddleStore(yr, yi, out + s * std::size_t(k), cr - si, ci + sr, wr[up], wi[up]);
                twiddleStore(yr, yi, out + s * std::size_t(p - k), cr + si, ci - sr, wr[down], wi[down]);
            }
        }
    }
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

std::size_t chirpLength(std::size_t n)
{
    std::size_t m = 1;
    while (m < 2 * n - 1)
        m <<= 1;
    return m;
}

} // namespace

std::vector<long long> mixedRadixFactors(long long length)
{
    std::vector<long long> factors;
    if (length < 2)
        return factors;
    long long k = length;
    while (k % 16 == 0) {
        factors.push_back(4);
        k /= 16;
    }
    for (long long j = 3; j * j <= k; j += 2) {
        while (k % (j * j) == 0) {
            factors.push_back(j);
            k /= j * j;
        }
    }
    std::size_t squares = factors.size();
    if (k <= 4) {
        if (k != 1)
            factors.push_back(k);
    } else {
        if (k % 4 == 0) {
            factors.push_back(2);
            k /= 4;
        }
        squares = factors.size();
        for (long long prime : primeFactors(k))
            factors.push_back(prime);
    }
    for (std::size_t i = squares; i > 0; --i)
        factors.push_back(factors[i - 1]);
    return factors;
}

FftPlan::FftPlan(std::size_t length) : n(length)
{
    if (n < 2)
        return;
    const std::vector<long long> primes = primeFactors((long long)n);
    const long long largest = primes.back();
    bool chirp = largest > kMaxGeneralRadix;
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
    for (long long i = 0; i < twos / 2; ++i)
        radices.push_back(4);
    if (twos % 2)
        radices.push_back(2);
    for (long long prime : primes)
        if (prime != 2)
            radices.push_back(int(prime));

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
        if (radix > 5) {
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
        for (int k = 1; k < radix; ++k) {
            for (std::size_t j = 0; j < stage.m; ++j) {
                const double angle = kTwoPi * double((j * std::size_t(k)) % current) / double(current);
                twiddleRe[offset + std::size_t(k - 1) * stage.m + j] = std::cos(angle);
                twiddleIm[offset + std::size_t(k - 1) * stage.m + j] = std::sin(angle);
            }
        }
        offset += std::size_t(radix - 1) * stage.m;
        stages.push_back(stage);
        current = stage.m;
        stride *= std::size_t(radix);
    }
}

void FftPlan::planChirp()
{
    const std::size_t m = chirpLength(n);
    inner = std::make_unique<FftPlan>(m);
    chirpRe.resize(n);
    chirpIm.resize(n);
    const std::uint64_t period = 2 * std::uint64_t(n);
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint64_t square = (std::uint64_t(j) * j) % period;
        const double angle = kPi * double(square) / double(n);
        chirpRe[j] = std::cos(angle);
        chirpIm[j] = std::sin(angle);
    }
    kernelRe.assign(m, 0.0);
    kernelIm.assign(m, 0.0);
    kernelRe[0] = 1.0;
    for (std::size_t j = 1; j < n; ++j) {
        kernelRe[j] = kernelRe[m - j] = chirpRe[j];
        kernelIm[j] = kernelIm[m - j] = -chirpIm[j];
    }
    std::vector<double> work(2 * m);
    inner->runStages(kernelRe.data(), kernelIm.data(), work.data(), work.data() + m);
    const double scale = 1.0 / double(m);
    for (std::size_t j = 0; j < m; ++j) {
        kernelRe[j] *= scale;
        kernelIm[j] *= scale;
    }
}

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
    for (const Stage& stage : stages) {
        const double* wr = twiddleRe.data() + stage.twiddle;
        const double* wi = twiddleIm.data() + stage.twiddle;
        switch (stage.radix) {
        case 2: radixPass<2>(srcR, srcI, dstR, dstI, stage.m, stage.stride, wr, wi, Butterfly2{}); break;
        case 3: radixPass<3>(srcR, srcI, dstR, dstI, stage.m, stage.stride, wr, wi, Butterfly3{}); break;
        case 4: radixPass<4>(srcR, srcI, dstR, dstI, stage.m, stage.stride, wr, wi, Butterfly4{}); break;
        case 5: radixPass<5>(srcR, srcI, dstR, dstI, stage.m, stage.stride, wr, wi, Butterfly5{}); break;
        default:
            generalPass(stage.radix, rootCos.data() + stage.rootTable, rootSin.data() + stage.rootTable, srcR,
                        srcI, dstR, dstI, stage.m, stage.stride, wr, wi);
            break;
        }
        const double* nextR = dstR;
        const double* nextI = dstI;
        dstR = const_cast<double*>(srcR);
        dstI = const_cast<double*>(srcI);
        srcR = nextR;
        srcI = nextI;
    }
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

void FftWork::release()
{
    plan.reset();
    std::vector<double>().swap(scratch);
    std::vector<double>().swap(line);
}

} // namespace detail
