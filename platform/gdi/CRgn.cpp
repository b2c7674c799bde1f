/*
 * Keeps a region as a QRegion inside a RegionData and does the region arithmetic with Qt.
 * Operations that change a region compute a new QRegion, wrap it with makeRegion and attach it,
 * instead of editing the data already held. Queries go through regionOf, which gives null for a
 * null pointer or an object without a region; the methods then report RGN_ERROR or FALSE. An empty
 * region is different: it is valid and reported as NULLREGION.
 */
#include "platform/gdi/CRgn.h"

#include "platform/gdi/GdiInternal.h"

#include <QPolygon>

#include <algorithm>

namespace {

int regionType(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

const QRegion* regionOf(const CRgn* rgn)
{
    const RegionData* data = rgn ? gdiCast<RegionData>(rgn->data(), GdiKind::Region) : nullptr;
    return data ? &data->region : nullptr;
}

std::shared_ptr<const GdiData> makeRegion(QRegion region)
{
    auto data = std::make_shared<RegionData>();
    data->region = std::move(region);
    return data;
}

// Region coordinates are device units; beyond this range nothing is drawn, and
// inside it widths and heights always fit an int.
constexpr int kRegionLimit = 1 << 28;

// Limits the edges and puts them in order, so a rectangle given as left 10, right 2 covers 2 to 10
// with width 8. Right and bottom are exclusive. The widest result is 2^29, which fits an int.
QRect normalised(int left, int top, int right, int bottom)
{
    auto limit = [](int v) { return std::clamp(v, -kRegionLimit, kRegionLimit); };
    left = limit(left), top = limit(top), right = limit(right), bottom = limit(bottom);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    attach(makeRegion(QRegion(normalised(left, top, right, bottom))));
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const CRect* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    QRect box = normalised(left, top, right, bottom);
    // An empty box gives an empty region, not a failure.
    attach(makeRegion(box.isEmpty() ? QRegion() : QRegion(box, QRegion::Ellipse)));
    return TRUE;
}

BOOL CRgn::CreateEllipticRgnIndirect(const CRect* rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    // Fewer than three points enclose no area; the region held before stays as it was.
    if (!points || count < 3)
        return FALSE;
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    attach(makeRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill)));
    return TRUE;
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    CreateRectRgn(left, top, right, bottom);
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    const QRegion* first = regionOf(a);
    const QRegion* second = regionOf(b);
    // RGN_COPY ignores b, which is why CopyRgn can pass null for it.
    if (!first || (mode != RGN_COPY && !second))
        return RGN_ERROR;
    // The result is built apart from the operands because a or b may be this very region, as when
    // parts are added up with RGN_OR. It is attached only when complete, so an unknown mode leaves
    // the region unchanged.
    QRegion result;
    switch (mode) {
    case RGN_AND: result = first->intersected(*second); break;
    case RGN_OR: result = first->united(*second); break;
    case RGN_XOR: result = first->xored(*second); break;
    case RGN_DIFF: result = first->subtracted(*second); break;
    case RGN_COPY: result = *first; break;
    default: return RGN_ERROR;
    }
    attach(makeRegion(result));
    return regionType(result);
}

BOOL CRgn::CopyRgn(const CRgn* source)
{
    return CombineRgn(source, nullptr, RGN_COPY) != RGN_ERROR;
}

int CRgn::OffsetRgn(int dx, int dy)
{
    const QRegion* region = regionOf(this);
    if (!region)
        return RGN_ERROR;
    QRegion moved = region->translated(dx, dy);
    attach(makeRegion(moved));
    return regionType(moved);
}

int CRgn::GetRgnBox(CRect* rect) const
{
    const QRegion* region = regionOf(this);
    // An empty region still succeeds here and returns NULLREGION.
    if (!region || !rect)
        return RGN_ERROR;
    *rect = fromQRect(region->boundingRect());
    return regionType(*region);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    const QRegion* region = regionOf(this);
    // Right and bottom edges lie outside: a region from 0 to 10 contains x = 9 but not x = 10.
    return region && region->contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(const CRect* rect) const
{
    const QRegion* region = regionOf(this);
    if (!region || !rect)
        return FALSE;
    // A partial overlap is enough; the rectangle need not lie inside the region.
    return region->intersects(normalised(rect->left, rect->top, rect->right, rect->bottom));
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    const QRegion* a = regionOf(this);
    const QRegion* b = regionOf(other);
    // Two objects without a region do not count as equal, while two empty regions do.
    return a && b && *a == *b;
}
