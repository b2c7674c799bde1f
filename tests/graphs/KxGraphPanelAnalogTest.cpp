/*
 * Exercises the analog graph panel together with its meter, the curve and graph containers and the
 * properties dialog. Most tests build curves with ramp, whose sample i has the value i, so
 * expected readings and ranges follow by plain arithmetic. Message boxes and dialogs are answered
 * by a function driver that takes effect while a CModalDriverScope is alive, so no user is needed.
 * Curves that a container accepts are left to it, while a curve that was refused or merely asked
 * about stays with the test.
 */
#include "graphs/KxGraphPanelAnalog.h"

#include "controls/KxLabel.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphs/KxCurve.h"
#include "graphs/KxCurveClient.h"
#include "graphs/KxDefaultMeter.h"
#include "graphs/KxGraphClient.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Makes a heap curve that is fed from its own source record: n samples at x0 + i * dx with value
// i. For example, ramp("a", 11, 0, 0.1) runs from 0 at x = 0 to 10 at x = 1. The caller owns the
// result until a graph takes it.
KxCurve* ramp(const char* name, int n, double x0, double dx, bool analog = true)
{
    auto* curve = new KxCurve;
    curve->setName(name);
    KxRecord& record = *curve->sourceRecord;
    record.create(1, 0, 1024);
    for (int i = 0; i < n; ++i) {
        // Domain and trace value are both set before commit, so each pass completes one sample.
        record.setDomainValue(x0 + i * dx);
        record.setTraceValue(0, double(i));
        record.commit();
    }
    record.setTraceName(0, name);
    record.selectTrace(0);
    curve->setProducer(&record);
    curve->setAnalogState(analog);
    return curve;
}

// The cast is unchecked, so i must be the index of a KxLabel child. In the default meter, 0 and 1
// hold the readings at the two markers and 2 holds their difference.
std::string text(KxContainer* meter, int i)
{
    return static_cast<KxLabel*>(meter->getComponent(i))->getText().GetString();
}

} // namespace

TEST(KxGraphPanelAnalog, SingleCurveGraphKeepsOnlyTheNewCurveAndRefusesDigitalOnes)
{
    KxGraphPanelAnalog graph(false, false);
    graph.create();
    KxCurve* first = ramp("a", 10, 0, 1);
    ASSERT_TRUE(graph.addCurve(first));
    KxCurve* second = ramp("b", 10, 0, 1);
    // A full single-curve graph still accepts this call: the new curve takes the place of the old
    // one, so the count stays at 1.
    ASSERT_TRUE(graph.addCurve(second));
    EXPECT_EQ(graph.getCurveCount(), 1);
    EXPECT_EQ(graph.getCurve(0), second);
    // canContain only asks and takes nothing over, which is why the digital curve is deleted here.
    KxCurve* digital = ramp("d", 10, 0, 1, false);
    EXPECT_FALSE(graph.canContain(digital));
    delete digital;
}

TEST(KxGraphPanelAnalog, PastingIntoASingleCurveGraphAsksFirst)
{
    KxGraphPanelAnalog graph(false, false);
    graph.create();
    graph.addCurve(ramp("a", 10, 0, 1));
    KxCurve* pasted = ramp("b", 10, 0, 1);
    int asked = 0;
    CFunctionModalDriver driver;
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        ++asked;
        EXPECT_EQ(request.text, "Replace existing curve?");
        EXPECT_EQ(request.caption, "Analog Graph");
        // Answering No must leave the graph as it was. The null result then means the pasted curve
        // was not taken, so the test deletes it at the end.
        return int(IDNO);
    };
    {
        CModalDriverScope scope(driver);
        EXPECT_EQ(graph.componentPasting(pasted), nullptr);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(graph.getCurveCount(), 1);
    delete pasted;
}

