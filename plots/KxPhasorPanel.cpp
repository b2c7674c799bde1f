/*
 * Shows a few phasors as arrows around the centre of a plot, with a table of labels, magnitudes
 * and angles below. The setters write to arrays with one slot per phasor. Painting reads these
 * arrays directly through drawPhasor and tipOf, whereas the table holds text copies made by
 * updatePhasorLabels. After a change of values a caller therefore needs updatePhasorLabels for the
 * table and invalidate for the arrows. The plot area comes from doLayout, which has to run before
 * paint, and one font is shared by all panels.
 */
#include "plots/KxPhasorPanel.h"

#include "controls/KxLabel.h"
#include "controls/KxTableExt.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CFont.h"

#include <charconv>
#include <cmath>

IMPLEMENT_SERIAL(KxPhasorPanel, KxPanel, 0)

const double KxPhasorPanel::PI = 3.14159265358979323846;
// Made by the first panel and deleted with the last. The count is a plain int, so panels are to be
// created and destroyed on one thread.
CFont* KxPhasorPanel::pFont = nullptr;
int KxPhasorPanel::iCount = 0;

namespace {

// Version 2 adds the flags and the range, version 3 manual precision. A further stored field needs
// a higher number and its own test in Serialize.
constexpr int panelVersion = 3;
// The turn in the drawing's own rounding, so arrows land where they always did.
constexpr double kTurn = 6.2832;
constexpr COLORREF kAxisColour = RGB(192, 192, 192);
constexpr COLORREF kNumberColour = RGB(128, 128, 128);
constexpr COLORREF kFocusFill = RGB(255, 251, 240);
constexpr COLORREF kPlainFill = RGB(255, 255, 255);

int unit() { return KxCanvas::getDotsPerGrid(); }

// Truncation toward zero of a product, as every coordinate of the drawing takes it.
int truncated(double v) { return static_cast<int>(v); }

} // namespace

