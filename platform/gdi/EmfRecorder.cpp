/*
 * Turns drawing calls on a device context into enhanced metafile (EMF) records, collected as
 * little-endian bytes in bytes_. emitted_ and the emittedPen_, emittedBrush_ and emittedFont_
 * pointers mirror the state a player has reached after the records so far. A drawing method calls
 * sync() to write the state it depends on where that differs from the mirror, then builds its own
 * record between begin() and end(), and finally grows bounds_. Coordinates go out in logical
 * units, with the mapping recorded beside them, while bounds and clip regions are in device
 * pixels. finish() comes last: it releases the selected objects and puts the header in front,
 * since sizes, counts and bounds are not known earlier.
 */
#include "platform/gdi/EmfRecorder.h"

#include <QFontMetrics>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace {

// Overwrites four existing bytes, low byte first, so `at + 4` must not pass the end of the buffer.
// It fills in sizes and offsets that become known after their place in a record was written.
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
    out[at + 2] = std::uint8_t(v >> 16);
    out[at + 3] = std::uint8_t(v >> 24);
}

// Copies the bit pattern rather than converting the value: 1.0f becomes 0x3F800000, not 1. memcpy
// avoids the undefined behaviour of reading a float through an integer pointer.
std::uint32_t floatBits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace

EmfRecorder::EmfRecorder(CDCPrivate& dc, QSize referencePixels, QSize referenceMicrometres)
    : dc_(dc), refPixels_(referencePixels), refMicrometres_(referenceMicrometres)
{
    // The mirror starts from the stock pen and brush that writeInitialState() selects, so drawing
    // with those two needs no further record.
    emitted_.pen = CPen::FromStock(BLACK_PEN);
    emitted_.penData = emitted_.pen->data();
    emitted_.brush = CBrush::FromStock(WHITE_BRUSH);
    emitted_.brushData = emitted_.brush->data();
    emitted_.font = CFont::FromStock(SYSTEM_FONT);
    emitted_.fontData = emitted_.font->data();
    emittedPen_ = emitted_.penData;
    emittedBrush_ = emitted_.brushData;
    // No font is known to readers until text records one (stock fonts differ
    // between readers, some give them no size at all).
    emittedFont_ = nullptr;
    // Slot 0 is taken from the start. Handle 0 is reserved in EMF, and here an index of 0 means
    // that a stock object is selected and there is nothing to delete.
    handleUsed_.assign(1, true);
    writeInitialState();
}

// Writes the starting state out explicitly, so a reader whose own defaults differ still agrees
// with emitted_. sync() writes differences only and would not correct such a mismatch later.
void EmfRecorder::writeInitialState()
{
    auto value = [this](std::uint32_t type, std::uint32_t v) {
        begin(type);
        at(emr::OneValue::value);
        u32(v);
        end();
    };
    const DCState& e = emitted_;
    value(emr::SETMAPMODE, std::uint32_t(e.mapMode));
    value(emr::SETBKMODE, std::uint32_t(e.bkMode));
    value(emr::SETBKCOLOR, e.bkColor);
    value(emr::SETTEXTCOLOR, e.textColor);
    value(emr::SETTEXTALIGN, e.textAlign);
    value(emr::SETROP2, std::uint32_t(e.rop2));
    value(emr::SETPOLYFILLMODE, std::uint32_t(e.polyFillMode));
    value(emr::SELECTOBJECT, emr::STOCK | std::uint32_t(BLACK_PEN));
    value(emr::SELECTOBJECT, emr::STOCK | std::uint32_t(WHITE_BRUSH));
}

// Checks in debug builds that the open record has reached the expected field offset, counted from
// its type field. With NDEBUG the assert vanishes and leaves the parameter unused.
void EmfRecorder::at([[maybe_unused]] emr::Offset offset) const
{
    assert(bytes_.size() - recordStart_ == offset);
}

// Opens a record. There is a single recordStart_, so records cannot nest: whatever a record
// depends on, such as state or a created object, has to be finished before begin() is called.
void EmfRecorder::begin(std::uint32_t type)
{
    recordStart_ = bytes_.size();
    u32(type);
    u32(0);  // size, filled by end()
}

void EmfRecorder::u32(std::uint32_t v)
{
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
    bytes_.push_back(std::uint8_t(v >> 16));
    bytes_.push_back(std::uint8_t(v >> 24));
}

// Can leave the record at an offset that is not a multiple of four; a 32-bit field after an odd
// number of these needs padding first. end() pads the tail.
void EmfRecorder::u16(std::uint16_t v)
{
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
}

// Writes the edges as QRect reports them, with right and bottom inclusive: a rectangle at 0,0 that
// is 10 pixels wide gives a right of 9. This is the form EMF uses for device bounds.
void EmfRecorder::rectl(const QRect& r)
{
    i32(r.left());
    i32(r.top());
    i32(r.right());
    i32(r.bottom());
}

// Writes the four members unchanged, so the caller decides whether right and bottom are exclusive.
void EmfRecorder::rectl(const RECT& r)
{
    i32(r.left);
    i32(r.top);
    i32(r.right);
    i32(r.bottom);
}

