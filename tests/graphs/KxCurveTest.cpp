/*
 * Exercises a curve as a view onto one trace of a record: binding, its own scale and offsets,
 * stored fields, copied text and the properties dialog. setProducer() registers the curve as an
 * observer of the record and fills a display copy, which is what drawing and reading use, so the
 * producer's samples stay as they are. Each side may go first, and the tests check that neither is
 * left pointing at the other. Helper classes supply a record with a source name and a parent that
 * logs events.
 */
#include "graphs/KxCurve.h"
#include "graphs/KxCurveDialog.h"

#include "framework/KxCanvas.h"
#include "framework/KxClipboard.h"
#include "framework/KxContainer.h"
#include "framework/KxDocument.h"
#include "framework/KxEvent.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A record with a source name, as the records of file readers have.
class NamedRecord : public KxRecord
{
public:
    explicit NamedRecord(const char* source) : source(source) {}
    KxString getSource() const override { return source; }
    KxString source;
};

// Names the traces "Trace 0", "Trace 1" and so on, and leaves trace 0 selected; a test that wants
// another channel selects it afterwards, before binding.
void fill(KxRecord& record, const std::vector<double>& x, const std::vector<std::vector<double>>& ys)
{
    KxVector<double> columns;
    for (const auto& y : ys)
        columns.addElement(const_cast<double*>(y.data()));
    record.setData(x.data(), columns, int(x.size()));
    for (int j = 0; j < record.getTraceCount(); ++j)
        record.setTraceName(j, ("Trace " + std::to_string(j)).c_str());
    record.selectTrace(0);
}

// A parent that records the action events of its children.
class Listener : public KxContainer
{
public:
    // Events without an action text are skipped. Each action is followed by a space, which is why
    // the expected log ends in one.
    bool onCommand(KxEvent& e) override
    {
        if (!e.action.isEmpty())
            actions += std::string(e.action.c_str()) + " ";
        return true;
    }
    std::string actions;
};

TEST(KxCurve, DisplayCopyAppliesTheCurvesOwnScaleAndOffsets)
{
    KxRecord record;
    record.setName("fault 7");
    fill(record, {0.0, 1.0, 2.0}, {{1, 2, 3}, {10, 20, -30}});
    // The factor still shows in the tooltip, where -30 and 20 become -3000 and 2000, while the
    // curve's own values remain unscaled.
    record.setTraceScale(1, 100.0); // the producer's own scale does not reach the curve
    record.selectTrace(1);

    Listener parent;
    auto* curve = new KxCurve;
    parent.add(curve);
    curve->setProducer(&record);
    EXPECT_EQ(curve->getChannel(), 1);
    EXPECT_STREQ(curve->getText(), "Trace 1");
    EXPECT_EQ(curve->getSampleCount(), 3);
    EXPECT_EQ(curve->getRecord(), curve->displayRecord.get());
    EXPECT_EQ(curve->getRecord()->getValueAt(2), -30.0);
    EXPECT_STREQ(curve->tooltipText, "Format: \nRecord: fault 7\nCurve : Trace 1\nMin: -3000\nMax: 2000");

    // Drops what binding the producer has logged, so the log below holds the setters' events
    // alone.
    parent.actions.clear();
    curve->setYScale(2.0);
    curve->setYOffset(1.0);
    curve->setXOffset(0.5);
    // NaN is refused without an event: the log has three pairs of actions for four calls, and the
    // scale stays 2.
    curve->setYScale(NaN);
    EXPECT_EQ(parent.actions, "update update.scale update update.offset update update.offset ");
    EXPECT_EQ(curve->getYScale(), 2.0);
    // Scale comes before offset: -30 * 2 + 1 = -59, whereas the reverse order would give -58.
    EXPECT_EQ(curve->getRecord()->getValueAt(2), -59.0);
    EXPECT_EQ(curve->getXData()[0], 0.5);
    EXPECT_EQ(record.getXData()[0], 0.0) << "the producer's data stays";
    double first, last;
    curve->getXExtents(first, last);
    EXPECT_EQ(first, 0.5);
    EXPECT_EQ(last, 2.5);
    // With the X offset the samples lie at 0.5, 1.5 and 2.5, so 1.6 belongs to index 1.
    EXPECT_EQ(curve->findIndex(1.6), 1);
}

