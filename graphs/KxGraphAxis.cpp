/*
 * Draws a horizontal axis with ticks, labels, two movable markers X and O and a trigger symbol,
 * and turns mouse, key and menu input into changes of its range and markers. The range object
 * holds the visible limits, and plotRect, set by doLayout, links them to pixels in both
 * directions. Marker changes are passed to the owner found at the ancestor named "frame", or
 * handled by the axis alone without one. Fonts, symbols, unit names and the drag state are static
 * and shared by all axes. A child named "Slider1" pans the range.
 */
#include "graphs/KxGraphAxis.h"

#include "controls/KxFieldDialog.h"
#include "controls/KxLabel.h"
#include "controls/KxScrollbar.h"
#include "controls/KxSlider.h"
#include "foundation/KxDate.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImage.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/WinMessages.h"

#include <algorithm>
#include <vector>
#include <cmath>

IMPLEMENT_SERIAL(KxGraphAxis, KxContainer, 0)

int KxGraphAxis::iInstance = 0;
// These shared objects are created with the first axis and deleted with the last, as counted by
// iInstance.
KxStringArray* KxGraphAxis::saUnitNames = nullptr;
KxStringArray* KxGraphAxis::saUnitChars = nullptr;
KxImage* KxGraphAxis::pMarkerImages = nullptr;
CFont* KxGraphAxis::pFont = nullptr;
CFont* KxGraphAxis::pMarkerFont = nullptr;
double KxGraphAxis::fMarkerValue = KxDouble::NaN;
// The marker being dragged: 0 for X, 1 for O, -1 for none. Being static, it admits one drag at a
// time across all axes.
int KxGraphAxis::iMarkerTracking = -1;
bool KxGraphAxis::bMarkerXTracking = false;
bool KxGraphAxis::bMarkerOTracking = false;
bool KxGraphAxis::bMarkerTTracking = false;
bool KxGraphAxis::bMarkerLeft = false;
bool KxGraphAxis::bMarkerRight = false;

namespace {

// Pixel distances and limits: kDragInset keeps a dragged marker off the plot's edges, kHitSlack is
// the reach of a tooltip to either side of a symbol, and kMaxTicks is the ceiling handed to the
// tick planner.
constexpr int kMarkerCells = 11;
constexpr COLORREF kMarkerTransparent = 0x00FFFF; // the sheet's yellow
constexpr int kMaxTicks = 4096;
constexpr int kDragInset = 5;
constexpr int kHitSlack = 7;

// The values are cell positions in the marker image, so they must follow the order of its cells.
enum Cell {
    CELL_X = 0,
    CELL_O = 1,
    CELL_TRIGGER = 2,
    CELL_O_RIGHT = 3,
    CELL_X_LEFT = 4,
    CELL_BOTH_RIGHT = 5,
    CELL_BOTH_LEFT = 6
};

// Dialog controls.
enum {
    IDC_UNITS = 5002,
    IDC_MIN = 5004,
    IDC_MAX = 5006,
    IDC_GRID = 5010,
    IDC_SNAP = 200,
    IDC_DYNAMIC = 202,
    IDC_MINOR = 203,
    IDC_MARKER_X = 5005,
    IDC_MARKER_O = 5007,
    IDC_SHOW_MARKERS = 201
};

int dotsPerGrid() { return KxCanvas::getDotsPerGrid(); }

} // namespace

// ---- the properties dialog -----------------------------------------------------------------

namespace detail {

// "Horizontal Axis Properties": range, grid, options and markers. Only the
// fields the user changed are written back, so a range shown rounded keeps
// its precision when OK is pressed.
class GraphAxisDialog : public KxFieldDialog
{
public:
    GraphAxisDialog(KxGraphAxis& axis, CWnd* parent) : KxFieldDialog("KXGRAPHAXIS", parent), axis(axis) {}

    BOOL OnInitDialog() override
    {
        // The base class goes first, since the fields below are filled through controls that must
        // already exist.
        BOOL result = KxFieldDialog::OnInitDialog();
        SetWindowText("Horizontal Axis Properties");
        const KxRange& range = axis.getRangeObject();
        // Clamped to the six entries of the unit name array.
        const int unit = std::clamp(range.getTimeUnit(), 0, 5);
        SetDlgItemText(IDC_UNITS, KxGraphAxis::saUnitNames->get(unit));
        double min = 0, max = 0;
        range.getLimits(min, max);
        showField(IDC_MIN, KxGraphAxisScale::formatGeneral(min).c_str());
        showField(IDC_MAX, KxGraphAxisScale::formatGeneral(max).c_str());
        showField(IDC_GRID, KxGraphAxisScale::formatGeneral(range.getGrid()).c_str());
        CheckDlgButton(IDC_SNAP, axis.isSnapToGrid() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_DYNAMIC, axis.isApertureDynamic() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_MINOR, axis.isMinorGrids() ? BST_CHECKED : BST_UNCHECKED);
        showMarker(IDC_MARKER_X, axis.getMarkerXPosition());
        showMarker(IDC_MARKER_O, axis.getMarkerOPosition());
        CheckDlgButton(IDC_SHOW_MARKERS, axis.isMarkersEnabled() ? BST_CHECKED : BST_UNCHECKED);
        return result;
    }

