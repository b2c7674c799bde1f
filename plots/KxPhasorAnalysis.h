#pragma once
#include "foundation/KxVector.h"
#include "platform/core/WavemillExport.h"

class KxCurve;
class KxDataTransformExt;
class KxPhasorPanel;
class KxRecord;

// The work the analysis frames share between the markers and their views:
// which windows can be analysed, running the transform over the curves, and
// filling phasor panels from the analysis records.
class WAVEMILL_EXPORT KxPhasorAnalysis
{
public:
    // Fewer samples than this between the markers give no analysis: a
    // shorter window has no fundamental and sequence components to speak of.
    static constexpr int MINIMUM_WINDOW = 4;
    static const char* const PANEL_TITLES[4];
    static const char PANEL_SIGNS[4];

    // The number of samples of curve's record that the transform takes for
    // the window a ... b (either order); 0 without data or without a window.
    static int windowSampleCount(const KxCurve* curve, double a, double b);
    // Every curve present and given at least MINIMUM_WINDOW samples.
    static bool canAnalyse(const KxVector<KxCurve>& curves, double a, double b);
    // Deletes every record and empties the list.
    static void deleteRecords(KxVector<KxRecord>& records);
    // The per-curve analysis of the window a ... b into records (emptied
    // first). False, with records left empty, when there is no transform, the
    // window is empty or too short for a curve, or the transform fails.
    static bool analyse(KxDataTransformExt* transform, KxVector<KxCurve>& curves, KxVector<KxRecord>& records,
                        double a, double b, bool normX, bool normY);
    // Panel i shows sample i of each record k, in curve k's colour, labelled by
    // a letter ('A', 'B', ...) and the panel's sign character; every panel
    // gets the largest magnitude shown in any panel as its full radius (1
    // when none is above 0). Missing records and samples show as blanks.
    static void fillPanels(const KxVector<KxPhasorPanel>& panels, KxVector<KxRecord>& records,
                           const KxVector<KxCurve>& curves);
};
