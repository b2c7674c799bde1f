#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace detail {

// The number of factors of a transform length in the factor list of the
// mixed-radix algorithm: square factors (4 for every 16, then odd j for every
// j * j), the square-free rest (2 for a remaining 4, then its primes), the
// square factors again in reverse. The transform's factor limit counts these.
int mixedRadixFactorCount(long long length);

// Runs every pass with the baseline instruction set even where wider vectors
// are available (so both variants can be checked on one machine).
void useBaselinePasses(bool only);

// A prepared transform of one length with the positive exponent:
// Z[k] = sum over j of z[j] * exp(+2 pi i j k / n), unnormalised. Lengths whose
// factors are small run as a self-sorting mixed-radix transform (radices 4, 2,
// 3, 5 and general odd factors); lengths with a large prime factor run as a
// chirp-z convolution on a power-of-two length.
class FftPlan
{
public:
    explicit FftPlan(std::size_t length); // throws std::bad_alloc
    ~FftPlan();
    FftPlan(const FftPlan&) = delete;
    FftPlan& operator=(const FftPlan&) = delete;

    std::size_t length() const { return n; }
    // Transforms re/im in place; scratch holds at least scratchSize() doubles.
    void execute(double* re, double* im, double* scratch) const;
    std::size_t scratchSize() const;

private:
    struct Stage
    {
        int radix;
        std::size_t m;          // butterflies per stride group (n of the stage / radix)
        std::size_t stride;     // distance between the elements of one sub-transform
        std::size_t twiddle;    // offset of the stage's twiddles, (radix - 1) * m of them
        std::size_t rootTable;  // offset of the radix's own roots (general odd radices)
    };

    void planStages();
    void planChirp();
    void runStages(double* re, double* im, double* workRe, double* workIm) const;
    void runChirp(double* re, double* im, double* scratch) const;

    std::size_t n;
    std::vector<Stage> stages;
    std::vector<double> twiddleRe, twiddleIm;
    std::vector<double> rootCos, rootSin;
    // Chirp-z: chirp[j] = exp(+i pi j^2 / n), and the transformed conjugate
    // chirp of the convolution, already divided by the convolution length.
    std::unique_ptr<FftPlan> inner;
    std::vector<double> chirpRe, chirpIm, kernelRe, kernelIm;
};

// Work state of one transform object: the plan of the last length and the
// scratch memory it runs in. Grown on demand, never shared between objects.
class FftWork
{
public:
    // Positive-exponent transform of n contiguous values in place; sign < 0
    // runs the negative exponent. Throws std::bad_alloc.
    void transform(double* re, double* im, std::size_t n, int sign);
    // The same along a strided dimension: count values at re[k * stride].
    void transformStrided(double* re, double* im, std::size_t n, std::size_t stride, int sign);
    // mixedRadixFactorCount, remembered for the last length asked.
    int factorCount(std::size_t n);

private:
    const FftPlan& planFor(std::size_t n);

    std::unique_ptr<FftPlan> plan;
    std::vector<double> scratch;
    std::vector<double> line;
    std::size_t countedLength = 0;
    int counted = 0;
};

} // namespace detail
