#pragma once
#include "graphs/KxGraphMeter.h"
#include "platform/core/WavemillExport.h"

// Three read-outs for the active (checked) curve: its value at marker X, its
// value at marker O and their difference, each with the curve's units.
class WAVEMILL_EXPORT KxDefaultMeter : public KxGraphMeter
{
    DECLARE_SERIAL(KxDefaultMeter)
public:
    KxDefaultMeter();
    ~KxDefaultMeter() override;

    void create() override;
    CSize getMinimumSize() override;
    void processData(KxVector<KxCurve>& curves, double markerX, double markerO) override;
};