// Pads to a multiple of four, as EMF requires, before storing the size, so the size covers the
// padding and the eight bytes of type and size. A record of 30 bytes is stored as 32. A reader
// finds the next record by this size.
void EmfRecorder::end()
{
    while ((bytes_.size() - recordStart_) % 4)
        bytes_.push_back(0);
    putU32(bytes_, recordStart_ + 4, std::uint32_t(bytes_.size() - recordStart_));
    ++recordCount_;
}

// Grows the drawing's device bounds. The first intersection keeps edges within about ±0x3FFFFFFF,
// so that the width of any union still fits an int. With a clip set, the clip's bounding box
// limits the result, not its exact shape, and output entirely outside that box adds nothing.
void EmfRecorder::bounds(const QRect& device)
{
    QRect r = device & QRect(-0x3FFFFFFF, -0x3FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFE);
    if (dc_.s.hasClip)
        r &= dc_.s.clip.boundingRect();
    if (!r.isEmpty())
        bounds_ = bounds_.isEmpty() ? r : bounds_.united(r);
}

// --- state -------------------------------------------------------------------

void EmfRecorder::syncMapping(const DCState& want)
{
    // The order matters. Players ignore extents in the fixed mapping modes and reset them when the
    // mode changes, so the mode goes first. MM_ISOTROPIC adjusts the viewport extent to the window
    // extent, so the window extent goes before the viewport extent.
    DCState& e = emitted_;
    const bool modeChanged = want.mapMode != e.mapMode;
    if (modeChanged) {
        begin(emr::SETMAPMODE);
        i32(want.mapMode);
        at(emr::OneValue::size);
        end();
        e.mapMode = want.mapMode;
        e.windowExt = e.viewportExt = QSize(0, 0);  // force the extents below
    }
    const bool scalable = want.mapMode == MM_ISOTROPIC || want.mapMode == MM_ANISOTROPIC;
    if (scalable && want.windowExt != e.windowExt) {
        begin(emr::SETWINDOWEXTEX);
        i32(want.windowExt.width());
        i32(want.windowExt.height());
        at(emr::OnePoint::size);
        end();
        e.windowExt = want.windowExt;
    }
    if (scalable && want.viewportExt != e.viewportExt) {
        begin(emr::SETVIEWPORTEXTEX);
        i32(want.viewportExt.width());
        i32(want.viewportExt.height());
        at(emr::OnePoint::size);
        end();
        e.viewportExt = want.viewportExt;
    }
    // Fixed modes define their own extents, so the mirror takes over the values without a record.
    if (!scalable) {
        e.windowExt = want.windowExt;
        e.viewportExt = want.viewportExt;
    }
    if (want.windowOrg != e.windowOrg) {
        begin(emr::SETWINDOWORGEX);
        i32(want.windowOrg.x());
        i32(want.windowOrg.y());
        at(emr::OnePoint::size);
        end();
        e.windowOrg = want.windowOrg;
    }
    if (want.viewportOrg != e.viewportOrg) {
        begin(emr::SETVIEWPORTORGEX);
        i32(want.viewportOrg.x());
        i32(want.viewportOrg.y());
        at(emr::OnePoint::size);
        end();
        e.viewportOrg = want.viewportOrg;
    }
}

