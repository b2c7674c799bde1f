/*
 * Connects a labelled curve to the record producer it observes, and draws, exports and stores it.
 * Each change of producer, scale or offset goes through recordUpdate, which for a KxRecord
 * rebuilds a private display record with the curve's own shift, scale and offset and then fires
 * "update". Readers go through getRecord, which prefers that display record and falls back to the
 * producer. The archive holds the channel and settings but no samples, so a loaded curve has no
 * data until resolve matches it to a producer by name.
 */
#include "graphs/KxCurve.h"

#include "framework/KxCanvas.h"
#include "framework/KxClipboard.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxCurveDialog.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CCursor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

IMPLEMENT_SERIAL(KxCurve, KxLabel, 1)

int KxCurve::iCount = 0;
const char* const KxCurve::szColorNames[6] = {"Blue", "Green", "Red", "Teal", "Violet", "Olive"};
// COLORREF is laid out as 0x00BBGGRR, so 0x800000 is a half-intensity blue. Both colour tables
// follow the order of szColorNames.
const COLORREF KxCurve::cColors1[6] = {0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080};
const COLORREF KxCurve::cColors2[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
const char* const KxCurve::szOperators[6] = {"Unity", "Negate", "Invert", "Square", "Root", "Abs"};

namespace {

// Raise this when a field is appended to Serialize, and read that field only for versions that
// contain it.
constexpr std::int32_t curveVersion = 7;

// printf's "%g", without the process locale.
KxString general(double v)
{
    // One byte is held back because to_chars writes no terminator. Six significant digits are
    // kept, so 1234567 becomes 1.23457e+06.
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::general, 6);
    *result.ptr = '\0';
    return KxString(text);
}

} // namespace

KxCurve::KxCurve()
    : KxLabel("KxCurve"), displayRecord(std::make_unique<KxRecord>()), sourceRecord(std::make_unique<KxRecord>()),
      flags(0x0B), aboveText("High"), belowText("Low")
{
    setName("KxCurve");
    setMenu("KXCURVE");
    setInsets(CRect(1, 1, 1, 1));
    ++iCount;
}

KxCurve::~KxCurve()
{
    // Unregisters this curve as an observer, so the producer does not notify a destroyed object.
    // The producer itself is not owned and is not deleted.
    setProducer(nullptr);
    --iCount;
}

// ---- the producer ------------------------------------------------------------------

void KxCurve::setProducer(KxRecordProducer* p)
{
    // Returning here also prevents a second addObserver for the same producer.
    if (p == producer)
        return;
    if (producer != nullptr)
        producer->removeObserver(this);
    producer = p;
    if (p == nullptr) {
        reduction.drop();
        return;
    }
    p->addObserver(this);
    // The channel is whatever trace the producer has selected at this moment, so callers must
    // select the wanted trace first, as resolve and copy do.
    channel = p->getTraceIndex();
    recordUpdate();
}

void KxCurve::recordUpdate()
{
    // The cached reduction was derived from the old samples and would otherwise be drawn for the
    // new ones.
    reduction.drop();
    if (auto* record = dynamic_cast<KxRecord*>(producer)) {
        // Curves can share one record and leave different traces selected, so this curve's channel
        // is selected before name, limits and samples are read.
        record->selectTrace(channel);
        setText(record->getTraceName());
        KxString tip;
        tip += "Format: ";
        tip += record->getDevice();
        tip += "\nRecord: ";
        tip += record->getName();
        tip += "\nCurve : ";
        tip += record->getTraceName();
        tip += "\nMin: ";
        tip += general(record->getMinValue(0, -1));
        tip += "\nMax: ";
        tip += general(record->getMaxValue(0, -1));
        setTooltipText(tip);

        const double* x = record->getXData();
        const double* y = record->getYData();
        const int n = record->getSampleCount();
        if (x == nullptr || y == nullptr) {
            displayRecord->destroy();
        } else {
            std::vector<double> shifted;
            // With no offset the record's own X array is passed on. Otherwise an offset of 0.5
            // turns 0, 1, 2 into 0.5, 1.5, 2.5. The max keeps a negative count from becoming a
            // huge size_t.
            if (xOffset != 0.0) {
                shifted.resize(size_t(std::max(n, 0)));
                for (int i = 0; i < n; ++i)
                    shifted[size_t(i)] = x[i] + xOffset;
                x = shifted.data();
            }
            KxVector<double> ys;
            ys.addElement(const_cast<double*>(y));
            displayRecord->setData(x, ys, n);
            // The display record receives a single Y array, so its trace is 0 whatever the channel
            // in the source record.
            displayRecord->selectTrace(0);
            KxRecord::Trace* trace = displayRecord->getTrace(0);
            trace->name = record->getTraceName();
            // Scale and offset are attached to the trace, not multiplied into the samples;
            // getYScale and getYOffset read them back from there.
            trace->scale = yScale;
            trace->offset = yOffset;
            displayRecord->domain.lowerBound = record->domain.lowerBound;
            displayRecord->domain.upperBound = record->domain.upperBound;
        }
    }
    actionEvent("update");
}

