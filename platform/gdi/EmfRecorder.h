#pragma once
// Platform-internal: turns the operations of a recording device into enhanced
// metafile records. Records carry logical coordinates; before each drawing
// record the recorder emits whatever state records bring a player's device in
// line with the recording device (mapping, objects, colours, modes, clip), so
// saving and restoring device state needs no records of its own.
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/GdiInternal.h"

#include <cstdint>
#include <string>
#include <vector>

class EmfRecorder
{
public:
    EmfRecorder(CDCPrivate& dc, QSize referencePixels, QSize referenceMicrometres);

    void lineTo(QPoint fromLogical, QPoint toLogical, const QRect& deviceBounds);
    void poly(bool polygon, const POINT* points, int count, const QRect& deviceBounds);
    void rectangle(const RECT& logical, const QRect& deviceBounds);
    void roundRect(const RECT& logical, int width, int height, const QRect& deviceBounds);
    void ellipse(const RECT& logical, const QRect& deviceBounds);
    // type: EMR_ARC, EMR_PIE or EMR_CHORD.
    void arc(std::uint32_t type, const RECT& logical, POINT start, POINT end, const QRect& deviceBounds);
    void setPixel(int x, int y, COLORREF color, const QRect& deviceBounds);
    void extTextOut(int x, int y, UINT options, const RECT* rect, const QString& text,
                    const std::vector<int>& dx, const QRect& deviceBounds);
    // Fills the device rectangle with brush (no outline, copy mode).
    void fillDeviceRect(const QRect& device, const std::shared_ptr<const GdiData>& brush);
    // Raster operation without source over a device rectangle, current brush.
    void patBlt(const QRect& device, DWORD rop);
    // Bitmap transfer into the logical destination rectangle.
    void stretchImage(const RECT& destLogical, const QImage& source, DWORD rop, const QRect& deviceBounds);

    // Finishes the metafile: EMR_EOF, header with bounds and counts.
    // description: the text pieces, separated by NUL characters.
    std::vector<std::uint8_t> finish(const RECT* frame01mm, const std::string& description);

private:
    struct Emitted;
    void begin(std::uint32_t type);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void u16(std::uint16_t v);
    void rectl(const QRect& r);
    void rectl(const RECT& r);
    void end();
    // The record being written has reached offset (checks the writing order
    // against the record layout).
    void at(emr::Offset offset) const;
    // The drawing state of a fresh device, written at the start: readers
    // that start otherwise still draw what the recording device drew.
    void writeInitialState();
    void selectStock(std::uint32_t& currentIndex, std::shared_ptr<const GdiData>& emitted, int stockIndex);
    enum SyncFlags : unsigned { kPen = 1, kBrush = 2, kFont = 4, kText = 8, kRop = 16, kFill = 32, kStretch = 64 };
    // Emits the records that make the player's state equal want for the parts in flags
    // (mapping and clip always).
    void sync(const DCState& want, unsigned flags);
    void syncMapping(const DCState& want);
    void syncClip(const DCState& want);
    void selectObject(std::uint32_t& currentIndex, std::shared_ptr<const GdiData>& emitted,
                      const std::shared_ptr<const GdiData>& wanted);
    std::uint32_t createObject(const GdiData& object);
    void deleteObject(std::uint32_t index);
    void bounds(const QRect& device);
    // EMR_RECTANGLE covering the device rectangle when drawn without a pen.
    void penlessRectangle(const QRect& device);
    void dib(const QImage& image, std::uint32_t& headerSize, std::uint32_t& bitsSize);
    void monoDib(const QImage& image, std::uint32_t& headerSize, std::uint32_t& bitsSize);

    CDCPrivate& dc_;
    QSize refPixels_;
    QSize refMicrometres_;
    std::vector<std::uint8_t> bytes_;
    std::size_t recordStart_ = 0;
    std::uint32_t recordCount_ = 0;
    QRect bounds_;
    // State the player has after the records so far.
    DCState emitted_;
    std::shared_ptr<const GdiData> emittedPen_, emittedBrush_, emittedFont_;
    std::uint32_t penIndex_ = 0, brushIndex_ = 0, fontIndex_ = 0;
    std::vector<bool> handleUsed_;
    std::uint32_t handleCount_ = 1;
    QPoint emittedPos_{0, 0};
    bool posKnown_ = false;
};