// Writes the clip as a region in device pixels that replaces the previous one (RGN_COPY). Because
// it is kept in device units, a later change of mapping alone needs no new clip record.
void EmfRecorder::syncClip(const DCState& want)
{
    DCState& e = emitted_;
    // While neither side has a clip, the region left in the mirror is meaningless and is not
    // compared.
    if (want.hasClip == e.hasClip && (!want.hasClip || want.clip == e.clip))
        return;
    begin(emr::EXTSELECTCLIPRGN);
    if (!want.hasClip) {
        u32(0);  // no region data: back to the default clip
        u32(RGN_COPY);
        at(emr::ExtSelectClipRgn::size);
    } else {
        const int count = want.clip.rectCount();
        // A 32-byte header plus 16 bytes per rectangle: two rectangles give 64. An empty clip is
        // still written, as a header with a count of 0 and a box of zeros, which clips everything
        // away, unlike having no clip at all.
        u32(std::uint32_t(32 + 16 * count));
        u32(RGN_COPY);
        at(emr::ExtSelectClipRgn::region);
        u32(32);  // RGNDATAHEADER
        u32(1);   // RDH_RECTANGLES
        u32(std::uint32_t(count));
        u32(std::uint32_t(16 * count));
        const QRect box = want.clip.boundingRect();
        i32(box.left());
        i32(box.top());
        // QRect's right and bottom are inclusive and region data wants them exclusive, hence the +
        // 1 here and for the parts below.
        i32(box.right() + 1);
        i32(box.bottom() + 1);
        for (const QRect& part : want.clip) {
            i32(part.left());
            i32(part.top());
            i32(part.right() + 1);
            i32(part.bottom() + 1);
        }
    }
    end();
    // Some readers ignore region data but honour a clip rectangle; with a plain
    // mapping the region's box converts to logical units exactly, so repeating it
    // as a rectangle changes nothing for readers that apply the region.
    if (want.hasClip && want.mapMode == MM_TEXT) {
        const QRect box = want.clip.boundingRect();
        POINT corners[2] = {{box.left(), box.top()}, {box.right() + 1, box.bottom() + 1}};
        for (POINT& corner : corners) {
            // In MM_TEXT, logical = device - viewport origin + window origin: device x 100 with
            // origins 20 and 5 gives 85. The sum is done in 64 bits and clamped, so extreme
            // origins cannot overflow. The player converts back with the mapping already recorded,
            // which is why sync() runs syncMapping() before syncClip().
            corner.x = LONG(std::clamp<std::int64_t>(std::int64_t(corner.x) - want.viewportOrg.x() + want.windowOrg.x(),
                                                     INT32_MIN, INT32_MAX));
            corner.y = LONG(std::clamp<std::int64_t>(std::int64_t(corner.y) - want.viewportOrg.y() + want.windowOrg.y(),
                                                     INT32_MIN, INT32_MAX));
        }
        begin(emr::INTERSECTCLIPRECT);
        rectl(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
        at(emr::OneRect::size);
        end();
    }
    e.hasClip = want.hasClip;
    e.clip = want.clip;
}

// Takes the lowest free handle, writes the record that creates the object and returns the handle.
// The object is not selected yet; selectObject() does that. Slots freed by deleteObject() are
// reused: with 1 and 2 taken and 1 deleted, the next object gets 1 again.
std::uint32_t EmfRecorder::createObject(const GdiData& object)
{
    std::uint32_t index = 1;
    while (index < handleUsed_.size() && handleUsed_[index])
        ++index;
    if (index >= handleUsed_.size())
        handleUsed_.resize(index + 1, false);
    handleUsed_[index] = true;
    // Highest handle ever used plus one, which counts the reserved slot 0. It never shrinks on
    // deletion, because the header must tell players how large a handle table to allocate.
    handleCount_ = std::max<std::uint32_t>(handleCount_, index + 1);

    if (object.kind == GdiKind::Pen) {
        const auto& pen = static_cast<const PenData&>(object);
        if (!pen.geometric) {
            begin(emr::CREATEPEN);
            u32(index);
            u32(std::uint32_t(pen.style));
            i32(pen.width);
            // The record stores the pen width as a point, of which only x is used.
            i32(0);
            u32(pen.color);
            at(emr::CreatePen::size);
            end();
        } else {
            begin(emr::EXTCREATEPEN);
            u32(index);
            u32(0), u32(0), u32(0), u32(0);  // no brush bitmap
            u32(std::uint32_t(pen.style | PS_GEOMETRIC | pen.endCap | pen.join));
            u32(std::uint32_t(pen.width));
            u32(BS_SOLID);
            u32(pen.color);
            u32(0);  // hatch
            u32(0);  // style entries
            at(emr::ExtCreatePen::size);
            end();
        }
    } else if (object.kind == GdiKind::Brush) {
        const auto& brush = static_cast<const BrushData&>(object);
        if (brush.style == BS_PATTERN) {
            QImage tile = brush.pattern;
            std::uint32_t headerSize = 0, bitsSize = 0;
            namespace f = emr::PatternBrush;
            // Both record types share one layout. A monochrome brush takes its colours from the
            // text and background colours in force when it paints, which is why sync() writes
            // those for kBrush as well.
            begin(brush.monoPattern ? emr::CREATEMONOBRUSH : emr::CREATEDIBPATTERNBRUSHPT);
            at(f::index);
            u32(index);
            u32(0);   // DIB_RGB_COLORS
            u32(f::size);  // the bitmap follows the fixed part
            // Zeros hold the place until the bitmap has been appended and its sizes are known. The
            // offsets patched in afterwards count from the start of the record.
            u32(0), u32(0), u32(0);  // sizes and bits offset, below
            at(f::size);
            if (brush.monoPattern)
                monoDib(tile, headerSize, bitsSize);
            else
                dib(tile, headerSize, bitsSize);
            putU32(bytes_, recordStart_ + f::bitmapInfoSize, headerSize);
            putU32(bytes_, recordStart_ + f::bitsOffset, std::uint32_t(f::size + headerSize));
            putU32(bytes_, recordStart_ + f::bitsSize, bitsSize);
            end();
        } else {
            begin(emr::CREATEBRUSHINDIRECT);
            u32(index);
            u32(brush.style);
            u32(brush.color);
            u32(std::uint32_t(brush.hatch));
            at(emr::CreateBrushIndirect::size);
            end();
        }
    } else if (object.kind == GdiKind::Font) {
        const LOGFONT& lf = static_cast<const FontData&>(object).logFont;
        namespace f = emr::ExtCreateFontIndirectW;
        begin(emr::EXTCREATEFONTINDIRECTW);
        at(f::index);
        u32(index);
        i32(lf.lfHeight);
        i32(lf.lfWidth);
        i32(lf.lfEscapement);
        i32(lf.lfOrientation);
        i32(lf.lfWeight);
        // These eight one-byte fields fill exactly two 32-bit words, so the face name after them
        // stays aligned.
        bytes_.push_back(lf.lfItalic);
        bytes_.push_back(lf.lfUnderline);
        bytes_.push_back(lf.lfStrikeOut);
        bytes_.push_back(lf.lfCharSet);
        bytes_.push_back(lf.lfOutPrecision);
        bytes_.push_back(lf.lfClipPrecision);
        bytes_.push_back(lf.lfQuality);
        bytes_.push_back(lf.lfPitchAndFamily);
        // One byte longer than the source and zeroed, so the name is terminated even when
        // lfFaceName uses its full length.
        char face[LF_FACESIZE + 1] = {};
        std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
        QString name = QString::fromLatin1(face);
        // An unnamed font is given a concrete face chosen from its pitch and family, so the choice
        // is not left to the reader.
        if (name.isEmpty())
            name = wavemill::detail::resolveFaceName("", lf.lfPitchAndFamily);
        at(f::faceName);
        // At most LF_FACESIZE - 1 characters are copied and the remaining places are zero, so the
        // stored name is terminated even when it had to be cut.
        for (int i = 0; i < int(f::faceNameChars); ++i)
            u16(i < name.size() && i < LF_FACESIZE - 1 ? name[i].unicode() : 0);
        // The rest of the panose form (full name, style, script, panose): zero.
        while (bytes_.size() - recordStart_ < f::size)
            bytes_.push_back(0);
        end();
    }
    return index;
}

// Writes the delete record and frees the slot for createObject(). Index 0 stands for a stock
// object, which has no handle to delete. The object must no longer be selected, so callers select
// its replacement first.
void EmfRecorder::deleteObject(std::uint32_t index)
{
    if (index == 0 || index >= handleUsed_.size())
        return;
    begin(emr::DELETEOBJECT);
    u32(index);
    at(emr::OneValue::size);
    end();
    handleUsed_[index] = false;
}

void EmfRecorder::selectObject(std::uint32_t& currentIndex, std::shared_ptr<const GdiData>& emitted,
                               const std::shared_ptr<const GdiData>& wanted)
{
    // Objects are compared by identity, not by content, so two equal pens with separate data each
    // get a record. `emitted` shares ownership, so the data stays alive and its address cannot be
    // reused by another object while it is being compared.
    if (!wanted || wanted == emitted)
        return;
    std::uint32_t index;
    // Stock pens and brushes are selected by number. A stock font is written out as a full object,
    // because readers disagree on what it looks like.
    if (wanted->stockIndex >= 0 && wanted->kind != GdiKind::Font) {
        index = 0;
        begin(emr::SELECTOBJECT);
        u32(emr::STOCK | std::uint32_t(wanted->stockIndex));
        at(emr::OneValue::size);
        end();
    } else {
        index = createObject(*wanted);
        begin(emr::SELECTOBJECT);
        u32(index);
        at(emr::OneValue::size);
        end();
    }
    // The old object goes after the new one is selected, since a selected object must not be
    // deleted. Old and new therefore briefly hold different handles: if only pens are used, the
    // first gets 1, the second 2, and the third 1 again.
    deleteObject(currentIndex);
    currentIndex = index;
    emitted = wanted;
}

// Puts a stock object back in place of a created one and deletes the created one, in that order.
// With index 0 a stock object is already in place, or nothing was ever selected, and no record is
// written.
void EmfRecorder::selectStock(std::uint32_t& currentIndex, std::shared_ptr<const GdiData>& emitted, int stockIndex)
{
    if (currentIndex == 0)
        return;
    begin(emr::SELECTOBJECT);
    at(emr::OneValue::value);
    u32(emr::STOCK | std::uint32_t(stockIndex));
    at(emr::OneValue::size);
    end();
    deleteObject(currentIndex);
    currentIndex = 0;
    emitted = CGdiObject::FromStock(stockIndex)->data();
}

// Brings the player's state up to `want`. Mapping and clip affect all output and are compared each
// time; the rest is compared only if its flag is set, so a change that no drawing uses leaves no
// record. `want` need not be the context's own state: fillDeviceRect() and patBlt() pass altered
// copies.
void EmfRecorder::sync(const DCState& want, unsigned flags)
{
    syncMapping(want);
    syncClip(want);
    DCState& e = emitted_;
    // Writes one single-value record if the mirror differs, then updates the mirror. The value is
    // passed twice because the record takes 32 unsigned bits while the field keeps its own type.
    auto simple = [this](std::uint32_t type, std::uint32_t value, auto& field, auto wanted) {
        if (field == wanted)
            return;
        begin(type);
        u32(value);
        end();
        field = wanted;
    };
    if (flags & kRop)
        simple(emr::SETROP2, std::uint32_t(want.rop2), e.rop2, want.rop2);
    if (flags & kFill)
        simple(emr::SETPOLYFILLMODE, std::uint32_t(want.polyFillMode), e.polyFillMode, want.polyFillMode);
    if (flags & kStretch)
        simple(emr::SETSTRETCHBLTMODE, std::uint32_t(want.stretchMode), e.stretchMode, want.stretchMode);
    // Brushes depend on these too: a hatch uses the background mode and colour, a monochrome
    // pattern the text and background colours.
    if (flags & (kText | kBrush)) {
        simple(emr::SETBKMODE, std::uint32_t(want.bkMode), e.bkMode, want.bkMode);
        simple(emr::SETBKCOLOR, want.bkColor, e.bkColor, want.bkColor);
        simple(emr::SETTEXTCOLOR, want.textColor, e.textColor, want.textColor);
    }
    if (flags & kText) {
        // With TA_UPDATECP a player would place text at its current position and ignore the x and
        // y in the text record. extTextOut() supplies explicit coordinates, so the flag is removed
        // both from the record and from the mirror.
        const UINT align = want.textAlign & ~TA_UPDATECP;
        simple(emr::SETTEXTALIGN, align, e.textAlign, align);
    }
    if (flags & kPen)
        selectObject(penIndex_, emittedPen_, want.penData);
    if (flags & kBrush)
        selectObject(brushIndex_, emittedBrush_, want.brushData);
    if (flags & kFont)
        selectObject(fontIndex_, emittedFont_, want.fontData);
}

// --- drawing -------------------------------------------------------------------

void EmfRecorder::lineTo(QPoint fromLogical, QPoint toLogical, const QRect& deviceBounds)
{
    sync(dc_.s, kPen | kRop | kBrush);
    // A move is written only if the player's position is unknown or elsewhere. Lines from 0,0 to
    // 10,0 and on to 10,5 give one move and two line records.
    if (!posKnown_ || emittedPos_ != fromLogical) {
        begin(emr::MOVETOEX);
        i32(fromLogical.x());
        i32(fromLogical.y());
        at(emr::OnePoint::size);
        end();
    }
    begin(emr::LINETO);
    i32(toLogical.x());
    i32(toLogical.y());
    at(emr::OnePoint::size);
    end();
    emittedPos_ = toLogical;
    posKnown_ = true;
    bounds(deviceBounds);
}

void EmfRecorder::poly(bool polygon, const POINT* points, int count, const QRect& deviceBounds)
{
    // An open polyline has no interior, so brush and fill mode are left out for it.
    sync(dc_.s, kPen | kRop | (polygon ? kBrush | kFill : 0u));
    bool small = true;
    // Points are stored as 16-bit pairs if all of them fit, at 4 bytes each instead of 8. A single
    // coordinate outside -32768..32767, such as 40000, switches the whole record to the 32-bit
    // form. With a count of 0 the short form is used.
    for (int i = 0; i < count && small; ++i)
        small = points[i].x >= -32768 && points[i].x <= 32767 && points[i].y >= -32768 && points[i].y <= 32767;
    if (small)
        begin(polygon ? emr::POLYGON16 : emr::POLYLINE16);
    else
        begin(polygon ? emr::POLYGON : emr::POLYLINE);
    rectl(deviceBounds);
    at(emr::Poly::count);
    u32(std::uint32_t(count));
    for (int i = 0; i < count; ++i) {
        if (small) {
            u16(std::uint16_t(std::int16_t(points[i].x)));
            u16(std::uint16_t(std::int16_t(points[i].y)));
        } else {
            i32(points[i].x);
            i32(points[i].y);
        }
    }
    end();
    bounds(deviceBounds);
}

void EmfRecorder::rectangle(const RECT& logical, const QRect& deviceBounds)
{
    // The logical corners go out unchanged, and the player applies the mapping that sync() has
    // recorded. This record has no bounds field, so deviceBounds serves only the header's total;
    // the same holds for ellipses and rounded rectangles.
    sync(dc_.s, kPen | kBrush | kRop);
    begin(emr::RECTANGLE);
    rectl(logical);
    at(emr::OneRect::size);
    end();
    bounds(deviceBounds);
}

void EmfRecorder::roundRect(const RECT& logical, int width, int height, const QRect& deviceBounds)
{
    sync(dc_.s, kPen | kBrush | kRop);
    begin(emr::ROUNDRECT);
    rectl(logical);
    i32(width);
    i32(height);
    at(emr::RoundRect::size);
    end();
    bounds(deviceBounds);
}

void EmfRecorder::ellipse(const RECT& logical, const QRect& deviceBounds)
{
    sync(dc_.s, kPen | kBrush | kRop);
    begin(emr::ELLIPSE);
    rectl(logical);
    at(emr::OneRect::size);
    end();
    bounds(deviceBounds);
}

// Serves the record types that share this layout; `type` picks the shape. A plain ARC encloses no
// area and so needs no brush. The underscore in end_ keeps the parameter from hiding the method
// end().
void EmfRecorder::arc(std::uint32_t type, const RECT& logical, POINT start, POINT end_, const QRect& deviceBounds)
{
    sync(dc_.s, kPen | kRop | (type == emr::ARC ? 0u : unsigned(kBrush)));
    begin(type);
    rectl(logical);
    at(emr::ArcLike::start);
    i32(start.x);
    i32(start.y);
    i32(end_.x);
    i32(end_.y);
    at(emr::ArcLike::size);
    end();
    bounds(deviceBounds);
}

void EmfRecorder::setPixel(int x, int y, COLORREF color, const QRect& deviceBounds)
{
    // The colour travels in the record itself, so only mapping and clip have to be right.
    sync(dc_.s, 0);
    begin(emr::SETPIXELV);
    i32(x);
    i32(y);
    u32(color);
    at(emr::SetPixelV::size);
    end();
    bounds(deviceBounds);
}

void EmfRecorder::extTextOut(int x, int y, UINT options, const RECT* rect, const QString& text,
                             const std::vector<int>& dx, const QRect& deviceBounds)
{
    sync(dc_.s, kFont | kText);
    const std::uint32_t chars = std::uint32_t(text.size());
    // Two bytes per UTF-16 unit, rounded up to a multiple of four: 3 characters take 6 bytes and
    // are stored as 8. The spacing array starts after that, so its 32-bit values are aligned.
    const std::uint32_t stringBytes = ((chars * 2 + 3) / 4) * 4;
    namespace f = emr::ExtTextOutW;
    begin(emr::EXTTEXTOUTW);
    rectl(deviceBounds);
    at(f::graphicsMode);
    u32(1);  // GM_COMPATIBLE
    u32(floatBits(0.0f));
    u32(floatBits(0.0f));
    at(f::x);
    i32(x);
    i32(y);
    at(f::chars);
    u32(chars);
    u32(f::size);  // the string follows the fixed part
    // Other options are dropped. In particular the string holds characters, so a flag announcing
    // glyph indices would make a player misread it.
    u32(options & (ETO_OPAQUE | ETO_CLIPPED));
    at(f::rect);
    // Without a rectangle an empty one is written, with right and bottom below left and top,
    // because the field has a fixed place in the record.
    if (rect)
        rectl(*rect);
    else
        rectl(RECT{0, 0, -1, -1});
    at(f::dxOffset);
    u32(std::uint32_t(f::size + stringBytes));
    at(f::size);
    for (QChar ch : text)
        u16(ch.unicode());
    // Must add exactly the padding counted in stringBytes, or dxOffset would point to the wrong
    // place.
    while ((bytes_.size() - recordStart_) % 4)
        bytes_.push_back(0);
    // One advance per UTF-16 unit, so a surrogate pair takes two. Entries missing from dx are
    // written as 0 and surplus ones are ignored, which keeps the array as long as the string says.
    for (std::uint32_t i = 0; i < chars; ++i)
        i32(i < dx.size() ? dx[i] : 0);
    end();
    bounds(deviceBounds);
}

// Fills device pixels with the given brush, whatever pen, brush or raster operation the context
// has. The changes are made to a copy. The mirror remembers that the null pen and this brush are
// selected, so the next drawing that needs the context's own objects gets them back through
// sync().
void EmfRecorder::fillDeviceRect(const QRect& device, const std::shared_ptr<const GdiData>& brush)
{
    DCState want = dc_.s;
    want.penData = CPen::FromStock(NULL_PEN)->data();
    want.brushData = brush;
    want.rop2 = R2_COPYPEN;
    sync(want, kPen | kBrush | kRop);
    penlessRectangle(device);
    bounds(device);
}

// Expects the null pen to be synced already. For pixels 0 to 9, right is 9 and the corner becomes
// 11: the exclusive edge takes off one pixel and the missing pen another, which leaves 0 to 9
// filled.
void EmfRecorder::penlessRectangle(const QRect& device)
{
    // A rectangle without a pen fills one pixel less on the right and bottom.
    POINT corners[2] = {{device.left(), device.top()}, {device.right() + 2, device.bottom() + 2}};
    // Converts with the context's current mapping, which is also the one sync() has just recorded,
    // so the player arrives at the same device pixels.
    dc_.q->DPtoLP(corners, 2);
    begin(emr::RECTANGLE);
    rectl(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    at(emr::OneRect::size);
    end();
}

void EmfRecorder::patBlt(const QRect& device, DWORD rop)
{
    int rop2 = 0;
    // These operations need no source and have an equivalent drawing mode, so they can be recorded
    // as a plain filled rectangle. Other codes leave rop2 at 0, which is no valid mode, and are
    // recorded as a bit block transfer.
    switch (rop) {
    case PATCOPY: rop2 = R2_COPYPEN; break;
    case PATINVERT: rop2 = R2_XORPEN; break;
    case DSTINVERT: rop2 = R2_NOT; break;
    case BLACKNESS: rop2 = R2_BLACK; break;
    case WHITENESS: rop2 = R2_WHITE; break;
    default: break;
    }
    if (rop2) {
        DCState want = dc_.s;
        want.penData = CPen::FromStock(NULL_PEN)->data();
        // Inverting, black and white ignore the brush colour, but the rectangle still needs a
        // brush that paints. With a hollow brush from the context its interior would stay
        // untouched.
        if (rop2 != R2_COPYPEN && rop2 != R2_XORPEN)
            want.brushData = CBrush::FromStock(WHITE_BRUSH)->data();
        want.rop2 = rop2;
        sync(want, kPen | kBrush | kRop);
        penlessRectangle(device);
    } else {
        sync(dc_.s, kBrush);
        POINT corners[2] = {{device.left(), device.top()}, {device.right() + 1, device.bottom() + 1}};
        dc_.q->DPtoLP(corners, 2);
        begin(emr::BITBLT);
        // The bounds are inclusive device pixels, while the destination that follows is a logical
        // origin and size.
        rectl(device);
        i32(corners[0].x);
        i32(corners[0].y);
        // Logical corners may lie at the ends of the int range: sizes wrap, never overflow.
        i32(std::int32_t(std::uint32_t(corners[1].x) - std::uint32_t(corners[0].x)));
        i32(std::int32_t(std::uint32_t(corners[1].y) - std::uint32_t(corners[0].y)));
        u32(rop);
        i32(0), i32(0);
        // The source transform is the identity matrix with no translation.
        u32(floatBits(1)), u32(floatBits(0)), u32(floatBits(0)), u32(floatBits(1));
        u32(floatBits(0)), u32(floatBits(0));
        u32(0);                          // background colour of the source
        u32(0);                          // usage
        u32(0), u32(0), u32(0), u32(0);  // no source bitmap
        at(emr::BitBlt::size);
        end();
    }
    bounds(device);
}

// Appends a 24-bit bitmap to the record that is open and reports its two sizes, which the caller
// patches into the fixed part. The rows are read as QRgb, so the image must be in a 32-bit format.
void EmfRecorder::dib(const QImage& image, std::uint32_t& headerSize, std::uint32_t& bitsSize)
{
    const int w = image.width(), h = image.height();
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored as 16.
    const std::uint32_t stride = std::uint32_t(((w * 3) + 3) & ~3);
    headerSize = 40;
    bitsSize = stride * std::uint32_t(h);
    u32(40);
    i32(w);
    i32(h);  // bottom-up
    u16(1);
    u16(24);
    u32(0);  // BI_RGB
    u32(bitsSize);
    i32(3780);
    i32(3780);
    u32(0);
    u32(0);
    // A positive height means that the bottom row comes first. Each pixel is stored as blue,
    // green, red.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::size_t rowStart = bytes_.size();
        for (int x = 0; x < w; ++x) {
            bytes_.push_back(std::uint8_t(qBlue(line[x])));
            bytes_.push_back(std::uint8_t(qGreen(line[x])));
            bytes_.push_back(std::uint8_t(qRed(line[x])));
        }
        while (bytes_.size() - rowStart < stride)
            bytes_.push_back(0);
    }
}

// Like dib(), but with one bit per pixel and a two-entry colour table, so the reported header size
// is 48 bytes instead of 40. pixel() is used for reading, so no particular image format is
// required.
void EmfRecorder::monoDib(const QImage& image, std::uint32_t& headerSize, std::uint32_t& bitsSize)
{
    const int w = image.width(), h = image.height();
    // One bit per pixel, rounded up to whole 32-bit words: a width of 8 takes 4 bytes, a width of
    // 33 takes 8.
    const std::uint32_t stride = std::uint32_t(((w + 31) / 32) * 4);
    headerSize = 40 + 8;
    bitsSize = stride * std::uint32_t(h);
    u32(40);
    i32(w);
    i32(h);  // bottom-up
    u16(1);
    u16(1);
    u32(0);  // BI_RGB
    u32(bitsSize);
    i32(3780);
    i32(3780);
    u32(2);
    u32(0);
    u32(0x00000000);  // 0 bits: black
    u32(0x00FFFFFF);  // 1 bits: white
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        // Any pixel that is not pure black becomes a 1 bit; alpha is masked out. The leftmost
        // pixel is the highest bit: x = 10 sets 0x20 in byte 1. Padding bits stay 0.
        for (int x = 0; x < w; ++x)
            if (image.pixel(x, y) & 0xFFFFFF)
                row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        bytes_.insert(bytes_.end(), row.begin(), row.end());
    }
}