void KxCurve::recordReset()
{
    prevIndex = 0;
    recordUpdate();
}

void KxCurve::resolve(CObject* object)
{
    auto* p = dynamic_cast<KxRecordProducer*>(object);
    // The curve's name is the key, compared with the producer's source; an empty name matches
    // nothing.
    if (p == nullptr || getName().IsEmpty() || !(KxString(getName()) == p->getSource()))
        return;
    // The stored channel, not whatever trace the producer has selected.
    const int stored = channel;
    // Selected before setProducer, which overwrites channel with the producer's current trace.
    p->selectTrace(stored);
    setProducer(p);
    if (p->getTraceIndex() == stored)
        channel = stored;
    // Repeated because setProducer returns early, without a refresh, when this producer is already
    // attached.
    recordUpdate();
}

KxRecordProducer* KxCurve::getRecord() const
{
    // An empty display record is passed over, so producers that are not a KxRecord can still be
    // read directly.
    if (displayRecord->getSampleCount() >= 1)
        return displayRecord.get();
    return producer;
}

int KxCurve::getSampleCount() const
{
    const KxRecordProducer* record = getRecord();
    return record ? std::max(record->getSampleCount(), 0) : 0;
}

const double* KxCurve::getXData() const
{
    const KxRecordProducer* record = getRecord();
    return record ? record->getXData() : nullptr;
}

const double* KxCurve::getYData() const
{
    const KxRecordProducer* record = getRecord();
    return record ? record->getYData() : nullptr;
}

int KxCurve::findIndex(double x) const
{
    const KxRecordProducer* record = getRecord();
    return record ? record->findIndex(x) : -1;
}

void KxCurve::getXExtents(double& first, double& last) const
{
    // NaN tells the caller that no record supplied limits; zeros could pass for a real range.
    first = last = std::numeric_limits<double>::quiet_NaN();
    if (const KxRecordProducer* record = getRecord())
        record->getLimits(first, last);
}

KxString KxCurve::getDevice() const { return producer ? producer->getDevice() : KxString("(unknown)"); }

double KxCurve::getYScale() const
{
    const KxRecordProducer* record = getRecord();
    return record ? record->getTraceScale() : 1.0;
}

double KxCurve::getYOffset() const
{
    const KxRecordProducer* record = getRecord();
    return record ? record->getTraceOffset() : 0.0;
}

void KxCurve::setYScale(double v)
{
    // NaN and infinity are ignored, so the previous scale stays. A valid value yields two events:
    // "update" from recordUpdate, then "update.scale".
    if (!std::isfinite(v))
        return;
    yScale = v;
    recordUpdate();
    actionEvent("update.scale");
}

void KxCurve::setYOffset(double v)
{
    if (!std::isfinite(v))
        return;
    yOffset = v;
    recordUpdate();
    actionEvent("update.offset");
}

void KxCurve::setXOffset(double v)
{
    if (!std::isfinite(v))
        return;
    xOffset = v;
    // Needed because the shift is built into the display record's X values. The event below is the
    // same one setYOffset sends, so listeners cannot tell the axes apart by name.
    recordUpdate();
    actionEvent("update.offset");
}

// ---- appearance ------------------------------------------------------------------------

void KxCurve::setLineColor(COLORREF colour, bool notify)
{
    lineColor = colour;
    if (notify)
        actionEvent("color.change");
}

void KxCurve::setLineWidth(int width, bool notify)
{
    // Out-of-range widths are pulled to the nearest limit: 15 becomes 10 and -2 becomes 0.
    lineWidth = std::clamp(width, 0, 10);
    if (notify)
        actionEvent("width.change");
}

void KxCurve::setLineColorIndex(int i)
{
    // Wraps in both directions, as % keeps the sign in C++: 7 gives 1, and -1 gives (-1 + 6) % 6 =
    // 5. No event is fired here.
    colorIndex = ((i % 6) + 6) % 6;
    lineColor = cColors1[colorIndex];
}