    void OnOK() override
    {
        KxRange& range = axis.getRangeObject();
        double min = 0, max = 0;
        range.getLimits(min, max);
        double grid = range.getGrid();
        double markerX = axis.getMarkerXPosition();
        double markerO = axis.getMarkerOPosition();
        // All fields are read before one is written. A field that cannot be read returns here,
        // which keeps the dialog open and the axis as it was.
        if (!readNumber(IDC_MIN, "Min", min) || !readNumber(IDC_MAX, "Max", max) ||
            !readNumber(IDC_GRID, "Grid", grid) || !readMarker(IDC_MARKER_X, "X Marker", markerX) ||
            !readMarker(IDC_MARKER_O, "O Marker", markerO))
            return;
        // The limits go straight to the range object. The axis's own setRange would also compute a
        // new grid, while here the grid changes only through its own field.
        if (isFieldChanged(IDC_MIN) || isFieldChanged(IDC_MAX))
            range.setLimits(min, max);
        if (isFieldChanged(IDC_GRID))
            range.setGrid(grid);
        axis.setSnapToGrid(IsDlgButtonChecked(IDC_SNAP) == BST_CHECKED);
        axis.setDynAperture(IsDlgButtonChecked(IDC_DYNAMIC) == BST_CHECKED);
        axis.setMinorGrids(IsDlgButtonChecked(IDC_MINOR) == BST_CHECKED);
        // The setter ignores a position outside the data bounds, so such an entry leaves the
        // marker where it was.
        if (isFieldChanged(IDC_MARKER_X))
            axis.setMarkerXPosition(markerX);
        if (isFieldChanged(IDC_MARKER_O))
            axis.setMarkerOPosition(markerO);
        axis.setMarkersEnabled(IsDlgButtonChecked(IDC_SHOW_MARKERS) == BST_CHECKED);
        KxFieldDialog::OnOK();
    }

private:
    void showMarker(int id, double value)
    {
        // An unset marker is NaN and shows as a blank, which readMarker accepts back.
        showField(id, std::isnan(value) ? " " : KxGraphAxisScale::formatFixed(value, 6).c_str());
    }
    // A marker field left blank keeps the marker unset.
    bool readMarker(int id, const char* fieldName, double& value)
    {
        CString text;
        if (isFieldChanged(id) && GetDlgItem(id)) {
            GetDlgItemText(id, text);
            bool blank = true;
            for (const char* c = text.GetString(); *c; ++c)
                blank = blank && (*c == ' ' || *c == '\t');
            // The value stays as the caller preset it. For an unset marker that is NaN, which the
            // setter turns away.
            if (blank)
                return true;
        }
        return readNumber(id, fieldName, value);
    }

    KxGraphAxis& axis;
};

} // namespace detail

// ---- construction --------------------------------------------------------------------------

KxGraphAxis::KxGraphAxis(const char* name) : KxContainer(name) { initAxis(); }

void KxGraphAxis::initAxis()
{
    // Kind 2 goes with the scrollbar made in create. The number is also written by Serialize as
    // the version of the stored data.
    panControlKind = 2;
    plotRect = CRect(0, 0, 0, 0);
    axisFlags = KxBitSet();
    for (int bit : {0, 5, 6})
        axisFlags.set(bit, true);
    mouseDrag = false;
    minorGrids = false;
    // NaN means not placed yet. Comparisons with NaN are false, so such a marker is neither drawn
    // nor hit by the mouse.
    markerX = markerO = KxDouble::NaN;
    triggerTime = 0.0;
    markerLockOffset = 0.0;
    snapToGrid = true;
    markerLock = false;
    range.setMode(0);
    setMenu("KxGraphAxis");
    // The count is tested before it grows, so only the first axis builds the shared objects.
    if (iInstance++ == 0)
        acquireStatics();
}

KxGraphAxis::~KxGraphAxis()
{
    // The drag state outlives this object. If it stayed set, mousePressed would refuse to start a
    // drag on the remaining axes.
    if (iMarkerTracking >= 0 && isCaptured(this))
        iMarkerTracking = -1;
    // Children go before the shared objects are released.
    deleteChildren();
    if (--iInstance == 0)
        releaseStatics();
}