// Setters treat values out of range in three ways: the line width is clamped to 0 ... 10, style
// and operator keep the former value, and the color index wraps around.
TEST(KxCurve, SettersKeepTheirRanges)
{
    KxCurve curve;
    curve.setLineWidth(25, false);
    EXPECT_EQ(curve.getLineWidth(), 10);
    curve.setLineWidth(-3, false);
    EXPECT_EQ(curve.getLineWidth(), 0);
    curve.setRenderStyle(2);
    curve.setRenderStyle(4);
    EXPECT_EQ(curve.getRenderStyle(), 2);
    curve.setOperator(6);
    EXPECT_EQ(curve.getOperator(), 0);
    // Six colors: 8 - 6 = 2, and below -1 + 6 = 5.
    curve.setLineColorIndex(8);
    EXPECT_EQ(curve.getLineColorIndex(), 2);
    EXPECT_EQ(curve.getLineColor(), 0x000080u);
    curve.setLineColorIndex(-1);
    EXPECT_EQ(curve.getLineColorIndex(), 5);
    EXPECT_TRUE(curve.isChecked());
    EXPECT_TRUE(curve.isIconVisible());
    EXPECT_FALSE(curve.isGlyphVisible());
    EXPECT_TRUE(curve.isAnalog());
    EXPECT_STREQ(curve.getName(), "KxCurve");
    EXPECT_STREQ(curve.getMenu(), "KXCURVE");
    EXPECT_STREQ(curve.getDevice(), "(unknown)");
    EXPECT_EQ(curve.getRecord(), nullptr);
    EXPECT_EQ(curve.getYScale(), 1.0);
    // With no data bound there is nothing to copy, which is reported as false.
    EXPECT_FALSE(curve.copyData(0.0, 1.0));
}

// Covers both orders of destruction. A record that goes first clears the curve's source pointer,
// and a curve that goes first takes itself off the record's observers.
TEST(KxCurve, ProducerGoingFirstDetachesTheCurveWhichKeepsItsCopy)
{
    auto curve = std::make_unique<KxCurve>();
    {
        KxRecord record;
        fill(record, {0, 1}, {{4, 5}});
        curve->setProducer(&record);
        EXPECT_EQ(record.getObserverCount(), 1);
        EXPECT_TRUE(curve->isEnhancedTooltip());
    }
    EXPECT_EQ(curve->getSourceRecord(), nullptr);
    EXPECT_FALSE(curve->isEnhancedTooltip());
    // The samples come from the curve's display copy, as the record itself no longer exists.
    EXPECT_EQ(curve->getSampleCount(), 2);

    // Data handed to the curve itself.
    fill(curve->getOwnRecord(), {0, 1, 2}, {{7, 8, 9}});
    // The curve can serve as its own producer: data is put into its own record and then bound like
    // any other.
    curve->setProducer(&curve->getOwnRecord());
    EXPECT_EQ(curve->getSampleCount(), 3);

    KxRecord other;
    fill(other, {0, 1}, {{4, 5}});
    curve->setProducer(&other);
    // An observer entry left in place would make a later notice from the record call a destroyed
    // curve.
    curve.reset();
    EXPECT_EQ(other.getObserverCount(), 0);
}

// ---- persistence and binding ---------------------------------------------------------

