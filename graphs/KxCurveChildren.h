#pragma once

class KxContainer;
class KxCurve;
template <class T> class KxVector;

// The curves among a container's children, in child order: the one walk that
// graph panels and curve lists share.
namespace detail {

void collectCurves(const KxContainer& container, KxVector<KxCurve>& list);
int countCurves(const KxContainer& container);
// The index-th curve child; null outside 0 ... count - 1.
KxCurve* curveAt(const KxContainer& container, int index);
// Takes curve out of graph and deletes it (not cut, so the user's component
// clip stays as it was); false when curve is not a child of graph.
bool deleteCurve(KxContainer* graph, KxCurve* curve);

} // namespace detail
