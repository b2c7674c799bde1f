#pragma once
#include "platform/core/CString.h"

class KxComponent;
class KxContainer;
class KxCurve;
class KxGraphAxis;
class KxGraphFrame;

// What the phasor and harmonic frames share about the small graph frame they
// hold (see KxPhasorFrame::createGraphFrame) and the "header" label above it.
// Every helper takes the graph frame as found, null when there is none.
namespace detail {

// The frame itself; when it is null, owner throws "Unable to find graph frame.".
KxGraphFrame* requireGraphFrame(const KxComponent& owner, KxGraphFrame* frame);
// The shared time axis in the graph frame's footer.
KxGraphAxis* graphFrameAxis(KxGraphFrame* frame);
// The active curve of the graph frame's first graph.
KxCurve* graphFrameActiveCurve(KxGraphFrame* frame);
// Auto-colouring of the graph frame's active graph.
void toggleGraphFrameAutoColoring(KxGraphFrame* frame);
bool isGraphFrameAutoColoring(KxGraphFrame* frame);

// The text of the frame's "header" label (nothing without one).
void setHeaderTitle(KxContainer& frame, const char* text);
CString getHeaderTitle(const KxContainer& frame);

} // namespace detail
