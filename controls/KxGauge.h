#pragma once
#include "controls/KxSlider.h"
#include "platform/core/WavemillExport.h"

#include <string>

class CFont;

// A linear meter: a track coloured go / caution / hazard, a scale with major
// and minor ticks and numbers, and a pointer at the position. The value model
// and the mouse are the slider's; arrow and paging steps go in tenths.
class WAVEMILL_EXPORT KxGauge : public KxSlider
{
    DECLARE_SERIAL(KxGauge)
public:
    explicit KxGauge(int orientation = HORIZONTAL);
    ~KxGauge() override;

    // Which side of the track carries the scale line: horizontal gauges the
    // bottom edge for 0 and the top edge for 1, vertical gauges the right edge
    // for 0 and the left edge for 1. The pointer stands on the other side.
    void setScaleOrientation(int o);
    int getScaleOrientation() const { return scaleOrientation; }
    // 1 .. kMaxDivisions; other counts are ignored.
    void setDivisions(int n);
    int getDivisions() const { return divisions; }
    int getMargin() const { return margin; }

    void setGoColor(COLORREF c) { goColour = c; }
    COLORREF getGoColor() const { return goColour; }
    void setCautionColor(COLORREF c) { cautionColour = c; }
    COLORREF getCautionColor() const { return cautionColour; }
    void setHazardColor(COLORREF c) { hazardColour = c; }
    COLORREF getHazardColor() const { return hazardColour; }
    void setPointerColor(COLORREF c) { pointerColour = c; }
    COLORREF getPointerColor() const { return pointerColour; }
    void setScaleColor(COLORREF c) { scaleColour = c; }
    COLORREF getScaleColor() const { return scaleColour; }

    // The pointer's box beside the track.
    CRect getThumbRect() const override;
    // Steps in tenths: up to the next tenth plus d - 1 tenths, down to the
    // tenth at or below the position (one further with snap on).
    void offsetAperture(double d) override;

    // The text of major mark k (0 at the low end): the value the pointer
    // shows there, k / divisions x multiplier + offset, as an integer.
    std::string markText(int k) const;
    // Where major mark i lies along the track (i = 0 at the left, or the top).
    int markPosition(int i) const;

    void doLayout() override;
    void paint(KxGraphics& g) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    static constexpr int kMaxDivisions = 1000;
    static CFont* pFont; // the numbers; lives while gauges do

    int scaleOrientation;
    int divisions;
    int margin;
    COLORREF goColour;
    COLORREF cautionColour;
    COLORREF hazardColour;
    COLORREF pointerColour;
    COLORREF scaleColour;

private:
    static int iInstance;
    void paintBands(KxGraphics& g);
    void paintScale(KxGraphics& g);
    void paintPointer(KxGraphics& g);
};