void KxGraphAxis::acquireStatics()
{
    // Both unit arrays are indexed by the range's time unit, 0 to 5, and must keep the same order.
    saUnitNames = new KxStringArray;
    for (const char* unit : {"Seconds", "Minutes", "Hours", "Days", "Months", "Years"})
        saUnitNames->add(unit);
    saUnitChars = new KxStringArray;
    for (const char* unit : {"s", "m", "h", "d", "M", "Y"})
        saUnitChars->add(unit);
    pMarkerImages = new KxImage("GRAPH_MARKERS", kMarkerCells, kMarkerTransparent);
    // Four fifths of a grid cell, the same height doLayout gives the pan control: a grid of 20
    // dots gives 16.
    const int height = 4 * dotsPerGrid() / 5;
    pFont = new CFont;
    pFont->CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    pMarkerFont = new CFont;
    pMarkerFont->CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

void KxGraphAxis::releaseStatics()
{
    delete saUnitNames;
    delete saUnitChars;
    delete pMarkerImages;
    delete pFont;
    delete pMarkerFont;
    // The symbol code tests pMarkerImages for null, so the pointers must not be left pointing at
    // deleted objects.
    saUnitNames = saUnitChars = nullptr;
    pMarkerImages = nullptr;
    pFont = pMarkerFont = nullptr;
}

void KxGraphAxis::create()
{
    setCommandId(AXIS_ID);
    auto* bar = new KxScrollbar(KxScrollbar::HORIZONTAL);
    bar->create();
    bar->setDynAperture(true);
    bar->setMenu(static_cast<const char*>(nullptr));
    // The other methods find the pan control by this name, and onCommand recognises it by the
    // command id. Changing either here alone cuts the link.
    bar->setName("Slider1");
    bar->setCommandId(PAN_CONTROL_ID);
    add(bar);
    KxContainer::create();
}

// ---- range -------------------------------------------------------------------------------

bool KxGraphAxis::getRange(double& min, double& max) const
{
    // The limits are handed out even when the result is false, so callers that need finite numbers
    // must check it.
    range.getLimits(min, max);
    return std::isfinite(min) && std::isfinite(max);
}

bool KxGraphAxis::setRange(double min, double max)
{
    // Refused limits leave the grid as it was; accepted ones get a grid computed to suit them.
    if (!range.setLimits(min, max))
        return false;
    range.computeGrid(true);
    return true;
}

bool KxGraphAxis::setDataBounds(double min, double max)
{
    if (!range.setBounds(min, max))
        return false;
    // From now on inBounds holds markers to these bounds. Refused bounds leave the flag as it was.
    dataBounds = true;
    return true;
}

KxGraphAxisScale KxGraphAxis::getScale() const { return KxGraphAxisScale::fromRange(range); }

// The result counts from the left edge of the plot, so callers add plotRect.left. toRealX is the
// other way round and expects a position that already includes it.
int KxGraphAxis::toLogicalX(double x) const { return getScale().toPixel(x, plotRect.Width()); }

double KxGraphAxis::toRealX(int px) const
{
    double min = 0, max = 0;
    range.getLimits(min, max);
    // With the plot's left edge at 10, a width of 200 and a range of 0 to 10, pixel 110 gives 5.
    // The width counts as at least 1, so a call before the first layout does not divide by zero.
    return (max - min) / std::max(1, plotRect.Width()) * (px - plotRect.left) + min;
}

// ---- markers --------------------------------------------------------------------------------

KxGraphAxisOwner* KxGraphAxis::getOwner() const
{
    // Null when there is no such ancestor or it is not an axis owner, so callers test the result.
    return dynamic_cast<KxGraphAxisOwner*>(findAncestor("frame"));
}

bool KxGraphAxis::inBounds(double x) const
{
    if (!std::isfinite(x))
        return false;
    // Before the first data the bounds say nothing: a marker the host sets
    // then is kept.
    if (!dataBounds)
        return true;
    double min = 0, max = 0;
    range.getBounds(min, max);
    return x >= min && x <= max;
}

void KxGraphAxis::markersChanged()
{
    // With an owner, the owner updates the markers and labels and the whole frame is repainted,
    // since the markers matter beyond this axis. A lone axis does only its own labels and drawing.
    if (KxGraphAxisOwner* owner = getOwner()) {
        owner->syncronizeMarkers();
        owner->updateMarkerLabels();
        if (auto* frame = dynamic_cast<KxComponent*>(owner))
            frame->repaint();
        return;
    }
    updateMarkerLabels();
    repaint();
}

void KxGraphAxis::setMarkerXPosition(double x)
{
    // A position that is not finite or is out of bounds is dropped without a message, and no
    // update follows.
    if (!inBounds(x))
        return;
    markerX = x;
    markersChanged();
}

void KxGraphAxis::setMarkerOPosition(double x)
{
    if (!inBounds(x))
        return;
    markerO = x;
    markersChanged();
}

void KxGraphAxis::setTriggerPosition(double x)
{
    if (!inBounds(x))
        return;
    triggerTime = x;
    markersChanged();
}

void KxGraphAxis::getMarkerPositions(double& x, double& o) const
{
    x = markerX;
    o = markerO;
}

void KxGraphAxis::setMarkersEnabled(bool on)
{
    setMarkerXEnabled(on);
    setMarkerOEnabled(on);
}

void KxGraphAxis::toggleMarkerLockStep()
{
    markerLock = !markerLock;
    // The distance is taken at the moment of locking. With X at 2 and O at 5 it is 3, and dragging
    // X to 4 then carries O to 7.
    if (markerLock)
        markerLockOffset = markerO - markerX;
}

void KxGraphAxis::focusMarkerX()
{
    // The range is adjusted first, so whoever receives the event already finds the new limits.
    range.containValue(markerX);
    actionEvent(static_cast<const char*>(nullptr));
}

void KxGraphAxis::focusMarkerO()
{
    range.containValue(markerO);
    actionEvent(static_cast<const char*>(nullptr));
}

void KxGraphAxis::focusMarkerT()
{
    range.containValue(triggerTime);
    actionEvent(static_cast<const char*>(nullptr));
}

void KxGraphAxis::offsetMarker(int which, int steps)
{
    // Step counts outside -9 to 10 are ignored.
    if (steps < -9 || steps > 10)
        return;
    double min = 0, max = 0;
    range.getLimits(min, max);
    // One step is a hundredth of the visible range, so a range of 0 to 50 moves the marker by 0.5.
    const double step = (max - min) / 100.0 * steps;
    double& marker = which == 1 ? markerO : markerX;
    if (!std::isfinite(marker))
        return;
    // The marker stops at the left limit of the visible range. It is written directly, without the
    // bounds test of the setters.
    marker = std::max(marker + step, min);
    markersChanged();
    actionEvent("update");
}

void KxGraphAxis::setMarkerAt(int which, const CPoint& point)
{
    // The pixel is converted with the current range and then goes through the setter, so a click
    // beyond the data bounds changes nothing.
    const double x = toRealX(point.x);
    if (which == 0)
        setMarkerXPosition(x);
    else
        setMarkerOPosition(x);
}

// ---- time mode and pan control ------------------------------------------------------------

void KxGraphAxis::setLowSpeed(bool on)
{
    // Mode and smallest aperture change together, and isLowSpeed reads the mode back.
    range.setMode(on ? 1 : 0);
    range.setMinAperture(on ? 300.0 : 0.0);
}

bool KxGraphAxis::isLowSpeed() const { return range.getMode() == 1; }

void KxGraphAxis::setDynAperture(bool on)
{
    // The pan control may be a scrollbar or a slider. They are tried in turn, and without either
    // the call has no effect.
    if (auto* bar = dynamic_cast<KxScrollbar*>(findComponent("Slider1")))
        bar->setDynAperture(on);
    else if (auto* slider = dynamic_cast<KxSlider*>(findComponent("Slider1")))
        slider->setDynAperture(on);
}

bool KxGraphAxis::isApertureDynamic() const
{
    if (auto* bar = dynamic_cast<KxScrollbar*>(findComponent("Slider1")))
        return bar->isApertureDynamic();
    if (auto* slider = dynamic_cast<KxSlider*>(findComponent("Slider1")))
        return slider->isApertureDynamic();
    return false;
}

bool KxGraphAxis::getAperture(double& position, double& aperture) const
{
    KxComponent* control = findComponent("Slider1");
    // A scrollbar is read only for pan control kind 2. When the result is false, position and
    // aperture are left untouched.
    if (auto* bar = dynamic_cast<KxScrollbar*>(control); bar && panControlKind == 2) {
        position = bar->getPosition();
        aperture = bar->getAperture();
        return true;
    }
    if (auto* slider = dynamic_cast<KxSlider*>(control)) {
        position = slider->getPosition();
        aperture = slider->getAperture();
        return true;
    }
    return false;
}

void KxGraphAxis::updateScrollbar(double position, double aperture)
{
    // Only moves the control to match a range that changed elsewhere. setPanControl is the variant
    // that also sends the control's action event.
    KxComponent* control = findComponent("Slider1");
    if (auto* bar = dynamic_cast<KxScrollbar*>(control)) {
        bar->setAperture(aperture);
        bar->setPosition(position);
        bar->repaint();
    } else if (auto* slider = dynamic_cast<KxSlider*>(control)) {
        slider->setAperture(aperture);
        slider->setPosition(position);
        slider->repaint();
    }
}

void KxGraphAxis::setPanControl(double position, double aperture)
{
    updateScrollbar(position, aperture);
    if (KxComponent* control = findComponent("Slider1"))
        control->actionEvent(static_cast<const char*>(nullptr));
}

// ---- labels ----------------------------------------------------------------------------------

KxString KxGraphAxis::toLabel(double value, int precision, double min, double max) const
{
    KxGraphAxisScale scale = getScale();
    return scale.toLabel(value, precision, min, max, false);
}

KxString KxGraphAxis::toLabelFixed(double value, int precision, double min, double max) const
{
    KxGraphAxisScale scale = getScale();
    return scale.toLabel(value, precision, min, max, true);
}

void KxGraphAxis::updateMarkerLabels()
{
    // The read-outs live outside the axis, in the container "cn3" of the ancestor named "footer".
    // An axis placed without them does nothing here.
    KxComponent* footer = findAncestor("footer");
    auto* footerContainer = dynamic_cast<KxContainer*>(footer);
    KxContainer* readouts = footerContainer ? footerContainer->findContainer("cn3") : nullptr;
    if (!readouts)
        return;
    std::vector<KxLabel*> labels;
    for (int i = 0; i < readouts->getComponentCount(); ++i)
        if (auto* label = dynamic_cast<KxLabel*>(readouts->getComponent(i)))
            labels.push_back(label);
    const bool xShown = isMarkerXEnabled();
    const bool oShown = isMarkerOEnabled();
    // With both markers off, the labels are blanked whatever their number, so this comes before
    // the test for three of them.
    if (!xShown && !oShown) {
        for (KxLabel* label : labels) {
            label->setImageIndex(-1);
            label->setText(" ");
        }
        footer->repaint();
        return;
    }
    if (labels.size() < 3)
        return;
    for (KxLabel* label : labels)
        label->setText("");
    // In low speed mode the marker position is read as a date: the first label shows the day, the
    // second the time of marker X, and the rest stay empty.
    if (isLowSpeed()) {
        labels[0]->setText(KxDate(markerX).toString("%b %d, %y").c_str());
        labels[1]->setText(KxDate(markerX).toString("%H:%M:%S").c_str());
        footer->repaint();
        return;
    }
    const KxGraphAxisOwner* owner = getOwner();
    const bool manual = owner && owner->isManualPrecision();
    // A precision set by hand at the owner wins. Otherwise the range's own is used, held at 0 or
    // above.
    const int precision = manual ? owner->getManualPrecision() : std::max(0, range.getPrecision());
    const char* unit = saUnitChars->get(std::clamp(range.getTimeUnit(), 0, 5));
    double min = 0, max = 0;
    range.getLimits(min, max);
    // Fills one label. A marker that is off or not placed loses its image and shows dashes.
    auto readout = [&](KxLabel* label, int image, bool shown, double value) {
        if (!shown || !std::isfinite(value)) {
            label->setImageIndex(-1);
            label->setText(" ---");
            return;
        }
        label->setImageIndex(image);
        KxString text = manual ? toLabelFixed(value, precision, min, max) : toLabel(value, precision, min, max);
        text += unit;
        label->setText(text.c_str());
    };
    readout(labels[0], 6, xShown, markerX);
    readout(labels[1], 0, oShown, markerO);
    // O minus X, so it is negative when O lies left of X, and NaN when either is unset.
    const double difference = markerO - markerX;
    if (xShown && oShown && std::isfinite(difference)) {
        labels[2]->setImageIndex(2);
        KxString text = manual ? toLabelFixed(difference, precision, min, max) : toLabel(difference, precision, min, max);
        text += unit;
        labels[2]->setText(text.c_str());
    } else {
        labels[2]->setImageIndex(-1);
        labels[2]->setText(" ---");
    }
    footer->repaint();
}

void KxGraphAxis::updateStatusLabels()
{
    auto* footer = dynamic_cast<KxContainer*>(findAncestor("footer"));
    KxContainer* status = footer ? footer->findContainer("cn1") : nullptr;
    if (!status)
        return;
    for (int i = 0; i < status->getComponentCount(); ++i) {
        auto* label = dynamic_cast<KxLabel*>(status->getComponent(i));
        if (!label)
            continue;
        const int unit = std::clamp(range.getTimeUnit(), 0, 5);
        KxString text;
        // Low speed names the next larger unit as well: unit 0 reads "Minutes / Seconds". Years
        // have no larger unit and stand alone.
        if (isLowSpeed() && unit + 1 <= 5) {
            text = saUnitNames->get(unit + 1);
            text += " / ";
        }
        text += saUnitNames->get(unit);
        label->setText(text.c_str());
        label->repaint();
        // Only the first label found in the container is written.
        return;
    }
}

// ---- layout and painting --------------------------------------------------------------------

void KxGraphAxis::doLayout()
{
    // All conversions between pixels and values rest on this rectangle, so they are meaningful
    // only after a layout.
    plotRect = getClientRect();
    const int height = 4 * dotsPerGrid() / 5;
    if (KxComponent* control = findComponent("Slider1")) {
        CRect client = getClientRect();
        // The pan control takes a strip along the bottom. The plot rectangle is not reduced by it,
        // as ticks and symbols are placed from the top.
        control->setBounds(CRect(client.left, client.bottom - height, client.right, client.bottom));
        control->layoutAll();
    }
}

int KxGraphAxis::markerCellWidth() const
{
    // Without a loaded image a cell counts as 16 pixels, so the hit rectangles keep a usable size.
    return pMarkerImages && !pMarkerImages->isEmpty() ? pMarkerImages->getCellWidth() : 16;
}

int KxGraphAxis::markerCellHeight() const
{
    return pMarkerImages && !pMarkerImages->isEmpty() ? pMarkerImages->getCellHeight() : 16;
}

void KxGraphAxis::drawGrid(KxGraphics& g)
{
    const int grid = dotsPerGrid();
    const int tick = grid / 4;
    const CRect client = getClientRect();
    const int width = client.Width();
    const KxGraphAxisScale scale = getScale();
    // Steps narrower than a quarter of a grid cell would run together, so the planner is told not
    // to show them.
    const bool showTicks = scale.pixelsPerStep(width) >= tick;
    const auto plan = scale.planTicks(width, grid, showTicks, minorGrids, kMaxTicks);
    CDC* device = g.getDC();
    g.setColor(0x000000);
    g.setFont(pFont);
    device->SetBkMode(TRANSPARENT);
    device->SetTextColor(0x000000);
    device->SetTextAlign(TA_CENTER | TA_TOP);
    for (int offset : plan.minor)
        g.drawLine(client.left + offset, client.top, client.left + offset, client.top + grid / 8);
    // Long labels (many digits) may not fit between the labelled ticks: then
    // only every n-th of them is labelled, so no two labels overlap.
    std::vector<KxString> texts(plan.major.size());
    // labelledStep becomes the smallest distance between neighbouring labelled ticks, the tightest
    // place a label must fit. previous = -1 means none has been seen yet.
    int widest = 0, labelledStep = 0, previous = -1;
    for (std::size_t i = 0; i < plan.major.size(); ++i) {
        const auto& t = plan.major[i];
        if (!t.labelled || plan.endLabels)
            continue;
        texts[i] = toLabel(t.value, scale.precision, scale.minimum, scale.maximum);
        widest = std::max(widest, int(device->GetTextExtent(texts[i].c_str()).cx));
        if (previous >= 0 && (labelledStep == 0 || t.offset - previous < labelledStep))
            labelledStep = t.offset - previous;
        previous = t.offset;
    }
    const int gap = std::max(2, grid / 4);
    // Rounds up to whole steps. With the widest label at 50, a gap of 5 and ticks 20 apart, (50 +
    // 5 + 19) / 20 gives 3, so each third one is labelled, 60 pixels apart.
    const int every = labelledStep > 0 ? std::max(1, (widest + gap + labelledStep - 1) / labelledStep) : 1;
    int labelIndex = 0;
    for (std::size_t i = 0; i < plan.major.size(); ++i) {
        const auto& t = plan.major[i];
        const int x = client.left + t.offset;
        g.drawLine(x, client.top, x, client.top + tick);
        // The counter moves only on labelled ticks, because the tests before it cut the expression
        // short.
        if (t.labelled && !plan.endLabels && labelIndex++ % every == 0)
            g.drawString(texts[i].c_str(), x, client.top + tick);
    }
    g.drawLine(client.left, client.top, client.right, client.top);
    // In this case just the two limits are labelled, aligned inwards from the ends so that the
    // text stays within the axis.
    if (plan.endLabels) {
        g.drawLine(client.left, client.top, client.left, client.top + tick);
        g.drawLine(client.right - 1, client.top, client.right - 1, client.top + tick);
        device->SetTextAlign(TA_LEFT | TA_TOP);
        g.drawString(toLabel(scale.minimum, scale.precision, 0, 0).c_str(), client.left + 4, client.top + tick);
        device->SetTextAlign(TA_RIGHT | TA_TOP);
        g.drawString(toLabel(scale.maximum, scale.precision, 0, 0).c_str(), client.right - 4, client.top + tick);
    }
}

CRect KxGraphAxis::symbolRect(double x, int shift) const
{
    const int w = markerCellWidth();
    // Centred on the value, then shifted. For a value 100 pixels into a plot that starts at 0, a
    // 16 pixel cell and a shift of -2 give a left edge of 90.
    const int left = plotRect.left + toLogicalX(x) - w / 2 + shift;
    return CRect(left, plotRect.top + 2, left + w, plotRect.top + 2 + markerCellHeight());
}

// The place at either end of the plot for a marker scrolled out of view. Drawing and mousePressed
// both use it, so symbol and click area agree.
CRect KxGraphAxis::edgeRect(bool left) const
{
    const int w = markerCellWidth();
    const int x = left ? plotRect.left : plotRect.right - w;
    return CRect(x, plotRect.top + 2, x + w, plotRect.top + 2 + markerCellHeight());
}

void KxGraphAxis::drawMarkers(KxGraphics& g)
{
    if (!pMarkerImages)
        return;
    g.setFont(pMarkerFont);
    double min = 0, max = 0;
    range.getLimits(min, max);
    const bool xShown = isMarkerXEnabled();
    const bool oShown = isMarkerOEnabled();
    const bool xVisible = xShown && markerX >= min && markerX <= max;
    const bool oVisible = oShown && markerO >= min && markerO <= max;
    const bool xLeft = xShown && markerX < min;
    const bool oRight = oShown && markerO > max;
    auto cellAt = [&](const CRect& r, int cell) { pMarkerImages->drawCell(g, r.TopLeft(), cell); };
    // X sits two pixels to the left and O two to the right, so both can be seen when they mark the
    // same value.
    if (xVisible)
        cellAt(symbolRect(markerX, -2), CELL_X);
    if (oVisible)
        cellAt(symbolRect(markerO, 2), CELL_O);
    // Two markers beyond the same edge share one symbol, as separate ones would cover each other.
    if (xShown && oShown && markerX < min && markerO < min)
        cellAt(edgeRect(true), CELL_BOTH_LEFT);
    else if (xShown && oShown && markerX > max && markerO > max)
        cellAt(edgeRect(false), CELL_BOTH_RIGHT);
    else {
        if (oRight && (xVisible || xLeft || !xShown))
            cellAt(edgeRect(false), CELL_O_RIGHT);
        if (xLeft && (oVisible || oRight || !oShown))
            cellAt(edgeRect(true), CELL_X_LEFT);
    }
}

void KxGraphAxis::drawTrigger(KxGraphics& g)
{
    double min = 0, max = 0;
    range.getLimits(min, max);
    // The negated test also turns away a NaN trigger time.
    if (!pMarkerImages || !(triggerTime >= min && triggerTime <= max))
        return;
    pMarkerImages->drawCell(g, symbolRect(triggerTime, 0).TopLeft(), CELL_TRIGGER);
}

void KxGraphAxis::paint(KxGraphics& g)
{
    // Symbols move: what was drawn before must go before they are drawn again.
    g.setColor(getBackground());
    g.fillRect(getClientRect());
    drawGrid(g);
    // The trigger is drawn before the markers, so a marker at the same place stays on top.
    if (isTriggerEnabled())
        drawTrigger(g);
    if (isMarkerXEnabled() || isMarkerOEnabled())
        drawMarkers(g);
}

CString KxGraphAxis::getTooltipText(const CPoint& point)
{
    auto near = [&](double x) {
        return std::isfinite(x) && std::abs(point.x - (plotRect.left + toLogicalX(x))) <= kHitSlack;
    };
    // Where symbols overlap, X is named before O and O before the trigger.
    if (isMarkerXEnabled() && near(markerX))
        return "'X' Marker";
    if (isMarkerOEnabled() && near(markerO))
        return "'O' Marker";
    if (isTriggerEnabled() && near(triggerTime))
        return "Trigger Time";
    return KxContainer::getTooltipText(point);
}

// ---- keys and commands -----------------------------------------------------------------------

bool KxGraphAxis::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::CHARACTER) {
        switch (e.code) {
        case 'L': case 'l': toggleMarkerLockStep(); return true;
        case 'X': case 'x': setMarkerAt(0, e.point); return true;
        case 'O': case 'o': setMarkerAt(1, e.point); return true;
        default: break;
        }
    } else if (e.kind == KxEvent::KEY_PRESSED) {
        // Up and down move O, left and right move X, by a hundredth of the visible range per key
        // press. Keys for a disabled marker fall through to the container.
        if (isMarkerOEnabled() && (e.code == VK_UP || e.code == VK_DOWN)) {
            offsetMarker(1, e.code == VK_UP ? -1 : 1);
            return true;
        }
        if (isMarkerXEnabled() && (e.code == VK_LEFT || e.code == VK_RIGHT)) {
            offsetMarker(0, e.code == VK_LEFT ? -1 : 1);
            return true;
        }
    }
    return KxContainer::processKeyEvent(e);
}