KxPhasorPanel::KxPhasorPanel() : KxPanel("KxPhasorPanel")
{
    magnitudeScale = 1.0;
    for (int j = 0; j < iMaxSize; ++j) {
        // NaN marks a slot as empty: it draws no arrow and leaves its table cells blank.
        magnitudes[j] = KxDouble::NaN;
        phases[j] = KxDouble::NaN;
    }
    degreesEnabled = false;
    numbersEnabled = true;
    range = 1.0;
    colors[0] = RGB(0, 0, 128);
    colors[1] = RGB(0, 128, 0);
    colors[2] = RGB(255, 0, 0);
    manualPrecisionEnabled = false;
    manualPrecision = 3;
    // The test sees the count before the increment, so only a panel created while no other exists
    // makes the font.
    if (iCount++ == 0) {
        pFont = new CFont;
        // The product comes before the division, which integer arithmetic needs: a unit of 15
        // gives 10, while 2 / 3 on its own would be 0.
        pFont->CreateFont(2 * unit() / 3, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    }
}

KxPhasorPanel::~KxPhasorPanel()
{
    if (--iCount == 0) {
        delete pFont;
        pFont = nullptr;
    }
}

// Wraps any index into the arrays. The remainder keeps the sign in C++, hence the second step:
// with three slots -1 gives -1, then 2, and 4 gives 1. An index out of range thus reaches another
// slot instead of failing.
int KxPhasorPanel::slot(int index) { return ((index % iMaxSize) + iMaxSize) % iMaxSize; }

// ---- phasors ------------------------------------------------------------------------------

void KxPhasorPanel::setMagnitude(double value, int index) { magnitudes[slot(index)] = value; }
double KxPhasorPanel::getMagnitude(int index) const { return magnitudes[slot(index)]; }

void KxPhasorPanel::setMagnitude(double m0, double m1, double m2)
{
    magnitudes[0] = m0;
    magnitudes[1] = m1;
    magnitudes[2] = m2;
}

void KxPhasorPanel::getMagnitude(double& m0, double& m1, double& m2) const
{
    m0 = magnitudes[0];
    m1 = magnitudes[1];
    m2 = magnitudes[2];
}

void KxPhasorPanel::setPhase(double value, int index) { phases[slot(index)] = value; }
double KxPhasorPanel::getPhase(int index) const { return phases[slot(index)]; }

void KxPhasorPanel::setPhase(double p0, double p1, double p2)
{
    phases[0] = p0;
    phases[1] = p1;
    phases[2] = p2;
}

void KxPhasorPanel::getPhase(double& p0, double& p1, double& p2) const
{
    p0 = phases[0];
    p1 = phases[1];
    p2 = phases[2];
}

void KxPhasorPanel::setColor(unsigned long colour, int index) { colors[slot(index)] = colour; }
unsigned long KxPhasorPanel::getColor(int index) const { return colors[slot(index)]; }

void KxPhasorPanel::setColor(unsigned long c0, unsigned long c1, unsigned long c2)
{
    colors[0] = c0;
    colors[1] = c1;
    colors[2] = c2;
}

void KxPhasorPanel::getColor(unsigned long& c0, unsigned long& c1, unsigned long& c2) const
{
    c0 = colors[0];
    c1 = colors[1];
    c2 = colors[2];
}

void KxPhasorPanel::setTraceLabel(const KxString& text, int index) { traceLabels[slot(index)] = text; }
KxString KxPhasorPanel::getTraceLabel(int index) const { return traceLabels[slot(index)]; }

void KxPhasorPanel::setTraceLabel(const KxString& s0, const KxString& s1, const KxString& s2)
{
    traceLabels[0] = s0;
    traceLabels[1] = s1;
    traceLabels[2] = s2;
}

void KxPhasorPanel::getTraceLabel(KxString& s0, KxString& s1, KxString& s2) const
{
    s0 = traceLabels[0];
    s1 = traceLabels[1];
    s2 = traceLabels[2];
}

// ---- display -------------------------------------------------------------------------------

void KxPhasorPanel::setRange(double value)
{
    // Magnitudes are divided by the range, so 0 is replaced by 1.
    range = value != 0.0 ? value : 1.0;
}

void KxPhasorPanel::toggleNumbers()
{
    numbersEnabled = !numbersEnabled;
    updatePhasorLabels();
    invalidate(false);
}

void KxPhasorPanel::toggleDegrees()
{
    degreesEnabled = !degreesEnabled;
    // The unit appears only in the table's text, which has to be rebuilt; the phases themselves
    // stay in degrees.
    updatePhasorLabels();
    invalidate(false);
}

// ---- parts -----------------------------------------------------------------------------------

void KxPhasorPanel::setTitle(const char* text)
{
    if (auto* header = dynamic_cast<KxLabel*>(findComponent("header")))
        header->setText(text);
}

CString KxPhasorPanel::getTitle() const
{
    auto* header = dynamic_cast<KxLabel*>(findComponent("header"));
    return header ? header->getText() : CString();
}

// The path repeats the names given in create. Before create the result is null, and the table
// methods then do nothing.
KxTableExt* KxPhasorPanel::getTable() const { return dynamic_cast<KxTableExt*>(findComponent("footer.table")); }

void KxPhasorPanel::getTableColumnTitles(KxVector<KxLabel>& labels) const
{
    if (KxTableExt* table = getTable())
        table->getColumnTitles(labels);
}

void KxPhasorPanel::setTableColumnTitle(const KxString& text, int column)
{
    if (KxTableExt* table = getTable())
        table->setColumnTitle(text.c_str(), column);
}

// Row j of the table shows slot j, with the label in column 0, the magnitude in column 1 and the
// angle in column 2. The cells keep text, so they go stale whenever a slot, the scale, the
// precision or the unit changes without a call to this.
void KxPhasorPanel::updatePhasorLabels()
{
    KxTableExt* table = getTable();
    if (!table)
        return;
    KxVector<KxLabel> titles;
    table->getColumnTitles(titles);
    for (KxLabel* title : titles) {
        if (!title)
            continue;
        title->setTextColor(RGB(0, 0, 0));
        title->setHorizontalAlignment(0);
    }
    for (int column = 0; column < table->getNumberofCols(); ++column) {
        // The second limit keeps the row within the slot arrays should the table have more rows.
        for (int row = 0; row < table->getNumberofRows() && row < iMaxSize; ++row) {
            KxLabel* cell = table->getCell(row, column);
            if (!cell)
                continue;
            cell->setTextColor(colors[row]);
            if (column == 0) {
                cell->setHorizontalAlignment(1);
                cell->setText(traceLabels[row].c_str());
            } else if (column == 1) {
                cell->setHorizontalAlignment(0);
                // The scale acts on the table only. With a scale of 0.001 a magnitude of 5000
                // reads as 5, while its arrow is still drawn from 5000 over the range.
                const double v = magnitudeScale * magnitudes[row];
                cell->setText(magnitudeText(v, manualPrecisionEnabled, manualPrecision).c_str());
            } else if (column == 2) {
                cell->setHorizontalAlignment(0);
                cell->setText(angleText(phases[row], degreesEnabled).c_str());
            }
        }
    }
    // Only the table is redrawn; whoever changed the values invalidates the plot.
    table->invalidate(false);
}

KxString KxPhasorPanel::magnitudeText(double value, bool manual, int precision)
{
    // An empty slot gives a blank cell instead of the text of a NaN.
    if (!std::isfinite(value))
        return " ";
    KxString text(" ");
    text += manual ? KxDouble::toLabelFixed(value, precision) : KxDouble::toLabel(value, 3);
    return text;
}

KxString KxPhasorPanel::angleText(double degrees, bool inDegrees)
{
    const double turns = degrees * (1.0 / 360.0);
    if (!std::isfinite(turns))
        return " ";
    // The sign is written apart from the digits, so the number itself is made positive: -119.6 in
    // degrees comes out as '-', a space and 120.
    const double shown = inDegrees ? std::fabs(turns * 360.0) : std::fabs(turns * 2.0 * PI);
    // The largest double has 309 digits before the point, so the conversion cannot run out of room
    // and its error code needs no test.
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, shown, std::chars_format::fixed, 0).ptr;
    KxString text;
    // The sign comes from the unrounded angle: -0.2 shows as '-' with a 0, while negative zero
    // counts as '+'.
    text += turns >= 0.0 ? '+' : '-';
    text += ' ';
    // to_chars writes no terminator, so the length has to come from its end pointer.
    text += KxString(digits, 0, unsigned(end - digits));
    text += inDegrees ? '\xB0' : '\xF8';
    return text;
}

