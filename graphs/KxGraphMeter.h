#pragma once
#include "foundation/KxVector.h"
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

class KxCurve;

// A small panel inside an analog graph that reads the graph's curves at the
// two measurement markers. The base reads nothing; hosts derive their own
// meters and hand them to the graph, which stores them by class name.
class WAVEMILL_EXPORT KxGraphMeter : public KxPanel
{
    DECLARE_SERIAL(KxGraphMeter)
public:
    KxGraphMeter();
    ~KxGraphMeter() override;

    virtual void processData(KxVector<KxCurve>& curves, double markerX, double markerO);
};