bool KxGraphAxis::onCommand(KxEvent& e)
{
    if (e.code == PAN_CONTROL_ID && e.action == "release") {
        // The grid is computed anew when the pan control is let go, and the container still gets
        // the event.
        range.computeGrid(false);
        return KxContainer::onCommand(e);
    }
    // Only an event without an action text is taken as a command code. The marker commands use the
    // point stored in the event, as the keys X and O do.
    if (e.action.isEmpty()) {
        switch (e.code) {
        case 57720: properties(e.window); return true;
        case 102:
            if (parent)
                return parent->onCommand(e);
            return true;
        case 150: toggleMarkerLockStep(); return true;
        case 130: setMarkerAt(0, e.point); return true;
        case 140: setMarkerAt(1, e.point); return true;
        default: break;
        }
    }
    return KxContainer::onCommand(e);
}

bool KxGraphAxis::properties(CWnd* window)
{
    detail::GraphAxisDialog dialog(*this, window);
    // On Cancel nothing is repainted, marked as modified or announced.
    if (dialog.DoModal() != IDOK)
        return false;
    if (KxGraphAxisOwner* owner = getOwner())
        if (auto* frame = dynamic_cast<KxComponent*>(owner))
            frame->repaint();
    repaint();
    setModified(true);
    actionEvent("update");
    return true;
}