// ---- geometry and drawing -------------------------------------------------------------------------

bool KxPhasorPanel::tipOf(int index, const CPoint& centre, double radius, CPoint& tip) const
{
    const int j = slot(index);
    double m = magnitudes[j];
    // After this 1 means a full radius; with range 10 a magnitude of 5 reaches halfway.
    if (range != 0.0)
        m /= range;
    // Window coordinates grow downwards, so the angle is reversed to make positive phases turn
    // anticlockwise. A phase of 90 gives 0.75 of a turn, whose sine is near -1, and the arrow
    // points up.
    const double f = (360.0 - phases[j]) / 360.0;
    // Catches empty slots, and infinite values too, before they are converted to int, which is
    // undefined for them.
    if (!std::isfinite(m) || !std::isfinite(f))
        return false;
    const double a = f * kTurn;
    const double length = m * radius;
    tip = CPoint(centre.x + truncated(std::cos(a) * length), centre.y + truncated(length * std::sin(a)));
    return true;
}

void KxPhasorPanel::drawPhasor(KxGraphics& g, int j, const CPoint& centre, double radius) const
{
    CPoint tip;
    // An empty slot ends here, so the values worked out again below are finite.
    if (!tipOf(j, centre, radius, tip))
        return;
    double m = magnitudes[j];
    if (range != 0.0)
        m /= range;
    const double f = (360.0 - phases[j]) / 360.0;
    const double a = f * kTurn;
    // Places the digit beyond the tip: an arrow 50 long has its digit centred 60 from the middle.
    const double labelDistance = 1.2 * m * radius;
    const int u = unit();
    g.setColor(colors[j]);
    g.drawLine(centre, tip);
    // A phasor of length 0 has no direction, so it gets neither barbs nor a digit.
    if (m == 0.0)
        return;
    const int barb = u / 3;
    // The barbs lie an eighth of a turn to each side of the arrow and run back from the tip. For
    // an arrow to the right and a barb of 6, they end 4 to the left of the tip, 4 above and 4
    // below it.
    for (const double side : {0.125, -0.125}) {
        const double b = (f + side) * kTurn;
        g.drawLine(tip, CPoint(tip.x - truncated(barb * std::cos(b)), tip.y - truncated(barb * std::sin(b))));
    }
    if (!numbersEnabled)
        return;
    const CPoint at(centre.x + truncated(std::cos(a) * labelDistance), centre.y + truncated(labelDistance * std::sin(a)));
    const int half = u / 2;
    g.setFont(pFont);
    g.setColor(kNumberColour);
    // Without this the text background would cover the lines beneath the digit.
    if (CDC* device = g.getDC())
        device->SetBkMode(TRANSPARENT);
    const char digit[2] = {char('0' + j), '\0'};
    g.drawString(digit, CRect(at.x - half, at.y - half, at.x + half, at.y + half));
}

