#pragma once
// Curves made from plain arrays of samples, as the frames' data interface
// hands them over: the curve fills a record of its own.
#include "platform/core/WavemillExport.h"

class KxCurve;

namespace detail {

// A curve named name (component name, label text and trace name) bound to a
// record of its own holding the n samples y. The times run from x0 in steps
// of (x1 - x0) / (n - 1) when x1 > x0 and that step is not 0, else in steps
// of 1; a sample that is not finite is a gap at its own time, so the samples
// after it keep theirs. Null for null data or n <= 0. The wait cursor shows
// while the samples are copied.
KxCurve* makeSampleCurve(const double* y, long n, double x0, double x1, const char* name);

// Appends the n samples y to the curve's record at the spacing of its last two
// samples; the display copy grows in step (or is rebuilt). False, with nothing
// appended, for null data, n <= 0 or a curve whose source is not a record of
// at least two samples.
bool appendSamples(KxCurve& curve, const double* y, long n);

} // namespace detail
