#pragma once
#include "platform/core/WavemillExport.h"
#include "controls/KxLabel.h"

// A label that reacts to presses as a push or toggle button and draws arrow and
// sign shapes for the captions "<<", ">>", "+" and "-". A release inside raises
// an action event without a name.
class WAVEMILL_EXPORT KxButton : public KxLabel
{
    DECLARE_SERIAL(KxButton)
public:
    enum Type { PUSH = 0, TOGGLE = 1 };

    explicit KxButton(const char* name = nullptr);
    ~KxButton() override = default;

    // Sets the component name (the caption shapes are chosen by it) and invalidates.
    void setLabel(const char* label);
    // The drawn pressed state; a change repaints at once.
    void setPressed(bool on);
    // The toggle state.
    bool isPressed() const { return latched; }
    void setButtonType(int type) { if (type == PUSH || type == TOGGLE) buttonType = type; }
    int getButtonType() const { return buttonType; }
    void setActivation(int value) { activation = value; }
    int getActivation() const { return activation; }
    bool isTracking() const { return tracking; }
    const CRect& getHotRect() const { return hotRect; }
    bool isDrawnPressed() const { return pressed; }

    // Which caption shape a caption names: 0 none, 1 left, 2 right, 3 up, 4 down.
    static int captionShape(const char* caption);

    void drawBackground(KxGraphics& g) override;
    void drawForeground(KxGraphics& g) override;
    // The component's minimum (the label's is larger) and 10 units square.
    CSize getMinimumSize() override { return KxComponent::getMinimumSize(); }
    CSize getMaximumSize() override;
    void doLayout() override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    bool open(KxEvent& e) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    KxBitSet options;     // bit 0 set by default
    int buttonType;       // 0 push, 1 toggle
    int activation;       // reacts to the mouse only when at least 2
    CString secondText;
    bool latched;         // the toggle state
    bool tracking;        // a press is in progress
    CRect hotRect;        // where presses count; the extents at each layout

private:
    // The caption the shapes and text come from: the text, or the name when empty.
    const char* caption() const;
    CRect activeRect() const;
};