// ---- overrides --------------------------------------------------------------------------------------

void KxPhasorPanel::create()
{
    const int u = unit();
    setLayout(new KxBorderLayout(0, u, 0, 4 * u));

    auto* header = new KxLabel("header");
    header->setEnabled(false);
    header->setBorder(false);
    header->setText("PhasorPanel");
    add(header, "North");

    auto* footer = new KxPanel("footer");
    footer->setBorder(false);
    footer->setEnabled(false);
    footer->setLayout(new KxGridLayout(0, 1, 0, 0));
    // One row per phasor; the first column holds the trace labels and gets no title here.
    auto* table = new KxTableExt(3, 3, 0, 0);
    table->create();
    // getTable finds the table by this name inside "footer".
    table->setName("table");
    table->setHorizontalTracking(true);
    table->setVerticalTracking(false);
    table->setColumnTitle("Mag", 1);
    table->setColumnTitle("Phase", 2);
    footer->add(table);
    add(footer, "South");
}

bool KxPhasorPanel::canContain(KxComponent*) { return false; }

void KxPhasorPanel::doLayout()
{
    KxContainer::doLayout();
    const int u = unit();
    CRect client = getClientRect();
    // These bands repeat the u and 4 * u given to the border layout in create, so that the plot
    // lies between header and table. Both places have to change together.
    client.top += u;
    client.bottom -= 4 * u;
    client.DeflateRect(1, 1);
    plotRect = client;
}

