#pragma once
#include "foundation/KxVector.h"
#include "framework/KxPanel.h"
#include "graphs/KxCurve.h"
#include "platform/core/WavemillExport.h"

// A column of curve legend entries with exactly one active curve, shown
// checked at the top. It limits how many curves it takes, gives each new one
// its legend look and turns the curves' clipboard actions into commands
// (805 all data, 810 the visible range) for the application above it.
class WAVEMILL_EXPORT KxCurveClient : public KxPanel, public KxCurveHost
{
    DECLARE_SERIAL(KxCurveClient)
public:
    KxCurveClient();
    ~KxCurveClient() override;

    static constexpr int CLIP_ALL_COMMAND = 805;
    static constexpr int CLIP_RANGE_COMMAND = 810;

    bool isAtMaximum() const { return getComponentCount() >= maximumCurves; }
    bool isAtMinimum() const { return minimumCurves >= getComponentCount(); }
    int getMaximumCurves() const { return maximumCurves; }
    void setMaximumCurves(int n);
    int getMinimumCurves() const { return minimumCurves; }
    void setMinimumCurves(int n);
    void setAutoColoring(bool on) { autoColoring = on; }
    bool isAutoColoring() const override { return autoColoring; }
    void setShowIcons(bool on) { showIcons = on; }
    bool isShowingIcons() const { return showIcons; }
    void setShowBorders(bool on) { showBorders = on; }
    bool isShowingBorders() const { return showBorders; }
    void getCurveList(KxVector<KxCurve>& list) const;
    KxCurve* getActiveCurve() const;
    void setActiveCurve(KxCurve* curve);
    int getActiveIndex() const { return activeIndex; }

    void create() override;
    void doLayout() override;
    CSize getPreferredSize() override;
    CSize getMinimumSize() override;
    bool canContain(KxComponent* c) override;
    void componentAdded(KxComponent* c) override;
    void componentRemoved(KxComponent* c) override;
    bool onCommand(KxEvent& e) override;
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    // ---- fields, in the documented order ------------------------------------------
    int activeIndex;
    int maximumCurves;
    int minimumCurves;
    bool autoColoring;
    bool showIcons;
    bool showBorders;
};