// ---- mouse -------------------------------------------------------------------------------------

void KxGraphAxis::toggleHairs()
{
    // Drawing a line a second time at the same value removes it, so calls come in pairs, and
    // hairValue and otherHairValue must not change between the two. NaN means no line is showing.
    KxGraphAxisOwner* owner = getOwner();
    if (!owner)
        return;
    if (std::isfinite(hairValue))
        owner->drawVertHair(hairValue);
    if (std::isfinite(otherHairValue))
        owner->drawVertHair(otherHairValue);
}

void KxGraphAxis::mousePressed(KxEvent& e)
{
    double min = 0, max = 0;
    range.getLimits(min, max);
    const bool anyLeft = (isMarkerXEnabled() && markerX < min) || (isMarkerOEnabled() && markerO < min);
    const bool anyRight = (isMarkerXEnabled() && markerX > max) || (isMarkerOEnabled() && markerO > max);
    // Starts only with the left button and while no axis has a drag under way.
    if ((e.modifiers & KxEvent::LEFT_BUTTON) && iMarkerTracking < 0) {
        if (anyLeft && edgeRect(true).PtInRect(e.point)) {
            // If both markers are beyond the left edge, O is brought into view; on the right side
            // below it is X.
            range.containValue(isMarkerOEnabled() && markerO < min ? markerO : markerX);
            actionEvent(static_cast<const char*>(nullptr));
            return;
        }
        if (anyRight && edgeRect(false).PtInRect(e.point)) {
            range.containValue(isMarkerXEnabled() && markerX > max ? markerX : markerO);
            actionEvent(static_cast<const char*>(nullptr));
            return;
        }
        const bool xVisible = isMarkerXEnabled() && markerX >= min && markerX <= max;
        const bool oVisible = isMarkerOEnabled() && markerO >= min && markerO <= max;
        int which = -1;
        // X is tested first and wins where the two overlap. The rectangles are shifted one pixel
        // further apart than the drawn symbols.
        if (xVisible && symbolRect(markerX, -3).PtInRect(e.point))
            which = 0;
        else if (oVisible && symbolRect(markerO, 3).PtInRect(e.point))
            which = 1;
        if (which >= 0) {
            iMarkerTracking = which;
            bMarkerXTracking = which == 0;
            bMarkerOTracking = which == 1;
            fMarkerValue = KxDouble::NaN;
            // No lines are on screen yet, so the first toggleHairs of the drag must find nothing
            // to erase.
            hairValue = otherHairValue = KxDouble::NaN;
            // With the capture, the moves and the release reach this axis even when the pointer
            // leaves it.
            setCapture(this);
            return;
        }
    }
    KxContainer::mousePressed(e);
}

