/*
 * Steps a number by scale times range and shows it in a label beside two buttons. A button's
 * command arrives in onCommand, which changes value and calls updateDisplay; that rewrites the
 * label and fires "update". The properties dialog stores typed numbers through setValue and
 * setScale, then takes the same updateDisplay path. The setters change fields without touching the
 * label, so their callers must run updateDisplay for the new value to show.
 */
#include "controls/KxSpinControl.h"

#include "controls/KxButton.h"
#include "controls/KxFieldDialog.h"
#include "controls/KxLabel.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxEvent.h"
#include "layouts/KxBorderLayout.h"
#include "platform/core/CArchive.h"

#include <algorithm>
#include <charconv>
#include <cmath>

IMPLEMENT_SERIAL(KxSpinControl, KxPanel, 0)

int KxSpinControl::iInstance = 0;

namespace {

constexpr int SPIN_VERSION = 3;
constexpr int ID_VALUE = 100;
constexpr int ID_SCALE = 101;
constexpr int MAX_DIGITS = 15;

// "%.3f" of the value without the process locale.
std::string fixed3(double v)
{
    // The largest double has 309 digits before the point; with a sign, the point and three
    // decimals that makes 314 characters, so 400 suffice. to_chars writes no terminator, hence the
    // end taken from its result.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(v) ? v : 0.0,
                                      std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

KxButton* makeButton(const char* name, const char* caption, int command)
{
    auto* button = new KxButton(name);
    button->setText(caption);
    button->setCommandId(command);
    button->setPrintable(false);
    return button;
}

// The spin control's dialog: the value and the scale as a percentage.
class KxSpinControlDialog : public KxFieldDialog
{
public:
    KxSpinControlDialog(KxSpinControl& control, CWnd* parent)
        : KxFieldDialog("KXSPINCONTROL", parent), control(control)
    {
    }

    BOOL OnInitDialog() override
    {
        KxFieldDialog::OnInitDialog();
        showNumber(ID_VALUE, control.getValue());
        showNumber(ID_SCALE, control.getScale() * 100.0);
        return TRUE;
    }

    void OnOK() override
    {
        // Both fields are read into locals before either is stored, so a bad scale cannot leave a
        // new value half applied; the early return also skips the base OnOK.
        double newValue = control.getValue();
        double percent = control.getScale() * 100.0;
        if (!readNumber(ID_VALUE, "Value", newValue) || !readNumber(ID_SCALE, "Scale", percent))
            return;
        valueChanged = isFieldChanged(ID_VALUE);
        if (valueChanged)
            control.setValue(newValue);
        if (isFieldChanged(ID_SCALE))
            control.setScale(percent / 100.0);
        KxFieldDialog::OnOK();
    }

    // Tells properties(), once the dialog has closed, whether to fire "update"; a change of scale
    // alone does not.
    bool valueChanged = false;

private:
    KxSpinControl& control;
};

} // namespace

// The range is a field of its own: it starts at 1.0 while the limits span 2.0, so a fresh control
// steps by 0.05 x 1.0 = 0.05.
KxSpinControl::KxSpinControl()
    : KxPanel("KxSpinControl"), value(0.0), upperLimit(1.0), lowerLimit(-1.0), range(1.0), scale(0.05),
      manualPrecision(false), precisionDigits(3)
{
    ++iInstance;
}

KxSpinControl::~KxSpinControl() { --iInstance; }

void KxSpinControl::create()
{
    const int u = getUnitSize();
    setSize(6 * u, u);
    // The strip reserved on the east side is 3u/2 wide and is split into two buttons of 3u/4: with
    // u = 20 the control is 120 wide, the strip 30 and each button 15.
    setLayout(new KxBorderLayout(0, 0, 3 * u / 2, 0));

    auto* display = new KxLabel("display");
    display->setEnabled(false);
    display->setUserBackground(true);
    display->setBackground(RGB(255, 255, 255));
    display->setHorizontalAlignment(0);
    display->setText(fixed3(value).c_str());
    add(display, "Center");

    auto* subpanel = new KxPanel("subpanel");
    subpanel->setEnabled(false);
    subpanel->setBorder(false);
    subpanel->setLayout(new KxBorderLayout(3 * u / 4, 0, 3 * u / 4, 0));
    subpanel->add(makeButton("button1", "+", INCREMENT_COMMAND), "West");
    subpanel->add(makeButton("button2", "-", DECREMENT_COMMAND), "East");
    add(subpanel, "East");
}

void KxSpinControl::incrementValue()
{
    // Added without the finite check of setValue; displayText covers a sum that overflows by
    // showing 0.
    value += scale * range;
    updateDisplay(true);
}

void KxSpinControl::decrementValue()
{
    value -= scale * range;
    updateDisplay(true);
}

KxString KxSpinControl::displayText() const
{
    const double shown = std::isfinite(value) ? value : 0.0;
    return manualPrecision ? KxDouble::toLabelFixed(shown, precisionDigits) : KxDouble::toLabel(shown, 3);
}

void KxSpinControl::updateDisplay(bool fire)
{
    // Found by the name given in create(). Without such a label the text step is skipped, yet the
    // event still goes out when fire is set.
    if (auto* display = dynamic_cast<KxLabel*>(findComponent("display"))) {
        display->setText(displayText().c_str());
        display->invalidate(false);
    }
    if (fire)
        actionEvent("update");
}

void KxSpinControl::setValue(double v)
{
    if (std::isfinite(v))
        value = v;
}

void KxSpinControl::setScale(double s)
{
    if (std::isfinite(s))
        scale = s;
}

void KxSpinControl::setLimits(double hi, double lo)
{
    // A rejected pair leaves limits and range as they were. Equal limits are accepted and give a
    // range of 0, after which the buttons no longer move the value.
    if (!std::isfinite(hi) || !std::isfinite(lo) || hi < lo)
        return;
    upperLimit = hi;
    lowerLimit = lo;
    range = hi - lo;
}

void KxSpinControl::getLimits(double* hi, double* lo) const
{
    if (hi)
        *hi = upperLimit;
    if (lo)
        *lo = lowerLimit;
}

void KxSpinControl::setRange(double hi, double lo)
{
    if (std::isfinite(hi) && std::isfinite(lo) && hi >= lo)
        range = hi - lo;
}

void KxSpinControl::setPrecision(int digits)
{
    if (digits >= 0 && digits <= MAX_DIGITS)
        precisionDigits = digits;
}

CSize KxSpinControl::getMinimumSize()
{
    const int u = getUnitSize();
    return CSize(4 * u, u);
}

CSize KxSpinControl::getPreferredSize()
{
    const int u = getUnitSize();
    return CSize(6 * u, u);
}

CSize KxSpinControl::getMaximumSize()
{
    const int u = getUnitSize();
    return CSize(40 * u, u);
}

bool KxSpinControl::onCommand(KxEvent& e)
{
    switch (e.code) {
    case DECREMENT_COMMAND:
        decrementValue();
        return true;
    case INCREMENT_COMMAND:
        incrementValue();
        return true;
    default:
        return KxPanel::onCommand(e);
    }
}

bool KxSpinControl::properties(CWnd* parent)
{
    KxSpinControlDialog dialog(*this, parent);
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    // A value typed in the dialog reaches the listeners as a step does.
    updateDisplay(dialog.valueChanged);
    invalidate(false);
    return true;
}

void KxSpinControl::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        KxBitSet bits;
        bits.set(0, manualPrecision);
        // The order written here must match the reads below. The reader takes value, limits and
        // range from version 1, scale from 2 and the precision settings from 3, so a new field
        // belongs at the end under a higher version.
        archive << int(SPIN_VERSION) << value << upperLimit << lowerLimit << range << scale;
        bits.writeObject(archive);
        archive << int(precisionDigits);
        return;
    }
    int version = 0;
    archive >> version;
    if (version >= 1) {
        double readValue = 0, hi = 0, lo = 0, readRange = 0;
        archive >> readValue >> hi >> lo >> readRange;
        setValue(readValue);
        setLimits(hi, lo);
        // Stored after setLimits, which sets the range to hi - lo: with the default limits 1 and
        // -1 a saved range of 1.0 would otherwise come back as 2.0.
        if (std::isfinite(readRange))
            range = readRange;
    }
    if (version >= 2) {
        double readScale = 0;
        archive >> readScale;
        setScale(readScale);
    }
    if (version >= 3) {
        KxBitSet bits;
        bits.readObject(archive);
        manualPrecision = bits.isSet(0);
        int digits = 3;
        archive >> digits;
        setPrecision(digits);
    }
}

void KxSpinControl::copy(const KxObject& other)
{
    KxPanel::copy(other);
    if (const auto* spin = dynamic_cast<const KxSpinControl*>(&other)) {
        value = spin->value;
        upperLimit = spin->upperLimit;
        lowerLimit = spin->lowerLimit;
        range = spin->range;
        scale = spin->scale;
        manualPrecision = spin->manualPrecision;
        precisionDigits = spin->precisionDigits;
    }
}
