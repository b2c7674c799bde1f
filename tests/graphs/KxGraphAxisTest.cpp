/*
 * Drives the axis component as a bare object, inside an AxisFrame that records read-outs, hair
 * lines and syncs, and in a view with synthetic mouse events and scripted dialogs. The range fixes
 * the grid and the precision, and these in turn fix the tick labels and the decimals of the
 * read-outs. Marker positions are held against the data bounds, the visible range and, in lock
 * step, the stored distance between X and O. The archive, copy and properties cases check that
 * this state survives being stored, duplicated or edited.
 */
#include "graphs/KxGraphAxis.h"

#include "GraphTestSupport.h"
#include "controls/KxScrollbar.h"
#include "framework/KxEvent.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using graphs_test::AxisFrame;
using graphs_test::UtcScope;
using wavemill::test::EventSynth;

namespace {

// Takes the scale once, so that the tick plan and the precision and limits of all labels come from
// the same state. Ticks without a label become "-".
std::vector<std::string> axisLabels(const KxGraphAxis& axis, int width)
{
    const KxGraphAxisScale scale = axis.getScale();
    const auto plan = scale.planTicks(width, KxCanvas::getDotsPerGrid(), true, false, 1000);
    std::vector<std::string> labels;
    for (const auto& tick : plan.major)
        labels.push_back(tick.labelled ? axis.toLabel(tick.value, scale.precision, scale.minimum,
                                                      scale.maximum).c_str()
                                       : "-");
    return labels;
}

KxEvent charEvent(char c)
{
    KxEvent e(nullptr, WM_CHAR, WPARAM(c), 0, 0);
    return e;
}

// Keys are built as window messages without a source component and handed straight to
// processKeyEvent, so these cases need neither a view nor the focus.
KxEvent keyEvent(UINT vk)
{
    KxEvent e(nullptr, WM_KEYDOWN, vk, 0, 0);
    return e;
}

TEST(KxGraphAxis, ConstructionCreateAndRangeLabels)
{
    UtcScope utc;
    KxGraphAxis axis("axis");
    EXPECT_EQ(axis.getPanControlKind(), 2);
    EXPECT_TRUE(axis.getFlag(0) && axis.getFlag(5) && axis.getFlag(6));
    EXPECT_FALSE(axis.isMarkerXEnabled() || axis.isMarkerOEnabled() || axis.isTriggerEnabled());
    // NaN stands for a marker that was never placed; the read-outs show it as dashes.
    EXPECT_TRUE(std::isnan(axis.getMarkerXPosition()));
    EXPECT_STREQ(axis.getMenu().GetString(), "KxGraphAxis");
    axis.create();
    EXPECT_EQ(axis.getCommandId(), 300);
    auto* bar = dynamic_cast<KxScrollbar*>(axis.findComponent("Slider1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getCommandId(), 200);
    EXPECT_TRUE(axis.isApertureDynamic());

    ASSERT_TRUE(axis.setRange(0, 1));
    EXPECT_EQ(axisLabels(axis, 500),
              (std::vector<std::string>{"0.00 ", "0.10 ", "0.20 ", "0.30 ", "0.40 ", "0.50 ", "0.60 ",
                                        "0.70 ", "0.80 ", "0.90 ", "1.00 "}));

    // A 3 microsecond span: steps of 0.5 us, printed in the milli band of the
    // engineering labels (values from 1e-6 up take "m").
    ASSERT_TRUE(axis.setRange(0, 3e-6));
    // The range gives six steps of 5e-7 and so seven labels. 5e-7 is 0.0005 thousandths, printed
    // as "0.0005m", while zero has no prefix and keeps a blank in that place.
    EXPECT_DOUBLE_EQ(axis.getGrid(), 5e-7);
    EXPECT_EQ(axisLabels(axis, 600), (std::vector<std::string>{"0.0000 ", "0.0005m", "0.0010m", "0.0015m",
                                                               "0.0020m", "0.0025m", "0.0030m"}));

    // Three days in low-speed (time) mode: one label per day, month/day.
    axis.setLowSpeed(true);
    EXPECT_TRUE(axis.isLowSpeed());
    ASSERT_TRUE(axis.setRange(1e9, 1e9 + 3 * 86400));
    // No call here sets the unit: the axis picks 3, the month/day form, by itself from a span of
    // three days.
    EXPECT_EQ(axis.getRangeObject().getTimeUnit(), 3);
    EXPECT_EQ(axisLabels(axis, 600), (std::vector<std::string>{"09/09", "09/10", "09/11"}));
    EXPECT_EQ(axis.toLabel(-5, 0, 0, 0).length(), 0u) << "negative times have no label";
    EXPECT_FALSE(axis.setRange(0, 100)) << "the low-speed aperture is at least 300 s";
}

TEST(KxGraphAxis, MarkersBeforeDataAreKeptAndOutsideTheDataRefused)
{
    KxGraphAxis axis("axis");
    axis.setMarkerXPosition(25.0);
    EXPECT_EQ(axis.getMarkerXPosition(), 25.0) << "no data yet: the host's marker is kept";
    // NaN is ignored rather than taken as a request to clear the marker, so the 25.0 stays.
    axis.setMarkerXPosition(std::nan(""));
    EXPECT_EQ(axis.getMarkerXPosition(), 25.0);

    // Bounds arriving later do not move or drop a marker that is already placed. X stays at 25
    // although the data end at 10, while a new position is checked against them.
    ASSERT_TRUE(axis.setDataBounds(0, 10));
    axis.setMarkerOPosition(11.0);
    EXPECT_TRUE(std::isnan(axis.getMarkerOPosition())) << "outside the data";
    // The upper bound itself counts as inside the data.
    axis.setMarkerOPosition(10.0);
    EXPECT_EQ(axis.getMarkerOPosition(), 10.0);
    // -1 lies below the data, yet the trigger reads 0.0 afterwards and not NaN as marker O did.
    axis.setTriggerPosition(-1.0);
    EXPECT_EQ(axis.getTriggerPosition(), 0.0);
    EXPECT_EQ(axis.getMarkerXPosition(), 25.0) << "a marker kept before the data stays";
}

TEST(KxGraphAxis, ReadOutsShowMarkersDifferenceOrDashes)
{
    AxisFrame frame;
    frame.place(600, 100);
    KxGraphAxis& axis = *frame.axis;
    axis.setRange(0, 10);
    axis.setMarkerXEnabled(true);
    axis.setMarkerOEnabled(true);
    axis.setMarkerXPosition(2.5);
    // Read-out 0 is marker X, 1 is marker O and 2 is O minus X. While O is NaN the difference has
    // no value either, so both show dashes.
    EXPECT_EQ(frame.readout(0), "2.5 s") << "one decimal for steps of 1";
    EXPECT_EQ(frame.readout(1), " ---") << "NaN marker O";
    EXPECT_EQ(frame.readout(2), " ---");
    axis.setMarkerOPosition(7.0);
    EXPECT_EQ(frame.readout(1), "7.0 s");
    // 7.0 - 2.5 = 4.5.
    EXPECT_EQ(frame.readout(2), "4.5 s");
    // Switched-off markers read as a single blank, which tells them apart from markers that are on
    // but not placed.
    axis.setMarkersEnabled(false);
    axis.updateMarkerLabels();
    EXPECT_EQ(frame.readout(0), " ");
    EXPECT_EQ(frame.readout(2), " ");
}

TEST(KxGraphAxis, ArrowKeysStepMarkersByOnePercentWithinLimits)
{
    KxGraphAxis axis("axis");
    axis.setRange(0, 10);
    axis.setMarkersEnabled(true);
    // One key step is 1 % of the visible span of 10, that is 0.1. From 0.05 a step to the left
    // would reach -0.05, so the marker stops at 0.
    axis.setMarkerXPosition(0.05);
    axis.setMarkerOPosition(5.0);
    KxEvent left = keyEvent(VK_LEFT);
    EXPECT_TRUE(axis.processKeyEvent(left));
    EXPECT_EQ(axis.getMarkerXPosition(), 0.0) << "no lower than the visible minimum";
    // The up key lowers marker O by one step, 5.0 - 0.1 = 4.9. Left acts on marker X.
    KxEvent up = keyEvent(VK_UP);
    axis.processKeyEvent(up);
    EXPECT_DOUBLE_EQ(axis.getMarkerOPosition(), 4.9);
    axis.offsetMarker(1, 11);
    axis.offsetMarker(1, -10);
    EXPECT_DOUBLE_EQ(axis.getMarkerOPosition(), 4.9) << "step counts beyond -9 ... 10 do nothing";
    // Ten steps is the largest count accepted: 4.9 + 10 * 0.1 = 5.9.
    axis.offsetMarker(1, 10);
    EXPECT_DOUBLE_EQ(axis.getMarkerOPosition(), 5.9);

    // Locking stores the present distance O - X, here 5.9 - 0.0. The key reaches the axis as a
    // character message, unlike the arrows.
    KxEvent lock = charEvent('l');
    axis.processKeyEvent(lock);
    EXPECT_TRUE(axis.isMarkerLock());
    EXPECT_DOUBLE_EQ(axis.getMarkerLockOffset(), 5.9);
}

TEST(KxGraphAxis, ArchiveAndCopyKeepEveryStoredField)
{
    KxGraphAxis axis("axis");
    axis.setRange(2, 7);
    axis.setMarkersEnabled(true);
    axis.setMarkerXPosition(3);
    axis.setMarkerOPosition(4);
    axis.setMinorGrids(true);
    axis.setSnapToGrid(false);
    // The lock takes the distance 4 - 3 = 1 at this moment, so both markers have to be placed
    // before it.
    axis.toggleMarkerLockStep();

    auto bytes = wavemill_test::writeToBytes(&axis);
    std::unique_ptr<KxGraphAxis> object(wavemill_test::readFromBytes<KxGraphAxis>(bytes));
    auto* read = object.get();
    ASSERT_NE(read, nullptr);
    KxGraphAxis copied("copy");
    copied.copy(axis);
    // The same checks run on the object read from the archive and on the copy, so a field left out
    // of either path fails here. A newly stored field belongs in this list too.
    for (const KxGraphAxis* other : {static_cast<const KxGraphAxis*>(read), static_cast<const KxGraphAxis*>(&copied)}) {
        double min = 0, max = 0;
        other->getRange(min, max);
        EXPECT_EQ(min, 2);
        EXPECT_EQ(max, 7);
        EXPECT_EQ(other->getMarkerXPosition(), 3);
        EXPECT_EQ(other->getMarkerOPosition(), 4);
        EXPECT_TRUE(other->isMarkersEnabled());
        EXPECT_TRUE(other->isMinorGrids());
        EXPECT_TRUE(other->isMarkerLock());
        EXPECT_DOUBLE_EQ(other->getMarkerLockOffset(), 1.0);
        EXPECT_FALSE(other->isSnapToGrid());
    }
}

TEST(KxGraphAxis, TooltipNamesTheMarkerUnderThePoint)
{
    AxisFrame frame;
    frame.place(500, 100);
    KxGraphAxis& axis = *frame.axis;
    axis.setRange(0, 10);
    axis.setMarkersEnabled(true);
    axis.setTriggerEnabled(true);
    axis.setMarkerXPosition(2);
    axis.setMarkerOPosition(6);
    axis.setTooltipText("axis");
    // Ten units over 500 pixels put X = 2 at pixel 100 and O = 6 at pixel 300. Points 6 pixels
    // right of X and 5 pixels left of O still hit the symbols. Pixel 200 is 100 away from both and
    // falls back to the text of the axis.
    EXPECT_STREQ(axis.getTooltipText(CPoint(106, 5)).GetString(), "'X' Marker");
    EXPECT_STREQ(axis.getTooltipText(CPoint(295, 5)).GetString(), "'O' Marker");
    EXPECT_STREQ(axis.getTooltipText(CPoint(3, 5)).GetString(), "Trigger Time");
    EXPECT_STREQ(axis.getTooltipText(CPoint(200, 5)).GetString(), "axis");
}

// Adds nothing to the fixture. It needs a name of its own because GoogleTest does not let TEST and
// TEST_F share one suite.
class KxGraphAxisViewTest : public graphs_test::ViewFixture
{
};

TEST_F(KxGraphAxisViewTest, DraggingMarkerXInLockStepMovesBothAndTheReadOuts)
{
    auto* frame = new AxisFrame;
    canvas->add(frame);
    frame->place(500, 100);
    KxGraphAxis& axis = *frame->axis;
    axis.setRange(0, 10);
    axis.setDataBounds(0, 10);
    axis.setMarkersEnabled(true);
    axis.setMarkerXPosition(2);
    axis.setMarkerOPosition(6);
    // Locks the markers at a distance of 6 - 2 = 4, which the drag has to keep.
    axis.toggleMarkerLockStep();
    repaintNow();
    EXPECT_EQ(frame->readout(0), "2.0 s");

    EventSynth mouse(view.get());
    // The X symbol sits left of its pixel (100).
    mouse.press(at(&axis, 97, 10));
    // The moves below count as a drag only while the axis holds the capture, so the case stops
    // here if the press missed the symbol.
    ASSERT_TRUE(KxComponent::isCaptured(&axis));
    mouse.move(at(&axis, 120, 10));
    // The marker goes to the pointer itself: 120 / 50 = 2.4. The 3 pixels between the press and
    // the marker are not carried along.
    EXPECT_EQ(frame->readout(0), "2.4 s") << "read-outs follow the drag";
    mouse.move(at(&axis, 150, 10));
    EXPECT_DOUBLE_EQ(axis.getMarkerXPosition(), 3.0);
    EXPECT_DOUBLE_EQ(axis.getMarkerOPosition(), 7.0) << "O follows in lock step";
    EXPECT_EQ(frame->readout(1), "7.0 s");
    EXPECT_EQ(frame->readout(2), "4.0 s");
    mouse.release(at(&axis, 150, 10));
    EXPECT_FALSE(KxComponent::isCaptured(&axis));

    // Every hair line drawn was erased again: each value appears an even number of times.
    for (double x : frame->hairs) {
        // The count includes the entry itself, so 2 means drawn once and erased once, and an odd
        // count means a line remains. Exact comparison fits, because erasing has to repeat the
        // very same position.
        int count = 0;
        for (double y : frame->hairs)
            count += y == x;
        EXPECT_EQ(count % 2, 0) << "hair at " << x << " left on screen";
    }
    EXPECT_GT(frame->syncs, 2);
}

TEST_F(KxGraphAxisViewTest, PropertiesOkKeepsUntouchedFieldsAndRefusesBadNumbers)
{
    auto* frame = new AxisFrame;
    canvas->add(frame);
    frame->place(500, 100);
    KxGraphAxis& axis = *frame->axis;
    // The limits have more digits than the dialog shows. Reading the shown text back on OK would
    // therefore shift them, so an untouched field must leave its value alone.
    axis.getRangeObject().setLimits(0.0012345678, 0.0012345912);
    std::vector<std::string> messages;
    // The box is answered in code and its text is kept, so the refusal can be checked without
    // anyone closing it.
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        messages.push_back(request.text);
        return IDOK;
    };
    std::string caption;
    driver.onDialog = [&](CDialog& dialog) {
        caption = dialog.GetWindowText().GetString();
        dialog.PressButton(IDOK);
    };
    EXPECT_TRUE(axis.properties(nullptr));
    EXPECT_EQ(caption, "Horizontal Axis Properties");
    double min = 0, max = 0;
    axis.getRange(min, max);
    EXPECT_EQ(min, 0.0012345678) << "a value shown rounded survives OK";
    EXPECT_EQ(max, 0.0012345912);

    // The refused OK leaves the dialog open: the second OK applies the fields.
    driver.onDialog = [&](CDialog& dialog) {
        // Field 5004 holds the minimum and 5005 the position of marker X. The first OK meets "abc"
        // and raises the message; the second finds a number there.
        dialog.SetDlgItemText(5004, "abc");
        dialog.SetDlgItemText(5005, "0.0012345700");
        dialog.PressButton(IDOK);
        dialog.SetDlgItemText(5004, "0.00123456");
        dialog.PressButton(IDOK);
    };
    EXPECT_TRUE(axis.properties(nullptr));
    // One message for two presses shows that only the first OK was refused. The marker text
    // entered before it is still in the dialog and takes effect with the second.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Min"), std::string::npos) << messages[0];
    axis.getRange(min, max);
    EXPECT_EQ(min, 0.00123456);
    EXPECT_EQ(axis.getMarkerXPosition(), 0.00123457);
}

} // namespace