void KxGraphAxis::mouseDragged(KxEvent& e)
{
    if (iMarkerTracking < 0 || !isCaptured(this)) {
        KxContainer::mouseDragged(e);
        return;
    }
    // The inner maximum keeps the upper limit from dropping below the lower one, which std::clamp
    // requires. In a plot from 0 to 6 both limits become 5.
    const int x = std::clamp(e.point.x, plotRect.left + kDragInset, std::max(plotRect.left + kDragInset,
                                                                              plotRect.right - kDragInset));
    toggleHairs(); // erase the previous lines
    fMarkerValue = toRealX(x);
    // References let one path serve both markers. The value is written directly, since the setter
    // would repaint the whole frame with each move.
    double& dragged = iMarkerTracking == 0 ? markerX : markerO;
    double& other = iMarkerTracking == 0 ? markerO : markerX;
    dragged = fMarkerValue;
    hairValue = fMarkerValue;
    otherHairValue = KxDouble::NaN;
    if (markerLock) {
        // The offset is O minus X, so its sign depends on which one is dragged. With an offset of
        // 3, dragging O to 9 puts X at 6.
        other = iMarkerTracking == 0 ? dragged + markerLockOffset : dragged - markerLockOffset;
        otherHairValue = other;
    }
    toggleHairs(); // draw the new ones
    if (KxGraphAxisOwner* owner = getOwner()) {
        owner->syncronizeMarkers();
        owner->updateMarkerLabels();
    } else {
        updateMarkerLabels();
    }
    repaint();
}

