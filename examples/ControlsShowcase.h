#pragma once
// A panel of labels, buttons and panels for the example programs. Its "Style"
// button steps the global look through styles 0, 1 and 2, so one showcase
// shows the controls in all three.
#include "framework/KxPanel.h"

class KxButton;
class KxLabel;

class ControlsShowcasePanel : public KxPanel
{
public:
    static constexpr int STYLE_COMMAND = 5101;
    static constexpr int HOLD_COMMAND = 5102;
    static constexpr int STEP_COMMAND = 5103;

    ControlsShowcasePanel();

    // The showcase's buttons report here: the style button changes the look,
    // the others update the status label.
    bool onCommand(KxEvent& e) override;

private:
    void build();
    KxLabel* status = nullptr;
    int steps = 0;
};

// Adds a showcase panel (about 700 x 430 logical units) to target at (x, y)
// and returns it; target owns it. With style 0..2 the global look is set first.
ControlsShowcasePanel* addControlsShowcase(KxContainer* target, int x, int y, int style = -1);