void EmfRecorder::stretchImage(const RECT& destLogical, const QImage& source, DWORD rop,
                               const QRect& deviceBounds)
{
    // A null image leaves no trace, not even state records.
    if (source.isNull())
        return;
    // The raster operation may combine the image with the brush, so the brush is synced along with
    // the stretch mode.
    sync(dc_.s, kStretch | kBrush);
    // Gives dib() the 32-bit rows it reads, whatever the source format.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::uint32_t headerSize = 0, bitsSize = 0;
    namespace f = emr::StretchDIBits;
    begin(emr::STRETCHDIBITS);
    rectl(deviceBounds);
    at(f::x);
    i32(destLogical.left);
    i32(destLogical.top);
    i32(0);
    i32(0);
    i32(image.width());
    i32(image.height());
    at(f::bitmapInfoOffset);
    u32(f::size);  // the bitmap follows the fixed part
    u32(0), u32(0), u32(0);  // sizes and bits offset, below
    at(f::usage);
    u32(0);  // DIB_RGB_COLORS
    u32(rop);
    // The sizes keep their sign, so a destination with its edges swapped stays negative and
    // mirrors the image.
    i32(destLogical.right - destLogical.left);
    i32(destLogical.bottom - destLogical.top);
    at(f::size);
    dib(image, headerSize, bitsSize);
    // recordStart_ still marks this record, because dib() only appends bytes and opens no record
    // of its own.
    putU32(bytes_, recordStart_ + f::bitmapInfoSize, headerSize);
    putU32(bytes_, recordStart_ + f::bitsOffset, std::uint32_t(f::size + headerSize));
    putU32(bytes_, recordStart_ + f::bitsSize, bitsSize);
    end();
    bounds(deviceBounds);
}

