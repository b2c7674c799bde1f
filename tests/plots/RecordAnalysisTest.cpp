// The analysis views on a real record: a phase-A-to-ground fault on a 220 kV
// line, recorded at 3200 samples per second (64 per 50 Hz cycle).
#include "framework/KxApp.h"
#include "graphs/KxCurve.h"
#include "plots/KxFreqGraph.h"
#include "plots/KxHarmonicFrame.h"
#include "plots/KxPhasorFrame.h"
#include "plots/KxPhasorPanel.h"
#include "records/KxComtradeReader.h"
#include "records/KxFftTransform.h"
#include "records/KxRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Line 214's phase currents (channels 33 to 35) and its measured residual
// current (channel 36).
constexpr int kPhaseA = 32;
constexpr int kResidual = 35;
constexpr int kPerCycle = 64;

std::string recordPath()
{
    const char* dir = std::getenv("WAVEMILL_SHARED_DATA_DIR");
    return std::string(dir && *dir ? dir : WAVEMILL_SHARED_DATA_DIR) + "/comtrade/comtradeofpython/xtz.cfg";
}

class FaultRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(recordPath()))
            GTEST_SKIP() << "no record at " << recordPath();
        KxComtradeReader reader;
        ASSERT_TRUE(reader.read(recordPath().c_str(), record));
        const auto& analogs = reader.getConfig().analogs;
        ASSERT_GT(int(analogs.size()), kResidual);
        ASSERT_EQ(KxString("A"), analogs[kPhaseA].phase);
        ASSERT_EQ(KxString("C"), analogs[kPhaseA + 2].phase);
        ASSERT_EQ(KxString("N"), analogs[kResidual].phase);
        inception = findInception();
        ASSERT_GT(inception, 2 * kPerCycle);
    }

    // The first sample of phase A beyond four times its largest value over
    // the first ten cycles.
    int findInception()
    {
        record.selectTrace(kPhaseA);
        double peak = 0.0;
        for (int i = 0; i < 10 * kPerCycle; ++i)
            peak = std::max(peak, std::fabs(record.getValueAt(i)));
        for (int i = 10 * kPerCycle; i < record.getSampleCount(); ++i)
            if (std::fabs(record.getValueAt(i)) > 4.0 * peak)
                return i;
        return -1;
    }

    // The time marker that makes the window start at sample first.
    double windowStart(int first) const { return record.getXData()[first + 1]; }

    std::unique_ptr<KxPhasorFrame> phasorFrame(int first)
    {
        auto frame = std::make_unique<KxPhasorFrame>(3);
        frame->create();
        for (int p = 0; p < 3; ++p) {
            auto* curve = new KxCurve;
            record.selectTrace(kPhaseA + p);
            curve->setProducer(&record);
            EXPECT_TRUE(frame->addCurve(curve));
        }
        frame->toggleMarkers();
        frame->setMarkerOPosition(windowStart(first));
        frame->setMarkerXPosition(windowStart(first + kPerCycle));
        KxApp::executeTasks();
        return frame;
    }

    // The measured residual current's fundamental over the same window.
    double residual(int first)
    {
        KxCurve curve;
        record.selectTrace(kResidual);
        curve.setProducer(&record);
        KxVector<KxCurve> curves;
        curves.addElement(&curve);
        KxVector<KxRecord> spectra;
        KxFftTransform fft;
        fft.transform(curves, spectra, windowStart(first), windowStart(first + kPerCycle), true, false);
        spectra[0]->selectTrace(0);
        const double value = spectra[0]->getValueAt(1);
        delete spectra[0];
        return value;
    }

    KxRecord record;
    int inception = -1;
};

} // namespace