TEST(KxCurve, ArchiveKeepsEveryStoredField)
{
    KxCurve curve;
    curve.setName("bay 3");
    // Set as a plain field because no producer is bound whose selected trace could supply the
    // channel.
    curve.channel = 4;
    curve.yScale = -2.5;
    curve.setUnits("kV");
    curve.setLineColor(0x123456, false);
    // Unchecked with a visible glyph is the reverse of a new curve, so a field lost in the archive
    // would show up as its default.
    curve.setChecked(false);
    curve.setGlyphVisible(true);
    curve.setAboveThresholdString("Closed");
    curve.setBelowThresholdString("Open");
    curve.setThreshold(0.25);
    curve.xOffset = 1e-6;
    curve.yOffset = -7.0;
    curve.setRenderStyle(KxCurve::LINE_POINT);
    curve.setLineWidth(3, false);
    CMemFile file;
    {
        // The archive buffers its output; leaving the block destroys it and flushes the rest into
        // the file before the rewind.
        CArchive out(&file, CArchive::store);
        curve.Serialize(out);
    }
    file.SeekToBegin();
    KxCurve back;
    {
        CArchive in(&file, CArchive::load);
        back.Serialize(in);
    }
    EXPECT_STREQ(back.getName(), "bay 3");
    EXPECT_EQ(back.getChannel(), 4);
    EXPECT_EQ(back.yScale, -2.5);
    EXPECT_STREQ(back.getUnits(), "kV");
    EXPECT_EQ(back.getLineColor(), 0x123456u);
    EXPECT_FALSE(back.isChecked());
    EXPECT_TRUE(back.isGlyphVisible());
    EXPECT_STREQ(back.getAboveThresholdString(), "Closed");
    EXPECT_STREQ(back.getBelowThresholdString(), "Open");
    EXPECT_EQ(back.getThreshold(), 0.25);
    EXPECT_EQ(back.getXOffset(), 1e-6);
    EXPECT_EQ(back.yOffset, -7.0);
    EXPECT_EQ(back.getRenderStyle(), KxCurve::LINE_POINT);
    EXPECT_EQ(back.getLineWidth(), 3);

    // clone() copies the same fields and binds to the same producer and channel.
    KxRecord record;
    fill(record, {0, 1}, {{1, 2}, {3, 4}});
    record.selectTrace(1);
    curve.setProducer(&record);
    // Moves the record's selection away from the curve's trace, so that the copy's channel 1 can
    // come from the curve alone.
    record.selectTrace(0);
    // clone() returns a new object under its base type, owned by the caller; the cast then gives
    // access to the curve's members.
    std::unique_ptr<KxObject> copy(curve.clone());
    auto* twin = dynamic_cast<KxCurve*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getSourceRecord(), &record);
    EXPECT_EQ(twin->getChannel(), 1);
    EXPECT_EQ(twin->getThreshold(), 0.25);
    EXPECT_STREQ(twin->getUnits(), "kV");
}

std::vector<unsigned char> store(KxDocument& document)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        document.Serialize(archive);
        // Closing flushes the buffer. Before that, GetLength() below could miss the last bytes.
        archive.Close();
    }
    std::vector<unsigned char> bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// A stored curve keeps a name and a channel but no record. After reading, resolveAll() offers a
