#pragma once
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"
#include "records/KxRange.h"

class KxImage;

// One marker row of the plot frame: the aperture window as a track with the
// marker's glyph where the marker lies, or an arrow at the track's end when it
// lies outside. The marker is dragged, stepped with the arrow keys, and a click
// on an arrow brings the window to the marker.
class WAVEMILL_EXPORT MarkerBar : public KxPanel
{
    DECLARE_SERIAL(MarkerBar)
public:
    MarkerBar();
    explicit MarkerBar(int markerKind);
    ~MarkerBar() override;

    double getPosition() const { return position; }
    // Only finite values; cut to 0 ... 1.
    void setPosition(double p);
    void getWindowLimits(double& lo, double& hi) const { window.getLimits(lo, hi); }
    bool setWindowLimits(double lo, double hi);
    KxRange& getWindow() { return window; }
    int getMarkerKind() const { return markerKind; }
    const CRect& getTrack() const { return track; }
    // The track pixel of a fraction (from the track's left) and back.
    int toPixel(double v) const;
    double toValue(int x) const;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool processKeyEvent(KxEvent& e) override;
    bool properties(CWnd* window) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    void step(int k);

    int version;
    int markerKind;
    CRect track;
    double position;
    KxRange window;

    static KxImage* glyphs;
    static int iCount;
    static int iDragIndex; // -1 idle, 0 dragging
    static double fDragValue;

private:
    CSize cellSize() const;
};
