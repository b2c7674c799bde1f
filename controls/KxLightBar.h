#pragma once
#include "framework/KxComponent.h"
#include "platform/core/WavemillExport.h"

// A row (orientation 0) or a column (1, lit from the bottom) of LEDs lit in
// proportion to a position 0..1. Unless read-only, the mouse sets the position.
// A change of position fires an unnamed action event.
class WAVEMILL_EXPORT KxLightBar : public KxComponent
{
    DECLARE_SERIAL(KxLightBar)
public:
    enum Orientation { ROW = 0, STACKED = 1 };
    enum Shape { RECTANGLE = 0, OVAL = 1 };

    explicit KxLightBar(int orientation = ROW, int shape = RECTANGLE);
    ~KxLightBar() override;

    // Above 1 gives 1, below 0 or not a number gives 0.
    void setPosition(double x);
    double getPosition() const { return position; }
    // The on colour; the off colour becomes the button face.
    void setLEDColors(unsigned long colour);
    void setLEDColors(int red, int green, int blue);
    COLORREF getLED_On_Color() const { return onColour; }
    COLORREF getLED_Off_Color() const { return offColour; }
    void setNumberLEDs(int n);
    int getNumberLEDs() const { return ledCount; }
    void setReadOnly(bool on) { readOnly = on ? 1 : 0; }
    bool isReadOnly() const { return readOnly != 0; }
    int getOrientation() const { return orientation; }
    int getShape() const { return shape; }
    // How many LEDs the position lights.
    int litCount() const;
    // One LED in the cell: filled in the colour, a raised 3-D frame and a
    // white 2 x 2 highlight (one pixel inside a rectangle, five inside an oval).
    // Light sets draw their lights the same way.
    static void drawLed(KxGraphics& g, const CRect& cell, COLORREF colour, int shape);

    CSize getMinimumSize() override;
    CSize getMaximumSize() override;
    void doLayout() override {}
    void paint(KxGraphics& g) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int orientation;
    int shape;
    int readOnly;   // 1: the mouse does nothing
    double position;
    int ledCount;
    bool dragging;
    COLORREF onColour;
    COLORREF offColour;

private:
    void dragTo(const CPoint& point);
};
