#pragma once
#include "foundation/KxString.h"
#include "foundation/KxVector.h"
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

class CFont;
class KxLabel;
class KxTableExt;

// One phasor diagram with its table: up to three arrows drawn from the centre
// (angles counter-clockwise from the right, the full radius standing for
// `range`), and under the diagram a table of each phasor's label, magnitude
// and angle in the phasor's colour. Index arguments of the per-phasor
// accessors are taken modulo iMaxSize. None of the setters repaints.
class WAVEMILL_EXPORT KxPhasorPanel : public KxPanel
{
    DECLARE_SERIAL(KxPhasorPanel)
public:
    static constexpr int iMaxSize = 3; // phasors per panel
    static const double PI;
    static CFont* pFont; // shared by all panels, made with the first one
    static int iCount;   // live panels

    KxPhasorPanel();
    ~KxPhasorPanel() override;

    // ---- phasors --------------------------------------------------------------------
    void setMagnitude(double value, int index);
    double getMagnitude(int index) const;
    void setMagnitude(double m0, double m1, double m2);
    void getMagnitude(double& m0, double& m1, double& m2) const;
    // Degrees.
    void setPhase(double value, int index);
    double getPhase(int index) const;
    void setPhase(double p0, double p1, double p2);
    void getPhase(double& p0, double& p1, double& p2) const;
    void setColor(unsigned long colour, int index);
    unsigned long getColor(int index) const;
    void setColor(unsigned long c0, unsigned long c1, unsigned long c2);
    void getColor(unsigned long& c0, unsigned long& c1, unsigned long& c2) const;
    void setTraceLabel(const KxString& text, int index);
    KxString getTraceLabel(int index) const;
    void setTraceLabel(const KxString& s0, const KxString& s1, const KxString& s2);
    void getTraceLabel(KxString& s0, KxString& s1, KxString& s2) const;

    // ---- display ----------------------------------------------------------------------
    // The magnitude at the full radius; 0 gives 1.
    void setRange(double value);
    double getRange() const { return range; }
    void setNumbersEnabled(bool on) { numbersEnabled = on; }
    bool isNumbersEnabled() const { return numbersEnabled; }
    void setDegreesEnabled(bool on) { degreesEnabled = on; }
    bool isDegreesEnabled() const { return degreesEnabled; }
    void toggleNumbers();
    void toggleDegrees();
    void enableManualPrecision(bool on) { manualPrecisionEnabled = on; }
    bool isManualPrecision() const { return manualPrecisionEnabled; }
    void setManualPrecision(int decimals) { manualPrecision = decimals; }
    int getManualPrecision() const { return manualPrecision; }
    double getMagnitudeScale() const { return magnitudeScale; }
    const CRect& getPlotRect() const { return plotRect; }

    // ---- parts ------------------------------------------------------------------------
    // The "header" label's text (empty without one).
    void setTitle(const char* text);
    CString getTitle() const;
    // "footer.table", or null.
    KxTableExt* getTable() const;
    void getTableColumnTitles(KxVector<KxLabel>& labels) const;
    void setTableColumnTitle(const KxString& text, int column);
    // Refills the table from the phasors.
    void updatePhasorLabels();
    // The table's texts: " " for a value that is not finite, else a blank and
    // the magnitude (to the fixed precision when manual); the angle as sign,
    // blank, rounded value and the degree (176) or radian (248) character.
    static KxString magnitudeText(double value, bool manual, int precision);
    static KxString angleText(double degrees, bool inDegrees);

    // Where phasor j's tip lands for a centre and radius (no drawing), and
    // whether it is drawn at all.
    bool tipOf(int index, const CPoint& centre, double radius, CPoint& tip) const;

    // ---- overrides ----------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    bool canContain(KxComponent* component) override;
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;

    // ---- fields, in the documented order --------------------------------------------------
    double magnitudeScale; // multiplier of the magnitudes in the table
    double magnitudes[iMaxSize];
    double phases[iMaxSize]; // degrees
    KxString traceLabels[iMaxSize];
    bool degreesEnabled;
    bool numbersEnabled; // the phasor index is drawn near each tip
    double range;        // the magnitude at the full radius
    unsigned long colors[iMaxSize];
    bool manualPrecisionEnabled;
    int manualPrecision;
    CRect plotRect; // the drawing area, set by doLayout

private:
    static int slot(int index);
    void drawPhasor(KxGraphics& g, int index, const CPoint& centre, double radius) const;
};