TEST_F(FaultRecord, ZeroSequenceCurrentIsALargeFractionOfThePhaseACurrent)
{
    // The cycle before the fault: a balanced load.
    const int before = inception - kPerCycle - 8;
    auto healthy = phasorFrame(before);
    const double loadA = healthy->getPhasorGraph(0)->getMagnitude(0);
    const double loadZero = healthy->getPhasorGraph(3)->getMagnitude(0);
    EXPECT_LT(loadZero, 0.05 * loadA);

    // The first full cycle after the fault starts.
    auto fault = phasorFrame(inception);
    const KxPhasorPanel* phase = fault->getPhasorGraph(0);
    const double ia = phase->getMagnitude(0), ib = phase->getMagnitude(1), ic = phase->getMagnitude(2);
    const double i1 = fault->getPhasorGraph(1)->getMagnitude(0);
    const double i2 = fault->getPhasorGraph(2)->getMagnitude(0);
    const double i0 = fault->getPhasorGraph(3)->getMagnitude(0);
    std::printf("fault at %.5f s (sample %d); Ia %.1f, Ib %.1f, Ic %.1f; I1 %.1f, I2 %.1f, I0 %.1f (I0/Ia %.3f); "
                "measured 3I0 %.1f; before the fault Ia %.1f, I0 %.2f\n",
                record.getXData()[inception], inception, ia, ib, ic, i1, i2, i0, i0 / ia, residual(inception), loadA,
                loadZero);
    EXPECT_GT(ia, 20.0 * loadA) << "phase A carries the fault";
    EXPECT_LT(ib, 0.1 * ia);
    EXPECT_LT(ic, 0.1 * ia);
    EXPECT_GT(i0 / ia, 0.25) << "a single-phase-to-ground fault drives a third of its current as zero sequence";
    EXPECT_LE(i0 / ia, 1.0 / 3.0 + 0.05);
    // One phase to ground: the three sequence currents are about equal, and
    // three times the zero-sequence current is what the residual channel saw.
    EXPECT_NEAR(1.0, i1 / i0, 0.2);
    EXPECT_NEAR(1.0, i2 / i0, 0.2);
    EXPECT_NEAR(1.0, 3.0 * i0 / residual(inception), 0.05);
    EXPECT_NEAR(50.0, fault->getBaseFrequency(), 0.05) << "64 samples of a 50 Hz record";
    EXPECT_DOUBLE_EQ(phase->getRange(), ia) << "the full radius is the fault current";
}

TEST_F(FaultRecord, HarmonicViewOfTheFaultCycle)
{
    auto frame = std::make_unique<KxHarmonicFrame>(3);
    frame->create();
    for (int p = 0; p < 3; ++p) {
        auto* curve = new KxCurve;
        record.selectTrace(kPhaseA + p);
        curve->setProducer(&record);
        ASSERT_TRUE(frame->addCurve(curve));
    }
    frame->setMarkerOPosition(windowStart(inception));
    frame->setMarkerXPosition(windowStart(inception + kPerCycle));
    KxApp::executeTasks();
    KxFreqGraph* graph = frame->getFrequencyGraph();
    ASSERT_EQ(3, graph->getRecords().size());
    KxRecord* a = graph->getRecords()[0];
    a->selectTrace(0);
    const double fundamental = a->getValueAt(1), mean = a->getValueAt(0);
    std::printf("fault cycle, phase A: harmonic 1 %.1f, mean %.1f, harmonic 2 %.1f, 3 %.1f; THD A %.1f %%, B %.1f %%, "
                "C %.1f %%\n",
                fundamental, mean, a->getValueAt(2), a->getValueAt(3), 100 * frame->getThd(0), 100 * frame->getThd(1),
                100 * frame->getThd(2));
    // The same fundamental as the phasor view, and a modest distortion.
    auto phasors = phasorFrame(inception);
    EXPECT_NEAR(phasors->getPhasorGraph(0)->getMagnitude(0), fundamental, 1e-6 * fundamental);
    EXPECT_GT(frame->getThd(0), 0.0);
    EXPECT_LT(frame->getThd(0), 0.5);
}