void KxCurve::setRenderStyle(int s)
{
    // Unknown styles leave the current one in place, which Serialize relies on for values read
    // from an archive.
    if (s >= LINE && s <= LINE_POINT)
        renderStyle = s;
}

void KxCurve::setOperator(int op)
{
    if (op >= 0 && op <= 5)
        operatorIndex = op;
}

bool KxCurve::isColorLocked() const
{
    // A curve whose parent is not a curve host counts as unlocked.
    const auto* host = dynamic_cast<const KxCurveHost*>(getParent());
    return host != nullptr && host->isAutoColoring();
}

bool KxCurve::isDigitalParent() const
{
    const auto* host = dynamic_cast<const KxCurveHost*>(getParent());
    return host != nullptr && host->isDigitalDisplay();
}

CSize KxCurve::getMinimumSize()
{
    const int g = KxCanvas::getDotsPerGrid();
    return CSize(g, g);
}

void KxCurve::focusGained() { actionEvent("activate"); }

// ---- drawing ------------------------------------------------------------------------------

void KxCurve::drawForeground(KxGraphics& g)
{
    const int grid = KxCanvas::getDotsPerGrid();
    const CRect client = getClientRect();
    CRect textArea = client;
    // The icon is half a grid wide and the text starts at two thirds: with a grid of 12 the icon
    // covers 6 pixels and the text begins at 8, leaving a gap of 2.
    if (isIconVisible())
        textArea.left += (2 * grid) / 3;
    CDC* dc = g.getDC();
    g.setColor(0, 0, 0);
    if (!text.IsEmpty()) {
        CRect box = textArea;
        dc->DrawText(text, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (!isIconVisible())
        return;
    const int side = grid / 2;
    const int top = client.top + (client.Height() - side) / 2;
    CRect box(client.left, top, client.left + side, top + side);
    // A glyph needs both the visibility switch and a non-negative image index; otherwise a swatch
    // in the line colour takes its place.
    if (isGlyphVisible() && imageIndex >= 0) {
        if (hatchGlyph)
            drawHatchGlyph(g, box);
        else
            drawGlyph(g, box);
    } else {
        CRect swatch = box;
        swatch.DeflateRect(1, 2);
        g.setColor(lineColor, 0, 0);
        g.fillRect(swatch);
        g.drawRect(swatch);
    }
    if (isChecked() && !text.IsEmpty()) {
        // Long text is cut with an ellipsis, so the underline marking a checked curve is limited
        // to the text area's width.
        const int textWidth = std::min(int(dc->GetTextExtent(text).cx), std::max(textArea.Width(), 0));
        g.setColor(0, 0, 0);
        g.drawLine(box.right, box.bottom, box.right + textWidth, box.bottom);
    }
}

void KxCurve::drawWaveform(KxGraphics& g, const CRect& rect, int first, int last) const
{
    const KxRecordProducer* record = getRecord();
    if (record == nullptr)
        return;
    CRect area = rect;
    area.DeflateRect(1, 1);
    WavePainter painter(record, lineColor == 0xFFFFFF ? 0 : lineColor, renderStyle, lineWidth);
    double x0, x1;
    record->getLimits(x0, x1);
    // The mapping uses the record's limits rather than those of first to last, so drawing part of
    // a curve keeps its scale.
    painter.mapCoords(x0, x1, record->getMinValue(0, -1), record->getMaxValue(0, -1));
    painter.setIndexLimits(first, last);
    // The reduction lives in the curve and is reused between paints until recordUpdate or the loss
    // of the producer drops it.
    painter.setReduction(&reduction);
    painter.paint(g, area);
}

void KxCurve::drawEnhancedToolTip(KxGraphics& g, const CRect& box) { drawWaveform(g, box, 0, -1); }

// ---- data to the clipboard ------------------------------------------------------------

bool KxCurve::copyDataText(double xFrom, double xTo, KxString& out) const
{
    const KxRecordProducer* record = getRecord();
    if (record == nullptr)
        return false;
    out = "Domain,";
    out += record->getTraceName();
    out += "\n";
    const double* x = record->getXData();
    const int n = record->getSampleCount();
    // An empty record or a NaN bound still succeeds with just the header lines; only a missing
    // record returns false.
    if (x == nullptr || n <= 0 || std::isnan(xFrom) || std::isnan(xTo))
        return true;
    // Every sample with xFrom <= x <= xTo, the last one included.
    int first = std::max(record->findIndex(xFrom), 0);
    // Corrects the start when findIndex lands before the range. With x = 0, 1, 2, 3 and the range
    // 0.5 to 2, a start of 0 moves to 1.
    while (first < n && x[first] < xFrom)
        ++first;
    int last = record->findIndex(xTo);
    while (last + 1 < n && x[last + 1] <= xTo)
        ++last;
    // Steps back when the index found lies beyond xTo. If xTo precedes the first sample, last ends
    // at -1 and the check below copies nothing.
    if (last >= 0 && x[last] > xTo)
        --last;
    if (first <= last)
        record->copyData(out, first, last + 1);
    return true;
}

bool KxCurve::copyData(double xFrom, double xTo) const
{
    CWaitCursor wait;
    KxString text;
    if (!copyDataText(xFrom, xTo, text))
        return false;
    KxClipboard::setData(text, nullptr);
    return true;
}

// ---- dialog -------------------------------------------------------------------------------

bool KxCurve::properties(CWnd* window)
{
    KxCurveDialog dialog(*this, window);
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    // Rebuilds the display record so that settings edited in the dialog reach the drawn data.
    // Cancelling skips this and leaves the modified mark alone.
    recordUpdate();
    actionEvent("modified");
    setModified(true);
    return true;
}

// ---- persistence and copy -------------------------------------------------------------

void KxCurve::Serialize(CArchive& archive)
{
    KxLabel::Serialize(archive);
    if (archive.IsStoring()) {
        // The write order below is the file format and must agree with the read order further
        // down.
        archive << curveVersion;
        archive << std::int32_t(channel) << yScale;
        units.writeObject(archive);
        archive << std::int32_t(lineColor);
        flags.writeObject(archive);
        archive << aboveText << belowText;
        archive << threshold;
        archive << xOffset << yOffset;
        // The units go out a second time, and the reader takes this copy for versions above 4.
        // Dropping either write would shift the fields after it.
        units.writeObject(archive);
        archive << std::int32_t(renderStyle);
        archive << std::int32_t(lineWidth);
        return;
    }
    std::int32_t version = 0;
    archive >> version;
    // Without a valid version nothing more is read and the curve keeps its current settings.
    if (version <= 0)
        return;
    std::int32_t storedChannel = 0, colour = 0;
    double scale = 1.0;
    archive >> storedChannel >> scale;
    units.readObject(archive);
    archive >> colour;
    flags.readObject(archive);
    archive >> aboveText >> belowText;
    channel = storedChannel;
    if (std::isfinite(scale))
        yScale = scale;
    // The colour is stored as a signed integer; the mask clears the top byte, so 0xFF800000 loads
    // as 0x800000.
    lineColor = COLORREF(std::uint32_t(colour)) & 0x00FFFFFF;
    // Each later field is read only if the file's version has it. A version 4 file supplies the
    // threshold and offsets but no second units, style or width, which keep their present values.
    if (version > 1)
        archive >> threshold;
    if (version > 3) {
        double x = 0.0, y = 0.0;
        archive >> x >> y;
        if (std::isfinite(x))
            xOffset = x;
        if (std::isfinite(y))
            yOffset = y;
    }
    if (version > 4)
        units.readObject(archive);
    if (version > 5) {
        std::int32_t style = 0;
        archive >> style;
        setRenderStyle(style);
    }
    if (version > 6) {
        std::int32_t width = 1;
        archive >> width;
        // The setter clamps a damaged width, and false suppresses the change event during loading.
        setLineWidth(width, false);
    }
}

void KxCurve::copy(const KxObject& other)
{
    KxLabel::copy(other);
    const auto* curve = dynamic_cast<const KxCurve*>(&other);
    // A source that is another kind of object contributes only what the base class copies.
    if (curve == nullptr || curve == this)
        return;
    channel = curve->channel;
    xOffset = curve->xOffset;
    yOffset = curve->yOffset;
    yScale = curve->yScale;
    colorIndex = curve->colorIndex;
    lineColor = curve->lineColor;
    lineWidth = curve->lineWidth;
    operatorIndex = curve->operatorIndex;
    flags = curve->flags;
    aboveText = curve->aboveText;
    belowText = curve->belowText;
    threshold = curve->threshold;
    units = curve->units;
    renderStyle = curve->renderStyle;
    prevIndex = curve->prevIndex;
    if (curve->producer != nullptr) {
        // Comes last because setProducer runs recordUpdate, which needs the copied scale and
        // offsets. Selecting the trace first makes setProducer pick up the copied channel; both
        // curves then observe the same producer.
        curve->producer->selectTrace(channel);
        setProducer(curve->producer);
    }
}