// record, and the curves whose name equals its source bind to it on their saved channel.
TEST(KxCurve, WorksheetReadBackBindsCurvesToTheirRecords)
{
    std::vector<unsigned char> bytes;
    {
        NamedRecord record("relay.cfg");
        fill(record, {0, 1, 2}, {{1, 2, 3}, {4, 5, 6}});
        KxDocument written;
        auto* canvas = new KxCanvas;
        auto* group = new KxContainer("group");
        // Channels run against the order of the children, so a channel taken from the position in
        // the group would be noticed.
        for (int channel : {1, 0}) {
            auto* curve = new KxCurve;
            curve->setName("relay.cfg");
            record.selectTrace(channel);
            curve->setProducer(&record);
            group->add(curve);
        }
        auto* stranger = new KxCurve;
        // Matches no offered record, so this curve has to stay unbound after resolveAll().
        stranger->setName("other.cfg");
        group->add(stranger);
        canvas->add(group);
        written.add(canvas);
        // Stored before the block ends; the document and its record are gone by the time the bytes
        // are read back.
        bytes = store(written);
    }
    KxDocument read;
    {
        CMemFile file;
        file.Write(bytes.data(), UINT(bytes.size()));
        file.SeekToBegin();
        CArchive archive(&file, CArchive::load);
        read.Serialize(archive);
    }
    NamedRecord record("RELAY.CFG"); // names compare without case
    // Leaves trace 0 selected, yet the first curve must come back on channel 1: the saved channel
    // wins over the record's selection.
    fill(record, {0, 1, 2}, {{1, 2, 3}, {4, 5, 6}});
    read.resolveAll(&record);
    auto* group = dynamic_cast<KxContainer*>(read.getCanvas(0)->findComponent("group"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getComponentCount(), 3);
    auto* first = dynamic_cast<KxCurve*>(group->getComponent(0));
    auto* second = dynamic_cast<KxCurve*>(group->getComponent(1));
    auto* stranger = dynamic_cast<KxCurve*>(group->getComponent(2));
    ASSERT_TRUE(first && second && stranger);
    EXPECT_EQ(first->getSourceRecord(), &record);
    EXPECT_EQ(second->getSourceRecord(), &record);
    EXPECT_EQ(stranger->getSourceRecord(), nullptr);
    // Each keeps the channel it was saved with.
    EXPECT_EQ(first->getChannel(), 1);
    EXPECT_EQ(first->getYData()[0], 4.0);
    EXPECT_EQ(second->getChannel(), 0);
    EXPECT_EQ(second->getYData()[0], 1.0);
    EXPECT_EQ(record.getObserverCount(), 2);
    // The record is declared after the document and therefore destroyed before it. Removing the
    // curves here shows that they sign off while the record still exists.
    read.removeAll();
    EXPECT_EQ(record.getObserverCount(), 0);
}

// ---- data to the clipboard ------------------------------------------------------------

TEST(KxCurve, CopiedDataHoldsTheRangeWithItsLastSampleExactly)
{
    KxRecord record;
    fill(record, {0.0, 1e-6, 2e-6, 3e-6}, {{0.1, 1.0 / 3.0, NaN, -2.5e-9}});
    KxCurve curve;
    curve.setProducer(&record);
    KxString text;
    // Both ends of the range are included. Numbers are written with as many digits as reading them
    // back exactly takes, hence sixteen 3s for one third.
    ASSERT_TRUE(curve.copyDataText(0.0, 3e-6, text));
    EXPECT_STREQ(text, "Domain,Trace 0\n0,0.1\n1e-06,0.3333333333333333\n2e-06,nan\n3e-06,-2.5e-09\n");
    // The end 2.5e-6 falls between two samples; the last one inside the range is copied and
    // nothing is interpolated.
    ASSERT_TRUE(curve.copyDataText(1e-6, 2.5e-6, text));
    EXPECT_STREQ(text, "Domain,Trace 0\n1e-06,0.3333333333333333\n2e-06,nan\n");
    // A range beyond the data still succeeds and yields the header line alone.
    ASSERT_TRUE(curve.copyDataText(5.0, 6.0, text));
    EXPECT_STREQ(text, "Domain,Trace 0\n");

    ASSERT_TRUE(curve.copyData(-1.0, 1e-6));
    char buffer[256] = {};
    ASSERT_TRUE(KxClipboard::getData(CF_TEXT, buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "Domain,Trace 0\n0,0.1\n1e-06,0.3333333333333333\n");

    // The text pastes back to the same numbers (the header row reads as missing values).
    curve.copyDataText(0.0, 1.0, text);
    KxRecord pasted;
    ASSERT_TRUE(pasted.pasteRawData(text.c_str(), int(text.length())));
    // The header takes row 0, so five rows hold four samples and each index is one higher than in
    // the source. Trace 0 is the domain column, trace 1 the values.
    ASSERT_EQ(pasted.getSampleCount(), 5);
    EXPECT_EQ(pasted.getTrace(0)->samples[2], 1e-6);
    EXPECT_EQ(pasted.getTrace(1)->samples[2], 1.0 / 3.0);
    EXPECT_TRUE(std::isnan(pasted.getTrace(1)->samples[3]));
    EXPECT_EQ(pasted.getTrace(1)->samples[4], -2.5e-9);
}

// ---- dialog ---------------------------------------------------------------------------------

TEST(KxCurve, PropertiesDialogAppliesWhatWasChanged)
{
    KxRecord record;
    fill(record, {0, 1}, {{1, 2}});
    Listener parent;
    auto* curve = new KxCurve;
    parent.add(curve);
    curve->setProducer(&record);
    // The field shows 0.333. If OK wrote unedited fields back, the scale would become that rounded
    // number.
    curve->setYScale(1.0 / 3.0); // shown rounded; must survive OK untouched
    std::string templateName;
    CFunctionModalDriver driver;
    // Answers the color chooser opened by button 120 below; returning true accepts the color.
    driver.onColorDialog = [](CColorDialog& chooser) {
        chooser.SetResultColor(0x00FF00);
        return true;
    };
    driver.onDialog = [&](CDialog& dialog) {
        templateName = dialog.GetTemplateName().GetString();
        EXPECT_STREQ(dialog.GetWindowText(), "Curve Properties");
        EXPECT_STREQ(dialog.GetDlgItemText(100), "Trace 0");
        EXPECT_STREQ(dialog.GetDlgItemText(110), " 0.333");
        EXPECT_STREQ(dialog.GetDlgItemText(111), " 1.000");
        dialog.SetDlgItemText(101, "4");
        dialog.SetDlgItemText(140, "-1.5");
        dialog.SetDlgItemText(1007, "Closed");
        dialog.CheckRadioButton(2000, 2003, 2002);
        dialog.PressButton(120);
        // Has to come last, since it closes the dialog that the earlier calls work on.
        dialog.PressButton(IDOK);
    };
    {
        CModalDriverScope scope(driver);
        // Adding and scaling the curve may have logged actions already; clearing them leaves those
        // caused by the dialog.
        parent.actions.clear();
        EXPECT_TRUE(curve->properties(nullptr));
    }
    EXPECT_EQ(templateName, "KXCURVE");
    EXPECT_EQ(curve->getLineWidth(), 4);
    EXPECT_EQ(curve->getYOffset(), -1.5);
    EXPECT_EQ(curve->getYScale(), 1.0 / 3.0);
    EXPECT_EQ(curve->getRenderStyle(), KxCurve::AREA);
    EXPECT_EQ(curve->getLineColor(), 0x00FF00u);
    EXPECT_STREQ(curve->getAboveThresholdString(), "Closed");
    // Looks for each action by itself, which leaves their order and any further ones open.
    EXPECT_NE(parent.actions.find("width.change"), std::string::npos);
    EXPECT_NE(parent.actions.find("color.change"), std::string::npos);
    EXPECT_NE(parent.actions.find("modified"), std::string::npos);
    EXPECT_TRUE(curve->isModified());

    // A number that does not read keeps the dialog open; Cancel changes nothing.
    int messages = 0;
    // Stands in for the message box about the unreadable number and counts it; exactly one is
    // expected.
    driver.onMessageBox = [&](const MessageBoxRequest&) {
        ++messages;
        return IDOK;
    };
    driver.onDialog = [&](CDialog& dialog) {
        // The decimal comma makes the text unreadable as a number, so OK must neither close the
        // dialog nor apply anything.
        dialog.SetDlgItemText(110, "2,5");
        dialog.PressButton(IDOK);
        EXPECT_TRUE(dialog.IsRunning());
        // Ends the modal loop that the refused OK left running; without it properties() would not
        // return.
        dialog.PressButton(IDCANCEL);
    };
    CModalDriverScope scope(driver);
    EXPECT_FALSE(curve->properties(nullptr));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(curve->getYScale(), 1.0 / 3.0);
}

} // namespace