// Ends the recording and returns the complete metafile. Call it once, after all drawing: bytes_ is
// emptied, but the record count, bounds and handle count keep their values. A frame passed in is
// used as it is, in units of 0.01 mm; otherwise it is derived from the bounds.
std::vector<std::uint8_t> EmfRecorder::finish(const RECT* frame01mm, const std::string& description)
{
    // Objects still selected are released before the end, as players expect.
    selectStock(penIndex_, emittedPen_, BLACK_PEN);
    selectStock(brushIndex_, emittedBrush_, WHITE_BRUSH);
    selectStock(fontIndex_, emittedFont_, SYSTEM_FONT);

    begin(emr::EOF_);
    u32(0);
    u32(16);
    // The end record repeats its own size, 20 bytes, as its last field, so that a reader can find
    // it from the end of the file.
    u32(20);
    at(emr::Eof::size);
    end();

    std::vector<std::uint16_t> text;
    // The text is closed by two zero units. It is taken by length, so zeros inside it, which EMF
    // uses to separate its parts, survive.
    if (!description.empty()) {
        for (QChar ch : QString::fromUtf8(description.data(), qsizetype(description.size())))
            text.push_back(ch.unicode());
        text.push_back(0);
        text.push_back(0);
    }
    // Rounded up to a multiple of four: one character plus two zeros is 6 bytes and takes 8.
    // Without a description this is 0 and the header is just its fixed part.
    const std::uint32_t descriptionBytes = std::uint32_t(((text.size() * 2) + 3) & ~std::size_t(3));
    const std::uint32_t headerSize = std::uint32_t(emr::Header::size) + descriptionBytes;

    const QRect boundsRect = bounds_.isEmpty() ? QRect() : bounds_;
    // Micrometres per reference pixel, with a fixed value if the reference has no size, which
    // avoids a division by zero. Dividing by 10 below gives 0.01 mm: at 264.58, a right edge at
    // pixel 99 becomes 100 * 264.58 / 10, rounded to 2646.
    const double micronsX = refPixels_.width() > 0 ? double(refMicrometres_.width()) / refPixels_.width() : 264.58;
    const double micronsY = refPixels_.height() > 0 ? double(refMicrometres_.height()) / refPixels_.height() : 264.58;
    RECT frame;
    if (frame01mm) {
        frame = *frame01mm;
    } else if (boundsRect.isEmpty()) {
        frame = RECT{0, 0, -1, -1};
    } else {
        // Readers take the frame's right and bottom as exclusive: a drawing
        // w pixels wide has a frame w pixels wide.
        frame = RECT{LONG(std::lround(boundsRect.left() * micronsX / 10)),
                     LONG(std::lround(boundsRect.top() * micronsY / 10)),
                     LONG(std::lround((boundsRect.right() + 1) * micronsX / 10)),
                     LONG(std::lround((boundsRect.bottom() + 1) * micronsY / 10))};
    }

    // Zero-filled, so the padding after the description needs no extra step.
    std::vector<std::uint8_t> out(headerSize, 0);
    std::size_t o = 0;
    // Writes the header fields one after another, so the order of the calls below is the file
    // layout. The assert after the last one catches a field left out or added.
    auto put = [&out, &o](std::uint32_t v) {
        putU32(out, o, v);
        o += 4;
    };
    put(emr::HEADER);
    put(headerSize);
    if (boundsRect.isEmpty()) {
        put(0), put(0), put(std::uint32_t(-1)), put(std::uint32_t(-1));
    } else {
        put(std::uint32_t(boundsRect.left())), put(std::uint32_t(boundsRect.top()));
        put(std::uint32_t(boundsRect.right())), put(std::uint32_t(boundsRect.bottom()));
    }
    put(std::uint32_t(frame.left)), put(std::uint32_t(frame.top));
    put(std::uint32_t(frame.right)), put(std::uint32_t(frame.bottom));
    put(emr::SIGNATURE);
    put(0x00010000);
    const std::uint32_t totalBytes = std::uint32_t(headerSize + bytes_.size());
    put(totalBytes);
    // The header is a record too, but it was not built with begin() and end(), so recordCount_
    // does not include it.
    put(recordCount_ + 1);
    put(handleCount_ & 0xFFFF);  // nHandles (16 bits) and sReserved
    // Length in UTF-16 units including both closing zeros, but without the padding.
    put(std::uint32_t(text.size()));
    put(text.empty() ? 0 : std::uint32_t(emr::Header::size));
    put(0);  // palette entries
    put(std::uint32_t(refPixels_.width())), put(std::uint32_t(refPixels_.height()));
    // Whole millimetres, rounded; the exact micrometres follow further down for readers that know
    // the longer header.
    put(std::uint32_t(std::lround(refMicrometres_.width() / 1000.0)));
    put(std::uint32_t(std::lround(refMicrometres_.height() / 1000.0)));
    put(0), put(0), put(0);  // no pixel format, no OpenGL
    put(std::uint32_t(refMicrometres_.width()));
    put(std::uint32_t(refMicrometres_.height()));
    assert(o == emr::Header::size);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[emr::Header::size + 2 * i] = std::uint8_t(text[i]);
        out[emr::Header::size + 2 * i + 1] = std::uint8_t(text[i] >> 8);
    }
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    bytes_.clear();
    return out;
}