void KxGraphAxis::mouseReleased(KxEvent& e)
{
    if (iMarkerTracking < 0 || !isCaptured(this)) {
        KxContainer::mouseReleased(e);
        return;
    }
    if (e.message != WM_LBUTTONUP)
        return; // only the left button ends the drag
    // Erases the lines, so it must run before the two values are reset.
    toggleHairs();
    hairValue = otherHairValue = KxDouble::NaN;
    repaint();
    // The event goes out while the drag state is still set, so its receivers can tell which marker
    // was moved.
    actionEvent(static_cast<const char*>(nullptr));
    iMarkerTracking = -1;
    bMarkerXTracking = bMarkerOTracking = bMarkerTTracking = false;
    bMarkerLeft = bMarkerRight = false;
    fMarkerValue = KxDouble::NaN;
    releaseCapture(this);
    // A null owner gives a null frame, so getOwner is known to be set inside the block. The frame
    // sends the closing "update" itself.
    if (auto* frame = dynamic_cast<KxComponent*>(getOwner())) {
        getOwner()->syncronizeMarkers();
        frame->repaint();
        frame->actionEvent("update");
    }
}

void KxGraphAxis::mouseWheel(KxEvent& e)
{
    auto* bar = dynamic_cast<KxScrollbar*>(findComponent("Slider1"));
    if (!bar) {
        KxContainer::mouseWheel(e);
        return;
    }
    // Holding Shift makes the step a tenth, for fine control.
    const double step = bar->getIncrement() * ((e.modifiers & KxEvent::SHIFT) ? 0.1 : 1.0);
    // A positive delta rolls away from the user.
    const short delta = short(HIWORD(e.wParam));
    bar->offsetAperture(delta > 0 ? -step : step);
    bar->repaint();
    // The parent receives the same command id the pan control uses, so it can handle the wheel
    // like a move of that control.
    KxEvent pan(nullptr, WM_COMMAND, PAN_CONTROL_ID, 0, 0);
    pan.source = this;
    if (parent)
        parent->onCommand(pan);
}

