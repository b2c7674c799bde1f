#include "layouts/KxFormLayout.h"

#include "framework/KxContainer.h"

#include <algorithm>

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
    long long minimumSum = 0, preferredSum = 0;
    for (size_t i = 0; i < count; ++i) {
        minimumSum += mins[i];
        preferredSum += prefs[i];
    }
    if (minimumSum >= height)
        return mins;
    if (height >= preferredSum)
        return prefs;

    // The largest k with S(k) <= height. S grows by the number of children still
    // below their preferred height, so it only stops growing for good; the
    // counting search of k = 1, 2, ... and this bisection give the same k.
    long long low = 0; // S(low) <= height holds: S(0) <= minimumSum < height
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
    long long minimumSum = 0;
    for (int m : minimum)
        minimumSum += std::max(m, 0);
    // Between the minimum and preferred sums every child fits and is shown.
    bool squeezed = minimumSum >= height;
    long long preferredSum = 0;
    for (int p : preferred)
        preferredSum += std::max(p, 0);
    bool roomy = !squeezed && height >= preferredSum;
    std::vector<int> heights = computeHeights(minimum, preferred, height);
    long long top = client.top;
    for (int i = 0; i < count; ++i) {
        KxComponent* child = container->getComponent(i);
        int childTop = int(std::min<long long>(top, 1 << 30));
        int childBottom = int(std::min<long long>(top + heights[i], 1 << 30));
        child->setBounds(CRect(client.left, childTop, client.right, childBottom));
        if (squeezed || roomy)
            child->setVisible(top < client.bottom);
        else
            child->setVisible(true);
        child->layoutAll();
        top += heights[i];
    }
}

CSize KxFormLayout::minimumLayoutSize(KxContainer* container)
{
    CSize size(0, 0);
    if (!container)
        return size;
    for (int i = 0; i < container->getComponentCount(); ++i) {
        CSize child = container->getComponent(i)->getMinimumSize();
        size.cx = std::max(size.cx, child.cx);
        size.cy += child.cy;
    }
    return size;
}

CSize KxFormLayout::preferredLayoutSize(KxContainer* container)
{
    CSize size(0, 0);
    if (!container)
        return size;
    for (int i = 0; i < container->getComponentCount(); ++i) {
        CSize child = container->getComponent(i)->getPreferredSize();
        size.cx = std::max(size.cx, child.cx);
        size.cy += child.cy;
    }
    return size;
}