void KxPhasorPanel::paint(KxGraphics& g)
{
    // 1.
    KxPanel::paint(g);
    ScopedClip clip(g, plotRect, true);
    // A colour of -1 is taken as none set, and black is used instead. The value is put back after
    // each phasor because drawPhasor changes the colour.
    const COLORREF remembered = g.getColor() == COLORREF(-1) ? RGB(0, 0, 0) : g.getColor();
    // 2.
    g.setColor(inFocus(this) ? kFocusFill : kPlainFill);
    g.fillRect(plotRect);
    // 3.
    const CPoint centre((plotRect.left + plotRect.right) / 2, (plotRect.top + plotRect.bottom) / 2);
    // Half the shorter side, so a phasor at full range fits in every direction: a plot of 300 by
    // 200 gives 100.
    const double radius = 0.5 * std::min(plotRect.Width(), plotRect.Height());
    // 4.
    g.setColor(kAxisColour);
    // Both axis lines start at 0, outside the plot, and rely on the clip set above to trim them.
    g.drawLine(centre.x, 0, centre.x, plotRect.bottom);
    g.drawLine(0, centre.y, plotRect.right, centre.y);
    g.setColor(remembered);
    // 5.
    for (int j = 0; j < iMaxSize; ++j) {
        drawPhasor(g, j, centre, radius);
        g.setColor(remembered);
    }
    // 6.
    const int disc = unit() / 8;
    // Drawn after the arrows so that it covers the point where they meet.
    g.fillOval(centre.x - disc, centre.y - disc, centre.x + disc, centre.y + disc);
    // Stops g from holding on to the shared font, whose life depends on the panels.
    g.setFont(nullptr);
}

bool KxPhasorPanel::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::CHARACTER) {
        switch (e.code) {
        case 'D': case 'd': toggleDegrees(); break;
        case 'N': case 'n': toggleNumbers(); break;
        default: break;
        }
    }
    // The key goes on to the container even when it has just switched something here.
    return KxContainer::processKeyEvent(e);
}

bool KxPhasorPanel::onCommand(KxEvent& e)
{
    if (e.kind == KxEvent::COMMAND && e.code == 100 && e.action.isEmpty())
        return true;
    return KxContainer::onCommand(e);
}

void KxPhasorPanel::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << panelVersion;
        archive << magnitudeScale;
        // Each slot is stored as magnitude, phase and colour together, not array by array, and is
        // read back the same way. Trace labels are not written here.
        for (int j = 0; j < iMaxSize; ++j)
            archive << magnitudes[j] << phases[j] << static_cast<DWORD>(colors[j]);
        KxBitSet bits;
        bits.set(0, numbersEnabled);
        bits.set(1, degreesEnabled);
        bits.set(2, manualPrecisionEnabled);
        bits.writeObject(archive);
        archive << range << manualPrecision;
        return;
    }
    int version = 0;
    archive >> version;
    if (version < 1)
        return;
    archive >> magnitudeScale;
    for (int j = 0; j < iMaxSize; ++j) {
        // Read through a DWORD to match the width that was written.
        DWORD colour = 0;
        archive >> magnitudes[j] >> phases[j] >> colour;
        colors[j] = colour;
    }
    // Version 1 data ends here; reading on would take bytes that belong to the next object.
    if (version < 2)
        return;
    KxBitSet bits;
    bits.readObject(archive);
    numbersEnabled = bits.isSet(0);
    degreesEnabled = bits.isSet(1);
    // Bit 2 has a meaning only from version 3 on. For older data the panel keeps its current
    // setting, as it does for the precision below.
    if (version >= 3)
        manualPrecisionEnabled = bits.isSet(2);
    archive >> range;
    if (version >= 3)
        archive >> manualPrecision;
}

void KxPhasorPanel::copy(const KxObject& other)
{
    KxPanel::copy(other);
    // Another kind of object passes on only what KxPanel::copy takes from it.
    const auto* panel = dynamic_cast<const KxPhasorPanel*>(&other);
    if (!panel)
        return;
    magnitudeScale = panel->magnitudeScale;
    range = panel->range;
    numbersEnabled = panel->numbersEnabled;
    degreesEnabled = panel->degreesEnabled;
    manualPrecisionEnabled = panel->manualPrecisionEnabled;
    manualPrecision = panel->manualPrecision;
    // Fills the slots alone; the table's text follows with the next updatePhasorLabels.
    for (int j = 0; j < iMaxSize; ++j) {
        magnitudes[j] = panel->magnitudes[j];
        phases[j] = panel->phases[j];
        colors[j] = panel->colors[j];
        traceLabels[j] = panel->traceLabels[j];
    }
}
