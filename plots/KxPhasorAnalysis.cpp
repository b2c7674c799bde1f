/*
 * Cuts the window between two markers out of a set of curves, has a transform turn it into
 * records, and spreads those records over phasor panels. A caller runs analyse first, which
 * empties the record list, checks the window against every curve and hands the work on. Then
 * fillPanels reads the list back by position, record k belonging to curve k and sample i to panel
 * i. Nothing is kept here between calls: the list belongs to the caller, and a failed analysis
 * leaves it empty, which fillPanels shows as blanks.
 */
#include "plots/KxPhasorAnalysis.h"

#include "foundation/KxDouble.h"
#include "foundation/KxException.h"
#include "graphs/KxCurve.h"
#include "plots/KxPhasorPanel.h"
#include "records/KxDataTransformExt.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>
#include <new>

const char* const KxPhasorAnalysis::PANEL_TITLES[4] = {"Phase", "PosSeq", "NegSeq", "ZeroSeq"};
const char KxPhasorAnalysis::PANEL_SIGNS[4] = {' ', '+', '-', '0'};

int KxPhasorAnalysis::windowSampleCount(const KxCurve* curve, double a, double b)
{
    if (!curve || !std::isfinite(a) || !std::isfinite(b))
        return 0;
    KxRecordProducer* record = curve->getRecord();
    if (!record || record->getSampleCount() <= 0 || !record->getXData() || !record->getYData())
        return 0;
    const int first = record->findIndex(std::min(a, b));
    const int last = record->findIndex(std::max(a, b));
    // A difference of indices, not a count with both ends: indices 10 and 14 give 4, which just
    // meets MINIMUM_WINDOW.
    return first < 0 || last < 0 ? 0 : last - first;
}

bool KxPhasorAnalysis::canAnalyse(const KxVector<KxCurve>& curves, double a, double b)
{
    if (curves.isEmpty())
        return false;
    // One curve that is null, without data or too short rules out the whole set, as a missing
    // curve counts 0 samples.
    for (const KxCurve* curve : curves)
        if (windowSampleCount(curve, a, b) < MINIMUM_WINDOW)
            return false;
    return true;
}

void KxPhasorAnalysis::deleteRecords(KxVector<KxRecord>& records)
{
    for (KxRecord* record : records)
        delete record;
    records.removeAll();
}

bool KxPhasorAnalysis::analyse(KxDataTransformExt* transform, KxVector<KxCurve>& curves, KxVector<KxRecord>& records,
                               double a, double b, bool normX, bool normY)
{
    deleteRecords(records);
    // A NaN bound passes the a != b test, because NaN differs from everything; canAnalyse stops
    // it, since its sample count is 0.
    if (!transform || !(a != b) || !canAnalyse(curves, a, b))
        return false;
    bool done = false;
    try {
        done = transform->transform(curves, records, std::min(a, b), std::max(a, b), normX, normY);
    } catch (KxException* e) {
        // A host's transform that gives up leaves the views blank, not the
        // idle loop with an error in the middle of a drag.
        e->Delete();
        done = false;
    } catch (const std::bad_alloc&) {
        done = false;
    }
    // The transform may have added some records before it gave up, and these must not pass for a
    // result.
    if (!done)
        deleteRecords(records);
    return done;
}

namespace {

struct Reading
{
    double magnitude = KxDouble::NaN;
    double phase = KxDouble::NaN;
    bool present = false; // both traces hold the sample
};

// Sample i of a two-trace analysis record, in physical values.
Reading readSample(KxRecord* record, int i)
{
    Reading reading;
    if (!record || record->getTraceCount() != 2)
        return reading;
    // Data, scale and offset are read while their own trace is selected, so the order of these
    // lines matters. Trace 0 holds magnitudes and trace 1 phases; the selection ends on trace 0 on
    // either way out below.
    record->selectTrace(0);
    const double* magnitudes = record->getYData();
    const double scale0 = record->getTraceScale(), offset0 = record->getTraceOffset();
    record->selectTrace(1);
    const double* phases = record->getYData();
    const double scale1 = record->getTraceScale(), offset1 = record->getTraceOffset();
    record->selectTrace(0);
    if (!magnitudes || !phases)
        return reading;
    reading.present = true;
    // A record shorter than the panel's sample has nothing to show there.
    if (i < record->getSampleCount()) {
        // Stored values become physical ones here: scale 0.5 and offset 1 turn a stored 4 into 3.
        reading.magnitude = scale0 * magnitudes[i] + offset0;
        reading.phase = scale1 * phases[i] + offset1;
    }
    return reading;
}

} // namespace

void KxPhasorAnalysis::fillPanels(const KxVector<KxPhasorPanel>& panels, KxVector<KxRecord>& records,
                                  const KxVector<KxCurve>& curves)
{
    const int shown = std::min(records.size(), KxPhasorPanel::iMaxSize);
    double largest = 0.0;
    for (int i = 0; i < panels.size(); ++i) {
        KxPhasorPanel* panel = panels[i];
        if (!panel)
            continue;
        panel->setTitle(i < 4 ? PANEL_TITLES[i] : "");
        const char sign = i < 4 ? PANEL_SIGNS[i] : ' ';
        // Letters count the traces shown, not the slots: when slot 0 is blank, slot 1 gets 'A'.
        char letter = 'A';
        for (int k = 0; k < KxPhasorPanel::iMaxSize; ++k) {
            KxCurve* curve = k < shown && k < curves.size() ? curves[k] : nullptr;
            const Reading reading = curve ? readSample(records[k], i) : Reading();
            if (!reading.present) {
                panel->setMagnitude(KxDouble::NaN, k);
                panel->setPhase(KxDouble::NaN, k);
                panel->setTraceLabel(" ", k);
                continue;
            }
            panel->setMagnitude(reading.magnitude, k);
            panel->setPhase(reading.phase, k);
            panel->setColor(curve->getLineColor(), k);
            const char label[3] = {letter, sign, '\0'};
            panel->setTraceLabel(label, k);
            ++letter;
            if (std::isfinite(reading.magnitude))
                largest = std::max(largest, std::fabs(reading.magnitude));
        }
    }
    // One scale for all panels, so that sequence arrows compare with the
    // phase arrows they come from.
    for (KxPhasorPanel* panel : panels) {
        if (!panel)
            continue;
        // This needs a second pass, since the largest magnitude is known only after the last panel
        // is read. The labels come last because they copy the values set above.
        panel->setRange(largest > 0.0 ? largest : 1.0);
        panel->updatePhasorLabels();
    }
}