TEST(KxGraphPanelAnalog, ManualRangeKeepsYAndAutoRangeWidensToTheData)
{
    KxGraphPanelAnalog graph(true, false);
    graph.create();
    graph.setManualRangeY(true);
    graph.setYRange(-5, 5);
    graph.addCurve(ramp("a", 11, 0, 1)); // values 0 ... 10
    graph.resetZoomX();
    double lo = 0, hi = 0;
    graph.getYRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, -5);
    EXPECT_DOUBLE_EQ(hi, 5);
    // With a manual Y range there is nothing to reset, and the call reports that by returning
    // false.
    EXPECT_FALSE(graph.resetZoomY());

    graph.setManualRangeY(false);
    graph.setAutoRangeCtrl(true);
    EXPECT_FALSE(graph.resetZoomY()); // NaN extents: nothing
    // The extents are a least range, not a fixed one. The lower end comes from the extents, as -1
    // lies below the data's 0, and the upper end from the data, as 10 lies above 4.
    graph.setAutoRangeExtents(-1, 4);
    EXPECT_TRUE(graph.resetZoomY());
    graph.getYRange(lo, hi);
    // -1 ... 10, on the grid.
    EXPECT_LE(lo, -1);
    // Rounding outwards to the grid may add less than 2 units at either end, hence the limits -3
    // and 12.
    EXPECT_GT(lo, -3);
    EXPECT_GE(hi, 10);
    EXPECT_LT(hi, 12);
}

TEST(KxGraphPanelAnalog, CopyHasExactlyOneMeter)
{
    KxGraphPanelAnalog graph(true, true);
    graph.create();
    ASSERT_NE(graph.getMeter(), nullptr);
    std::unique_ptr<KxGraphPanelAnalog> twin(static_cast<KxGraphPanelAnalog*>(graph.clone()));
    int meters = 0;
    // Counts the children rather than trusting getMeter, because a copy that cloned the meter and
    // also created its own would hold two.
    for (int i = 0; i < twin->getComponentCount(); ++i)
        meters += dynamic_cast<KxGraphMeter*>(twin->getComponent(i)) != nullptr;
    EXPECT_EQ(meters, 1);
    ASSERT_NE(twin->getMeter(), nullptr);
    // The copy must point to its own child. Sharing the source's meter would leave a dangling
    // pointer once the source is destroyed.
    EXPECT_NE(twin->getMeter(), graph.getMeter());
    EXPECT_TRUE(twin->isChild(twin->getMeter()));
}

TEST(KxGraphPanelAnalog, CurveMovedToAnotherGraphNoLongerNotifiesTheFirst)
{
    // On the heap so that it can be destroyed while the curve lives on in the second graph.
    auto* from = new KxGraphPanelAnalog(true, false);
    from->create();
    KxGraphPanelAnalog to(true, false);
    to.create();
    KxCurve* curve = ramp("a", 10, 0, 1);
    from->addCurve(curve);
    // remove hands the curve back undeleted and must also drop the graph from its listeners, which
    // has to be checked while the graph still exists.
    from->remove(curve);
    EXPECT_FALSE(curve->getListeners().contains(from));
    delete from;
    to.addCurve(curve);
    curve->setLineColor(0x123456, true); // fires to its listeners: must not reach the deleted graph
    EXPECT_EQ(to.getCurveCount(), 1);
}

TEST(KxDefaultMeter, ReadsTheCheckedCurveAtBothMarkers)
{
    KxGraphPanelAnalog graph(true, true);
    graph.create();
    KxCurve* a = ramp("a", 11, 0, 0.1);
    KxCurve* b = ramp("b", 11, 0, 0.1);
    graph.addCurve(a);
    graph.addCurve(b);
    // Both curves have identical samples, so only the unit reveals which one was read: finding
    // "kV" proves it was the checked curve b.
    b->setUnits("kV");
    KxDefaultMeter* meter = dynamic_cast<KxDefaultMeter*>(graph.getMeter());
    ASSERT_NE(meter, nullptr);
    KxVector<KxCurve> curves;
    graph.getCurveList(curves);
    a->setChecked(false);
    b->setChecked(true);
    meter->processData(curves, 0.2, 0.25); // sample 2 and half-way to 3
    EXPECT_EQ(text(meter, 0).substr(0, 1), "2");
    EXPECT_NE(text(meter, 1).find("2.5"), std::string::npos);
    EXPECT_NE(text(meter, 1).find("kV"), std::string::npos);
    EXPECT_EQ(static_cast<KxLabel*>(meter->getComponent(0))->getImageIndex(), int(KxLabel::CROSSING));
    // The data ends at x = 10 * 0.1 = 1, so there is no reading at 5. The difference needs both
    // readings and is therefore blank too.
    meter->processData(curves, 0.2, 5.0); // O beyond the data
    EXPECT_EQ(text(meter, 1), " ---");
    EXPECT_EQ(text(meter, 2), " ---");
    graph.enableManualPrecision(true);
    graph.setManualPrecision(2);
    // The markers now sit on samples 2 and 3, so the difference is 1, written with two decimals as
    // "1.00".
    meter->processData(curves, 0.2, 0.3);
    EXPECT_NE(text(meter, 2).find("1.00"), std::string::npos) << text(meter, 2);
    // Nothing checked: empty texts.
    b->setChecked(false);
    meter->processData(curves, 0.2, 0.3);
    EXPECT_EQ(text(meter, 0), "");
    const int g = KxCanvas::getDotsPerGrid();
    EXPECT_EQ(meter->getMinimumSize(), CSize(g, 3 * g));
}

