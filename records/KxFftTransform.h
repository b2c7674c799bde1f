#pragma once
#include "records/KxDataTransformExt.h"

#include <memory>

namespace detail {
class FftWork;
}

// The built-in spectral transform "NFFT": the samples of a window, taken as
// one cycle of the fundamental, become the harmonics 0, 1, 2, ... with their
// magnitudes (trace 0) and angles in degrees (trace 1). A harmonic of
// amplitude A reads A, harmonic 0 reads the mean; a cosine of phase phi reads
// phi, in (-180, 180]. Each object owns its FFT work memory.
class WAVEMILL_EXPORT KxFftTransform : public KxDataTransformExt
{
public:
    // The most factors a transform length may have in the mixed-radix order.
    static constexpr int MAX_FACTORS = 11;

    KxFftTransform();
    KxFftTransform(const KxFftTransform& other);
    KxFftTransform& operator=(const KxFftTransform& other);
    ~KxFftTransform() override;

    using KxDataTransformExt::transform;
    // The raw spectrum: in = {real parts, imaginary parts} of count values;
    // out receives {frequencies, real parts, imaginary parts} of the transform
    // with the positive exponent, and count becomes count / 2.
    bool transform(KxVector<double>& in, KxVector<double>& out, int& count) override;
    // One result record per curve (null curves skipped) over the window from ... to.
    bool transform(KxVector<KxCurve>& curves, KxVector<KxRecord>& records, double from, double to, bool normX,
                   bool normY) override;
    // The spectrum of samples first ... last - 1 of the source's selected trace.
    virtual bool transformTrace(KxRecordProducer* source, KxRecord& result, int first, int last, bool normX,
                                bool normY);

    // In-place complex transform of dimensionCount dimensions (the first one
    // contiguous): Z[k] = sum z[j] exp(sign 2 pi i j k / N), unnormalised for
    // scaling 0 or 1; negative scaling divides by the total length (by its
    // square root below -1), any other value divides by it. 0 or -1 on failure.
    int fftns(int dimensionCount, const int dims[], double re[], double im[], int sign, double scaling);

    int getLength() const { return length; }

protected:
    // One dimension: the lines of passLength values spaced span / passLength apart.
    int fftradix(double re[], double im[], std::size_t total, std::size_t passLength, std::size_t span, int sign,
                 int maxFactors, int maxPermutation);

    int length; // length of the last Fourier transform computed

private:
    std::unique_ptr<detail::FftWork> work;
};
