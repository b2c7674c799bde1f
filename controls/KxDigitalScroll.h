#pragma once
#include "framework/KxContainer.h"
#include "platform/core/WavemillExport.h"

class KxLightBar;

// A light bar ("slider_1", command 100, set with the mouse) between two step
// buttons ("button_1" "<<", command 101; "button_2" ">>", command 102) that
// move it by 0.01, or 0.1 with Shift. Any change fires an unnamed action event.
class WAVEMILL_EXPORT KxDigitalScroll : public KxContainer
{
    DECLARE_SERIAL(KxDigitalScroll)
public:
    static constexpr int BAR_COMMAND = 100;
    static constexpr int DOWN_COMMAND = 101;
    static constexpr int UP_COMMAND = 102;

    explicit KxDigitalScroll(int orientation = 0, int shape = 0);
    ~KxDigitalScroll() override;

    void create() override;
    // The light bar child of that name, or null.
    KxLightBar* getStatus(const char* name) const;
    int getOrientation() const { return orientation; }
    int getShape() const { return shape; }

    CSize getMinimumSize() override;
    void doLayout() override;
    bool onCommand(KxEvent& e) override;
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int orientation;
    int shape;

private:
    void listenToChildren();
};
