#pragma once
#include "framework/KxContainer.h"
#include "platform/core/WavemillExport.h"

class KxSlider;

// A slider ("slider1", command 100) between two step buttons ("button1",
// command 101, steps down; "button2", command 102, steps up). Re-fires the
// slider's actions and fires "down" and "up" for the buttons.
class WAVEMILL_EXPORT KxScrollbar : public KxContainer
{
    DECLARE_SERIAL(KxScrollbar)
public:
    enum Orientation { HORIZONTAL = 0, VERTICAL = 1 };
    static constexpr int SLIDER_COMMAND = 100;
    static constexpr int DOWN_COMMAND = 101;
    static constexpr int UP_COMMAND = 102;

    explicit KxScrollbar(int orientation = HORIZONTAL);
    ~KxScrollbar() override;

    int getOrientation() const { return orientation; }
    // Makes the slider and the two buttons.
    void create() override;

    // The "slider1" child, or null.
    KxSlider* getSlider() const;
    // NaN without a slider.
    double getPosition() const;
    double getAperture() const;
    void setPosition(double p);
    void setAperture(double a);
    // 0 without a slider.
    double getIncrement() const;
    void setDynAperture(bool on);
    bool isApertureDynamic() const;
    // The slider's position moved by d, kept within 0 .. 1 - aperture.
    void offsetAperture(double d);
    // The popup menu of this bar and every child.
    void setMenu(const char* menu);
    void setMenu(int id);

    CSize getMinimumSize() override;
    bool onCommand(KxEvent& e) override;
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int orientation;
};
