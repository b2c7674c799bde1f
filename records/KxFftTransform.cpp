/*
 * Computes a Fourier transform of sample arrays and returns a frequency axis with the real and
 * imaginary parts. transform copies the input into new arrays and calls fftns, which goes through
 * the dimensions one at a time; fftradix transforms the lines of one dimension in place through
 * the shared work object. Failures print to stderr and travel back as -1, which transform turns
 * into false after freeing its arrays.
 */
#include "records/KxFftTransform.h"

#include "foundation/KxDouble.h"
#include "records/KxFftPlan.h"

#include <cmath>
#include <cstdio>
#include <new>

KxFftTransform::KxFftTransform() : length(0), work(std::make_unique<detail::FftWork>())
{
    name = "NFFT";
}

// The copy gets its own work object, because plan and scratch memory change during a transform and
// must not be shared.
KxFftTransform::KxFftTransform(const KxFftTransform& other)
    : KxDataTransformExt(other), length(other.length), work(std::make_unique<detail::FftWork>())
{
}

KxFftTransform& KxFftTransform::operator=(const KxFftTransform& other)
{
    KxDataTransformExt::operator=(other);
    length = other.length;
    return *this;
}

KxFftTransform::~KxFftTransform() = default;

bool KxFftTransform::transform(KxVector<double>& in, KxVector<double>& out, int& count)
{
    const int n = count;
    if (n <= 0)
        return false;
    length = n;
    const std::size_t size = std::size_t(n);
    double* freq = nullptr;
    double* re = nullptr;
    double* im = nullptr;
    // If a later allocation throws, the earlier pointers are released and those not reached are
    // still null, which delete[] accepts.
    try {
        freq = new double[size];
        re = new double[size]();
        im = new double[size]();
    } catch (const std::bad_alloc&) {
        delete[] freq;
        delete[] re;
        std::fputs("Error: fftradix() - insufficient memory.\n", stderr);
        return false;
    }
    // in[0] is the real part and in[1] the optional imaginary part; an absent or null array leaves
    // the zeros from the allocation.
    for (int part = 0; part < 2 && part < in.size(); ++part) {
        const double* source = in[part];
        double* target = part == 0 ? re : im;
        if (source)
            for (std::size_t i = 0; i < size; ++i)
                target[i] = source[i];
    }
    const int dims[1] = {n};
    if (fftns(1, dims, re, im, +1, 0.0) == -1) {
        delete[] freq;
        delete[] re;
        delete[] im;
        return false;
    }
    // The upper half of the bins stands for negative frequencies. With n = 8 and a rate of 800,
    // bin 4 is 400 and bin 5 is -300. Without a finite rate of at least 1 the axis holds bin
    // numbers.
    const bool inHertz = KxDouble::isFinite(sampleRate) && sampleRate >= 1.0;
    for (int i = 0; i < n; ++i) {
        if (!inHertz)
            freq[i] = i;
        else if (i <= n / 2)
            freq[i] = sampleRate * double(i) / double(n);
        else
            freq[i] = -sampleRate * double(n - i) / double(n);
    }
    out.addElement(freq);
    out.addElement(re);
    out.addElement(im);
    // The arrays still hold n values, but the reported count covers just the first half: 8 samples
    // give 4, and a single sample gives 0.
    count = n / 2;
    return true;
}

int KxFftTransform::fftns(int dimensionCount, const int dims[], double re[], double im[], int sign, double scaling)
{
    std::size_t total = 1;
    int largest = 0;
    bool valid = dimensionCount >= 1 && dims;
    for (int d = 0; valid && d < dimensionCount; ++d) {
        // Dividing the limit first detects a product that would overflow before it is formed.
        if (dims[d] <= 0 || total > SIZE_MAX / std::size_t(dims[d]))
            valid = false;
        else
            total *= std::size_t(dims[d]);
        if (valid && dims[d] > largest)
            largest = dims[d];
    }
    if (!valid) {
        std::fputs("Error: fftns() - dimension error\n", stderr);
        return -1;
    }
    // span is the product of the dimensions so far, so dims[0] is the one that varies fastest in
    // memory.
    std::size_t span = 1;
    for (int d = 0; d < dimensionCount; ++d) {
        span *= std::size_t(dims[d]);
        const int result = fftradix(re, im, total, std::size_t(dims[d]), span, sign, largest, largest);
        if (result != 0)
            return result;
    }
    if (scaling == 0.0 || scaling == 1.0)
        return 0;
    // Positive values divide directly. For 64 elements, -1 divides by 64 and -2 by the square
    // root, 8.
    double divisor = scaling;
    if (scaling < 0.0)
        divisor = scaling < -1.0 ? std::sqrt(double(total)) : double(total);
    const double factor = 1.0 / divisor;
    for (std::size_t i = 0; i < total; ++i) {
        re[i] *= factor;
        im[i] *= factor;
    }
    return 0;
}

int KxFftTransform::fftradix(double re[], double im[], std::size_t total, std::size_t passLength, std::size_t span,
                             int sign, int, int)
{
    if (passLength < 2)
        return 0;
    if (work->factorCount(passLength) > MAX_FACTORS) {
        std::fputs("Error: fftradix() - exceeded number of factors\n", stderr);
        std::fputs("Error: fftradix() - insufficient memory.\n", stderr);
        return -1;
    }
    try {
        // For dims {4, 3} the second pass has span 12 and stride 4: one block of four interleaved
        // lines with 3 values each.
        const std::size_t stride = span / passLength;
        for (std::size_t block = 0; block < total; block += span)
            for (std::size_t line = 0; line < stride; ++line)
                work->transformStrided(re + block + line, im + block + line, passLength, stride, sign);
    } catch (const std::bad_alloc&) {
        std::fputs("Error: fftradix() - insufficient memory.\n", stderr);
        return -1;
    }
    return 0;
}
