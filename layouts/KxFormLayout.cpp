#include "layouts/KxFormLayout.h"

#include "framework/KxContainer.h"

#include <algorithm>
#include <climits>

IMPLEMENT_SERIAL(KxFormLayout, KxLayout, 0)

KxFormLayout::KxFormLayout(int hgap, int vgap) : KxLayout(hgap, vgap) {}

namespace {

// S(k) = sum of min(p, m + k), in 64 bits so that large sizes cannot overflow.
long long sumAt(const std::vector<int>& minimum, const std::vector<int>& preferred, long long k)
{
    long long sum = 0;
    for (size_t i = 0; i < minimum.size(); ++i)
        sum += std::min<long long>(preferred[i], minimum[i] + k);
    return sum;
}

// Negative heights count as 0.
long long sumOf(const std::vector<int>& heights)
{
    long long sum = 0;
    for (int h : heights)
        sum += std::max(h, 0);
    return sum;
}

// Which of the three placements a client of the given height gets.
enum class Room { BelowMinimum, Preferred, Between };

Room roomFor(const std::vector<int>& minimum, const std::vector<int>& preferred, int height)
{
    if (sumOf(minimum) >= height)
        return Room::BelowMinimum;
    if (height >= sumOf(preferred))
        return Room::Preferred;
    return Room::Between;
}

// The widest child and the sum of the children's heights, for one of the two
// child sizes; the sum is held inside the int range.
CSize stackedSize(KxContainer* container, CSize (KxComponent::*sizeOf)())
{
    CSize size(0, 0);
    if (!container)
        return size;
    long long height = 0;
    for (int i = 0; i < container->getComponentCount(); ++i) {
        CSize child = (container->getComponent(i)->*sizeOf)();
        size.cx = std::max(size.cx, child.cx);
        height += child.cy;
    }
    size.cy = int(std::clamp<long long>(height, INT_MIN, INT_MAX));
    return size;
}

} // namespace

std::vector<int> KxFormLayout::computeHeights(const std::vector<int>& minimum,
                                              const std::vector<int>& preferred, int height)
{
    size_t count = std::min(minimum.size(), preferred.size());
    std::vector<int> mins(minimum.begin(), minimum.begin() + count);
    std::vector<int> prefs(preferred.begin(), preferred.begin() + count);
    for (size_t i = 0; i < count; ++i) {
        mins[i] = std::max(mins[i], 0);
        prefs[i] = std::max(prefs[i], 0);
    }
    switch (roomFor(mins, prefs, height)) {
    case Room::BelowMinimum: return mins;
    case Room::Preferred: return prefs;
    case Room::Between: break;
    }

    // The largest k with S(k) <= height. S grows by the number of children still
    // below their preferred height, so it only stops growing for good; the
    // counting search of k = 1, 2, ... and this bisection give the same k.
    long long low = 0; // S(low) <= height holds: S(0) <= the minimum sum < height
    long long high = 0;
    for (size_t i = 0; i < count; ++i)
        high = std::max<long long>(high, (long long)prefs[i] - mins[i]);
    while (low < high) {
        long long mid = low + (high - low + 1) / 2;
        if (sumAt(mins, prefs, mid) <= height)
            low = mid;
        else
            high = mid - 1;
    }
    std::vector<int> heights(count);
    for (size_t i = 0; i < count; ++i)
        heights[i] = int(std::min<long long>(prefs[i], mins[i] + low));
    long long remaining = height - sumAt(mins, prefs, low);
    for (size_t i = 0; i < count && remaining > 0; ++i) {
        if (heights[i] < prefs[i]) {
            ++heights[i];
            --remaining;
        }
    }
    return heights;
}

void KxFormLayout::layoutContainer(KxContainer* container)
{
    if (!container)
        return;
    int count = container->getComponentCount();
    if (count == 0)
        return;
    std::vector<int> minimum(count), preferred(count);
    for (int i = 0; i < count; ++i) {
        KxComponent* child = container->getComponent(i);
        minimum[i] = child->getMinimumSize().cy;
        preferred[i] = child->getPreferredSize().cy;
    }
    CRect client = container->getClientRect();
    int height = client.Height();
    // Between the minimum and preferred sums every child fits and is shown;
    // otherwise a child shows when it starts above the bottom.
    bool showAll = roomFor(minimum, preferred, height) == Room::Between;
    std::vector<int> heights = computeHeights(minimum, preferred, height);
    long long top = client.top;
    for (int i = 0; i < count; ++i) {
        KxComponent* child = container->getComponent(i);
        int childTop = int(std::min<long long>(top, 1 << 30));
        int childBottom = int(std::min<long long>(top + heights[i], 1 << 30));
        child->setBounds(CRect(client.left, childTop, client.right, childBottom));
        child->setVisible(showAll || top < client.bottom);
        child->layoutAll();
        top += heights[i];
    }
}

CSize KxFormLayout::minimumLayoutSize(KxContainer* container)
{
    return stackedSize(container, &KxComponent::getMinimumSize);
}

CSize KxFormLayout::preferredLayoutSize(KxContainer* container)
{
    return stackedSize(container, &KxComponent::getPreferredSize);
}