// ---- persistence --------------------------------------------------------------------------------

void KxGraphAxis::Serialize(CArchive& archive)
{
    // Reading and writing must keep the same order of fields. The first number is both the pan
    // control kind and the version: below 1 nothing follows it, and above 1 the flags also carry
    // the minor grid setting.
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        archive << panControlKind;
        if (panControlKind < 1)
            return;
        range.writeObject(archive);
        axisFlags.writeObject(archive);
        archive << markerX << markerO << triggerTime << markerLockOffset;
        // Bit 0 is the marker lock, bit 1 snap to grid and bit 3 the minor grids. The reading side
        // below uses the same positions.
        KxBitSet bits;
        bits.set(0, markerLock);
        bits.set(1, snapToGrid);
        if (panControlKind > 1)
            bits.set(3, minorGrids);
        bits.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    panControlKind = version;
    // Data of this kind holds no more fields, so the members keep the values they have.
    if (version < 1)
        return;
    range.readObject(archive);
    axisFlags.readObject(archive);
    archive >> markerX >> markerO >> triggerTime >> markerLockOffset;
    KxBitSet bits;
    bits.readObject(archive);
    markerLock = bits.isSet(0);
    snapToGrid = bits.isSet(1);
    // Version 1 does not store this setting, so the present one is kept.
    if (version > 1)
        minorGrids = bits.isSet(3);
}

void KxGraphAxis::copy(const KxObject& other)
{
    // The container part is copied for other kinds of object too; the rest needs an axis as
    // source.
    KxContainer::copy(other);
    const auto* axis = dynamic_cast<const KxGraphAxis*>(&other);
    if (!axis)
        return;
    range = axis->range;
    axisFlags = axis->axisFlags;
    markerX = axis->markerX;
    markerO = axis->markerO;
    triggerTime = axis->triggerTime;
    markerLock = axis->markerLock;
    markerLockOffset = axis->markerLockOffset;
    minorGrids = axis->minorGrids;
    // Stored with the axis, so a copy keeps it too.
    snapToGrid = axis->snapToGrid;
    // Belongs with the range copied above: without the flag, inBounds would accept markers outside
    // the copied bounds.
    dataBounds = axis->dataBounds;
}
