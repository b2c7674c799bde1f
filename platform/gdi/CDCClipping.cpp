// The drawing context: the clipping region and visibility tests.
#include "platform/gdi/CDC.h"

#include "platform/gdi/GdiInternal.h"

namespace {

// QRegion holds non-overlapping rectangles, so one rectangle means a plain box and more than one
// an irregular shape.
int regionType(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

// Device pixels. A surface without an image, or of no kind, gives an empty rectangle, which makes
// the visible region empty too.
QRect CDCPrivate::surfaceRect() const
{
    switch (kind) {
    case SurfaceKind::Image: return image ? image->rect() : QRect();
    case SurfaceKind::Painter: return QRect(QPoint(0, 0), painterSize);
    case SurfaceKind::Metafile: return recordingArea;
    default: return QRect();
    }
}

// Intersects the surface, the system clip and the selected clip, all in device pixels. The clip
// setters use it for their result and the visibility tests for their answer.
QRegion CDCPrivate::visibleRegion() const
{
    QRect area = surfaceRect();
    // An empty system clip means no restriction here.
    if (!systemClip.isEmpty())
        area &= systemClip;
    // The flag, not an empty region, tells that no clip is selected: a selected clip that is empty
    // hides everything.
    if (!s.hasClip)
        return QRegion(area);
    return s.clip.intersected(area);
}

// ---------------------------------------------------------------------------
// Clipping

int CDC::GetClipBox(LPRECT rect) const
{
    const QRegion visible = d->visibleRegion();
    if (rect) {
        const QRect box = visible.boundingRect();
        if (box.isEmpty()) {
            *rect = CRect();
        } else {
            // QRect's right and bottom are the last pixels inside, so one is added to get
            // exclusive edges before converting.
            POINT corners[2] = {{box.left(), box.top()}, {box.right() + 1, box.bottom() + 1}};
            DPtoLP(corners, 2);
            // A mapping with y pointing up swaps top and bottom, so the corners are sorted again.
            CRect logical(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
            *rect = logical;
        }
    }
    return regionType(visible);
}

int CDC::GetClipRgn(CRgn* region) const
{
    // Reports only the selected clip, in device pixels, without the surface or system clip; 0
    // means none is selected.
    if (!d->s.hasClip || !region)
        return 0;
    region->CreateRectRgn(0, 0, 0, 0);
    for (const QRect& part : d->s.clip) {
        CRgn piece;
        piece.CreateRectRgn(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
        region->CombineRgn(region, &piece, RGN_OR);
    }
    return 1;
}

int CDC::SelectClipRgn(CRgn* region)
{
    return SelectClipRgn(region, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    const RegionData* data = region ? gdiCast<RegionData>(region->data(), GdiKind::Region) : nullptr;
    DCState& s = d->s;
    if (mode == RGN_COPY) {
        // Copying from null, or from an object that is not a region, removes the clip.
        s.hasClip = data != nullptr;
        s.clip = data ? data->region : QRegion();
        return regionType(d->visibleRegion());
    }
    if (!data)
        return RGN_ERROR;
    // With no clip selected, combining starts from the whole surface, so RGN_DIFF cuts a hole in
    // it.
    QRegion current = s.hasClip ? s.clip : QRegion(d->surfaceRect());
    switch (mode) {
    case RGN_AND: current = current.intersected(data->region); break;
    case RGN_OR: current = current.united(data->region); break;
    case RGN_XOR: current = current.xored(data->region); break;
    case RGN_DIFF: current = current.subtracted(data->region); break;
    // Leaves before the state is written, so the old clip stays.
    default: return RGN_ERROR;
    }
    s.hasClip = true;
    s.clip = current;
    return regionType(d->visibleRegion());
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    // The clip is kept in device pixels, so later mapping changes do not move it.
    QRect r = d->toDeviceRect(left, top, right, bottom);
    DCState& s = d->s;
    QRegion current = s.hasClip ? s.clip : QRegion(d->surfaceRect());
    s.clip = current.intersected(r);
    s.hasClip = true;
    return regionType(d->visibleRegion());
}

int CDC::IntersectClipRect(LPCRECT rect)
{
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    QRect r = d->toDeviceRect(left, top, right, bottom);
    DCState& s = d->s;
    QRegion current = s.hasClip ? s.clip : QRegion(d->surfaceRect());
    s.clip = current.subtracted(r);
    s.hasClip = true;
    return regionType(d->visibleRegion());
}

int CDC::ExcludeClipRect(LPCRECT rect)
{
    return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    if (d->s.hasClip) {
        // Converted as a size: the scale applies but the origins do not, since this is a distance.
        CSize delta(dx, dy);
        LPtoDP(&delta);
        d->s.clip.translate(delta.cx, delta.cy);
    }
    return regionType(d->visibleRegion());
}

BOOL CDC::PtVisible(int x, int y) const
{
    return d->visibleRegion().contains(d->toDevice(x, y));
}

BOOL CDC::RectVisible(LPCRECT rect) const
{
    if (!rect)
        return FALSE;
    QRect r = d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    return !r.isEmpty() && d->visibleRegion().intersects(r);
}
