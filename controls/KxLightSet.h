#pragma once
#include "foundation/KxBitSet.h"
#include "framework/KxComponent.h"
#include "platform/core/WavemillExport.h"

// A row (orientation 0) or a column (1) of independent on/off lights, each in
// every other slot of the length, drawn like the LEDs of a light bar.
class WAVEMILL_EXPORT KxLightSet : public KxComponent
{
    DECLARE_SERIAL(KxLightSet)
public:
    // The lights are the bits of one 32-bit set, so a set holds at most 32.
    static constexpr int kMaxLights = 32;

    // An empty set, for creation by name: the archive supplies the rest.
    KxLightSet();
    // count lights (0 .. kMaxLights), all off.
    explicit KxLightSet(int count);
    ~KxLightSet() override;

    // The on colour; the off colour becomes the button face.
    void setLEDColors(unsigned long colour);
    void setLEDColors(int red, int green, int blue);
    COLORREF getLED_On_Color() const { return onColour; }
    COLORREF getLED_Off_Color() const { return offColour; }

    int getCount() const { return count; }
    // Lights outside 0 .. count - 1 are ignored (off).
    void setLight(int k, bool on);
    bool isLight(int k) const;
    const KxBitSet& getLights() const { return lights; }
    void setLights(int bits);
    // 0 rectangle, 1 oval.
    void setShape(int s);
    int getShape() const { return shape; }
    // 0 side by side, 1 stacked.
    void setOrientation(int o);
    int getOrientation() const { return orientation; }
    // The cell of light k within the extents (empty outside the set).
    CRect getLightRect(int k) const;

    void paint(KxGraphics& g) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int shape;
    int orientation;
    int count;
    KxBitSet lights; // bit k: light k is on
    COLORREF onColour;
    COLORREF offColour;
};
