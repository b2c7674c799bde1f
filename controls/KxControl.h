#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "framework/KxComponent.h"

// The value model of sliders and gauges: a normalised position in 0..1 with an
// aperture, mapped to a value by a multiplier and an offset.
class WAVEMILL_EXPORT KxControl : public KxComponent
{
    DECLARE_SERIAL(KxControl)
public:
    explicit KxControl(const char* name = nullptr);
    ~KxControl() override = default;

    // Equal positions change nothing; below 0 (or not a number) gives 0, above 1 gives 1.
    virtual void setPosition(double p);
    virtual double getPosition() const { return position; }
    virtual void setValue(double v) { setPosition(toPosition(v)); }
    virtual double getValue() const { return toValue(position); }

    void setMultiplier(double m);
    double getMultiplier() const { return multiplier; }
    void setOffset(double o);
    double getOffset() const { return offset; }
    void setIncrement(double d); // accepted within 0..1
    double getIncrement() const { return increment; }
    void setSnap(bool on) { snap = on; }
    bool isSnap() const { return snap; }
    // NaN when the multiplier is 0.
    double toPosition(double v) const;
    double toValue(double p) const { return p * multiplier + offset; }
    void setAperture(double a);
    double getAperture() const { return aperture; }
    void setRange(double a, double b);
    bool isBounded(double v) const { return offset <= v && v <= offset + multiplier; }
    // The decimals needed to show a step of size x.
    static int getPrecision(double x);
    virtual void offsetAperture(double d);
    const CRect& getTrack() const { return track; }
    void setStepCount(int n); // 2..16
    int getStepCount() const { return stepCount; }
    void setMaxValue(double v);
    void setMinValue(double v);
    double getMaxValue() const { return maxValue; }
    double getMinValue() const { return minValue; }
    void resetMinMax() { maxValue = minValue = position; }
    void enableMinMax(bool on) { minMaxEnabled = on; }
    bool isMinMaxEnabled() const { return minMaxEnabled; }
    void setDataValid(bool valid) { dataValid = valid; }
    bool isDataValid() const { return dataValid; }
    void setUnitsText(const char* units) { unitsText = units ? units : ""; }
    const KxString& getUnitsText() const { return unitsText; }

    void copy(const KxObject& other) override;

    double multiplier;
    double offset;
    double position;     // 0..1
    double aperture;     // 0..1
    double increment;    // 0..1
    CRect track;         // the sliding area, set by subclasses
    bool snap;
    double maxValue;
    double minValue;
    int stepCount;
    bool minMaxEnabled;
    bool dataValid;
    KxString unitsText;
};