TEST(KxCurveClient, ActiveCurveIsCheckedAtTheTopAndLimitsHold)
{
    KxCurveClient client;
    client.create();
    auto* a = new KxCurve;
    EXPECT_TRUE(client.canContain(a));
    client.add(a);
    auto* b = new KxCurve;
    EXPECT_FALSE(client.canContain(b));
    // 0 and 33 are out of range and are ignored rather than clamped, so the maximum remains 1.
    client.setMaximumCurves(0);
    client.setMaximumCurves(33);
    EXPECT_EQ(client.getMaximumCurves(), 1);
    client.setMaximumCurves(3);
    // A minimum above the maximum of 3 is ignored as well and stays 0.
    client.setMinimumCurves(4);
    EXPECT_EQ(client.getMinimumCurves(), 0);
    auto* c = new KxCurve;
    // The earlier refusal left b with the test, so it can be added now that the limit is 3.
    client.add(b);
    client.add(c);
    // The curve added last becomes active, which means index 0 and the only check mark. Activating
    // another curve moves both.
    EXPECT_EQ(client.getActiveCurve(), c);
    EXPECT_EQ(client.getComponent(0), c);
    EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(a->isChecked() || b->isChecked());
    client.setActiveCurve(a);
    EXPECT_EQ(client.getComponent(0), a);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(c->isChecked());
}

TEST(KxGraphClient, TakesOnlyGraphPanelsUpToItsLimit)
{
    KxGraphClient client;
    client.create();
    EXPECT_EQ(client.getMaximumItems(), 12);
    KxCurve curve;
    EXPECT_FALSE(client.canContain(&curve));
    for (int i = 0; i < 12; ++i) {
        auto* graph = new KxGraphPanelAnalog;
        ASSERT_TRUE(client.canContain(graph));
        client.add(graph);
    }
    // Only asked about and never added, so it can live on the stack.
    KxGraphPanelAnalog extra;
    EXPECT_FALSE(client.canContain(&extra));
}

TEST(KxGraphPanelAnalog, PropertiesDialogAppliesChangedFieldsAndRefusesBadNumbers)
{
    KxGraphPanelAnalog graph(true, false);
    graph.create();
    graph.setYRange(-1.0 / 3.0, 2.0); // shown rounded; must survive OK untouched
    // Read back from the graph, so that the final comparison is with the values it really held
    // before the dialog.
    double yMin = 0, yMax = 0;
    graph.getYRange(yMin, yMax);
    int messages = 0;
    // One handler serves both properties calls: the first round enters a bad number and cancels,
    // the second makes valid changes.
    int round = 0;
    CFunctionModalDriver driver;
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        ++messages;
        EXPECT_NE(request.text.find("Ymax"), std::string::npos) << request.text;
        return int(IDOK);
    };
    driver.onDialog = [&](CDialog& dialog) {
        EXPECT_STREQ(dialog.GetWindowText(), "Analog Graph Properties");
        EXPECT_EQ(dialog.GetTemplateName(), CString("KXGRAPHPANELANALOG"));
        if (round++ == 0) {
            dialog.SetDlgItemText(1005, "1,5e"); // refused, names the field
            dialog.PressButton(IDOK);
            // The refused OK leaves the dialog open, so it still has to be cancelled. That makes
            // properties return false.
            dialog.PressButton(IDCANCEL);
            return;
        }
        dialog.SetDlgItemText(1003, "kV");
        dialog.CheckDlgButton(1007, BST_CHECKED);
        dialog.CheckDlgButton(3013, BST_CHECKED);
        dialog.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    EXPECT_FALSE(graph.properties(nullptr));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(graph.getYLabel(), KxString("y"));
    EXPECT_TRUE(graph.properties(nullptr));
    EXPECT_EQ(graph.getYLabel(), KxString("kV"));
    EXPECT_TRUE(graph.isManualRangeY());
    EXPECT_TRUE(graph.isCrossHairEnabled());
    double lo = 0, hi = 0;
    graph.getYRange(lo, hi);
    // Compared exactly on purpose. The field shows -1/3 rounded, so reading its text back would
    // alter the value; only fields that were changed may be applied.
    EXPECT_EQ(lo, yMin);
    EXPECT_EQ(hi, yMax);
}

