#pragma once
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

// A numeric field ("display") with "+" and "-" buttons: each press steps the
// value by scale x range and fires "update". The limits set the range; they do
// not bound the value.
class WAVEMILL_EXPORT KxSpinControl : public KxPanel
{
    DECLARE_SERIAL(KxSpinControl)
public:
    static constexpr int DECREMENT_COMMAND = 5001;
    static constexpr int INCREMENT_COMMAND = 5002;

    KxSpinControl();
    ~KxSpinControl() override;

    // Makes the display and the two buttons.
    void create() override;

    void incrementValue();
    void decrementValue();
    // The display shows the value (0 for a value that is not finite); with fire
    // the action "update" follows.
    void updateDisplay(bool fire);

    // Values that are not finite are ignored.
    void setValue(double v);
    double getValue() const { return value; }
    void setScale(double s);
    double getScale() const { return scale; }
    // Accepted when both are finite and hi >= lo; also sets the range to hi - lo.
    void setLimits(double hi, double lo);
    void getLimits(double* hi, double* lo) const;
    // Range = hi - lo when both are finite and hi >= lo.
    void setRange(double hi, double lo);
    double getRange() const { return range; }
    void enableManualPrecision(bool on) { manualPrecision = on; }
    bool isManualPrecision() const { return manualPrecision; }
    void setPrecision(int digits);
    int getPrecision() const { return precisionDigits; }
    // The text the display shows for the value.
    KxString displayText() const;

    CSize getMinimumSize() override;
    CSize getPreferredSize() override;
    CSize getMaximumSize() override;
    bool onCommand(KxEvent& e) override;
    // The "KXSPINCONTROL" dialog: the value and the scale in percent.
    bool properties(CWnd* parent) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    double value;
    double upperLimit;
    double lowerLimit;
    double range;
    double scale;
    bool manualPrecision;
    int precisionDigits;

    static int iInstance; // live spin controls
};
