#pragma once
// A graph for the example programs: a graph panel with three phase voltages
// above a time axis and the marker read-outs. The user zooms the graph (keys
// + - P N X Y R, a dragged box, the popup menu), pans with the axis's scroll
// bar or the mouse wheel over the axis, and measures with the markers 'X' and
// 'O' (drag their symbols on the axis; M shows or hides them, L locks them).
#include "framework/KxContainer.h"
#include "graphs/KxGraphAxis.h"

class KxGraphPanel;
class KxRecord;

class ExampleGraphFrame : public KxContainer, public KxGraphAxisOwner
{
    DECLARE_SERIAL(ExampleGraphFrame)
public:
    ExampleGraphFrame();
    ~ExampleGraphFrame() override;

    KxGraphPanel* getGraph() const;
    KxGraphAxis* getAxis() const;
    // Hands the frame three phase waveforms of the given length.
    void fillWithPhases(int samples, double sampleRateHz);

    // Makes the graph, the axis and the read-outs.
    void create() override;
    void doLayout() override;
    bool onCommand(KxEvent& e) override;
    bool processKeyEvent(KxEvent& e) override;

    // KxGraphAxisOwner
    void syncronizeMarkers() override;
    void updateMarkerLabels() override;
    void drawVertHair(double x) override;
    bool isManualPrecision() const override { return false; }
    int getManualPrecision() const override { return 0; }

private:
    void build();
    // The graph's X range becomes the axis's, the scroll bar follows.
    void graphToAxis();
    // The axis's range (after panning) goes into the graph.
    void axisToGraph();
    void toggleMarkers();

    KxRecord* record = nullptr; // the phases, owned
};

// Adds the graph (about 650 x 400 logical units) to target at (x, y); target owns it.
ExampleGraphFrame* addGraphShowcase(KxContainer* target, int x, int y);