namespace {

// A parent that keeps the commands and actions that reach it.
class CommandSink : public KxContainer
{
public:
    bool onCommand(KxEvent& e) override
    {
        // The three lists grow together, so the same index in each describes one command. The
        // action is copied as a string and outlives the event.
        codes.push_back(int(e.code));
        sources.push_back(e.source);
        actions.push_back(e.action.c_str());
        return true;
    }
    std::vector<int> codes;
    std::vector<CObject*> sources;
    std::vector<std::string> actions;
};

} // namespace

TEST(KxCurveClient, CurveActionsBecomeCommandsForTheParent)
{
    CommandSink parent;
    auto* client = new KxCurveClient;
    client->create();
    client->setMaximumCurves(3);
    parent.add(client);
    auto* bottom = new KxCurve;
    client->add(bottom);
    auto* top = new KxCurve;
    client->add(top);
    ASSERT_EQ(client->getComponent(0), top);
    // Drops whatever arrived during the set-up, so the checks below see only the actions they
    // trigger.
    parent.codes.clear();
    parent.actions.clear();
    parent.sources.clear();

    bottom->actionEvent("activate");
    EXPECT_EQ(client->getComponent(0), bottom);
    EXPECT_EQ(client->getActiveCurve(), bottom);
    ASSERT_FALSE(parent.actions.empty());
    EXPECT_EQ(parent.actions.back(), "component_activated");

    // By now this curve is second in the list. The command must name the curve itself as its
    // source, not the client that passes it on.
    top->actionEvent("CLIP.ALL");
    ASSERT_FALSE(parent.codes.empty());
    EXPECT_EQ(parent.codes.back(), KxCurveClient::CLIP_ALL_COMMAND);
    EXPECT_EQ(parent.sources.back(), top);
    EXPECT_EQ(parent.actions.back(), "CLIP.ALL");
    bottom->actionEvent("CLIP.RANGE");
    EXPECT_EQ(parent.codes.back(), KxCurveClient::CLIP_RANGE_COMMAND);
    EXPECT_EQ(client->getActiveCurve(), bottom);
}

// The legend column on the left: entries never overlap one another, leave
// 3g before the plot for the Y axis labels, and when too many curves share a
// low graph only those that fit are listed, the active curve among them.
TEST(KxGraphPanelAnalog, LeftLegendEntriesStayApartAndClearOfTheAxisLabels)
{
    const int g = KxCanvas::getDotsPerGrid();
    for (const int curves : {1, 4, 12, 32}) {
        SCOPED_TRACE(curves);
        KxCanvas canvas;
        auto* graph = new KxGraphPanelAnalog(true, true);
        graph->create();
        graph->setMaximumCurves(32);
        canvas.add(graph);
        // Too low for all 32 entries, which forces the legend to choose.
        graph->setBounds(CRect(0, 0, 1000, 190));
        for (int i = 0; i < curves; ++i)
            graph->addCurve(ramp("c", 10, 0, 1));
        KxCurve* active = graph->getCurve(curves - 1);
        graph->setActiveCurve(active);
        graph->layoutAll();
        const CRect plot = graph->getPlotRectangle();
        std::vector<CRect> shown;
        // getCurve returns null past the last curve, which ends the loop.
        for (int i = 0; KxCurve* curve = graph->getCurve(i); ++i)
            if (curve->isVisible())
                shown.push_back(curve->getBounds());
        EXPECT_TRUE(active->isVisible());
        // A single curve must be listed; with 4, 12 or 32 curves at least four must be.
        EXPECT_GE(int(shown.size()), std::min(curves, 4));
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_LE(shown[i].right, plot.left - 3 * g);
            EXPECT_GE(shown[i].Height(), 3 * g / 4 + 2);
            EXPECT_GE(shown[i].top, plot.top);
            EXPECT_LE(shown[i].bottom, plot.bottom);
            for (size_t j = i + 1; j < shown.size(); ++j) {
                CRect both;
                // IntersectRect is false for rectangles that merely touch, so entries may share an
                // edge but no area.
                EXPECT_FALSE(both.IntersectRect(&shown[i], &shown[j])) << i << " and " << j;
            }
        }
        // The focus is shared by all components, so it is cleared before the canvas goes out of
        // scope and its graph with it.
        KxComponent::setFocus(nullptr);
    }
}
