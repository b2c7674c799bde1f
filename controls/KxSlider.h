#pragma once
#include "controls/KxControl.h"
#include "platform/core/CSize.h"
#include "platform/core/WavemillExport.h"

// A track with a thumb: the thumb's length shows the aperture and its place the
// position (position 0 at the left, or at the bottom of a vertical slider). It is
// dragged, paged by presses beside the thumb, wheeled and, with the dynamic
// aperture switched on, resized at its ends. Fires "press", "drag", "release",
// "up" and "down".
class WAVEMILL_EXPORT KxSlider : public KxControl
{
    DECLARE_SERIAL(KxSlider)
public:
    enum Orientation { HORIZONTAL = 0, VERTICAL = 1 };
    // Which thumb edge an aperture drag moves.
    enum Edge { EDGE_NONE = 0, EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_TOP = 3, EDGE_BOTTOM = 4 };

    explicit KxSlider(int orientation = VERTICAL);
    ~KxSlider() override;

    int getOrientation() const { return orientation; }
    bool isHorizontal() const { return orientation == HORIZONTAL; }
    // 0 flat, 1 grooved, 2 or more painted by the skin; negative values are ignored.
    void setStyle(int s);
    int getStyle() const { return style; }
    void setDynAperture(bool on);
    bool isApertureDynamic() const { return dynAperture; }
    // The pointer rests over an end strip of the thumb.
    bool isDynamicApertureTracking() const { return apertureTracking; }
    bool isDragging() const { return dragging; }
    int getThumbLength() const { return thumbLength; }
    // The thumb within the track; it never reaches past the track.
    virtual CRect getThumbRect() const;

    void doLayout() override;
    void paint(KxGraphics& g) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    void mouseWheel(KxEvent& e) override;
    void mouseMoved(KxEvent& e) override;
    // No dialog.
    bool properties(CWnd* window) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int orientation;
    int style;
    bool dragging;
    bool dynAperture;
    bool apertureTracking;
    int edge;            // Edge: the thumb edge being dragged
    CRect savedThumb;    // the thumb when the edge drag began
    int thumbLength;     // pixels, computed by doLayout

    // The offset of the grab point from the thumb centre while dragging.
    static CSize cTrackOffset;

protected:
    // The length of the track along the slider's orientation.
    int trackLength() const;
    // Paints the face in style 0 or 1 (grooved); level shades the groove up to
    // the thumb in green.
    void paintFlat(KxGraphics& g, const CRect& client, const CRect& thumb);
    void paintGrooved(KxGraphics& g, const CRect& client, const CRect& thumb, bool level);
    void paintThumb(KxGraphics& g, const CRect& thumb);
    // Whether offset >= 0 and multiplier >= 0 (the painters' third flag).
    bool isLevelShown() const { return offset >= 0.0 && multiplier >= 0.0; }

private:
    // The edge strip of the thumb under the point, EDGE_NONE when none.
    int edgeAt(const CPoint& point) const;
    void dragThumb(const CPoint& point);
    void dragEdge(const CPoint& point);
    void endEdgeDrag(const CPoint& point);

    // The aperture and position when the edge drag began.
    double savedAperture = 0.0;
    double savedPosition = 0.0;
    CPoint savedGrab; // where the edge was grabbed
};
