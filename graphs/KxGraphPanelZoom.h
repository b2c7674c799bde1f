#pragma once
#include "foundation/KxException.h"
#include "platform/core/WavemillExport.h"

// The zoom rules of the graph panels: whether a window is still wide enough to
// zoom into, and the bounded history of views behind "Previous" and "Next".
class WAVEMILL_EXPORT KxGraphPanelZoom
{
public:
    // True when the limits a ... b may become a view. Refused: limits that are
    // not finite or reach ±1e15, limits that both lie within 1e-15 of zero,
    // and windows narrower than kRelativeWidth times the larger magnitude of
    // the limits. The test is relative to the size of the values, so a window
    // allowed at 1000 s is allowed at 200 s as well.
    static bool canZoom(double a, double b);
    // Far above the resolution of a double, so labels and grids of the
    // narrowest view still tell their values apart.
    static constexpr double kRelativeWidth = 1e-5;

    // Up to Capacity views; pushing onto a full stack drops the oldest entry.
    // The counter counts down from Capacity (empty) as views are pushed.
    template <class View, int Capacity = 10>
    class Stack
    {
    public:
        bool isEmpty() const { return top == Capacity; }
        int size() const { return Capacity - top; }
        int getTop() const { return top; }
        void clear() { top = Capacity; }
        void push(const View& view)
        {
            if (top == 0) {
                for (int i = Capacity - 1; i > 0; --i)
                    slots[i] = slots[i - 1];
                top = 1;
            }
            slots[--top] = view;
        }
        // Callers check isEmpty first; an empty pop is a programming error.
        View pop()
        {
            if (isEmpty())
                throw new KxException("KxGraphPanel", "Stack underflow error.", nullptr);
            return slots[top++];
        }

    private:
        View slots[Capacity]{};
        int top = Capacity;
    };
};
