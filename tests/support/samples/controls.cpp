// Samples of controls/ classes.
#include "controls/KxButton.h"
#include "controls/KxControl.h"
#include "controls/KxDigitalScroll.h"
#include "controls/KxLabel.h"
#include "controls/KxLightBar.h"
#include "controls/KxListPanel.h"
#include "controls/KxScrollClientPanel.h"
#include "controls/KxScrollPane.h"
#include "controls/KxScrollbar.h"
#include "controls/KxSlider.h"
#include "controls/KxSliderInstantaneous.h"
#include "controls/KxSpinControl.h"
#include "controls/KxTable.h"
#include "controls/KxTableExt.h"
#include "controls/KxTableLabel.h"
#include "controls/KxTextArea.h"
#include "controls/KxTextScrollPane.h"
#include "controls/KxToolBar.h"
#include "controls/KxViewport.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

// Adds the label's fields to the component group. The KxLabel, KxButton and KxTableLabel samples
// share it, so a change here alters all three.
template <class T>
void labelFields(Sample<T>& s)
{
    s.apply(componentFields<T>)
        .field("text", &KxLabel::text, CString("Breaker 52-1"))
        .field("fillStyle", &KxLabel::fillStyle, 1)
        .field("reservedSize", &KxLabel::reservedSize, 17)
        .field("horizontalAlignment", &KxLabel::horizontalAlignment, 2)
        .field("verticalAlignment", &KxLabel::verticalAlignment, 2)
        .field("labelBackground", &KxLabel::labelBackground, COLORREF(0x00102030))
        .field("textColor", &KxLabel::textColor, COLORREF(0x00405060))
        .field("imageColor", &KxLabel::imageColor, COLORREF(0x00708090))
        .field("fontOrientation", &KxLabel::fontOrientation, 1)
        .field("border", &KxLabel::border, true)
        .field("userBackground", &KxLabel::userBackground, true)
        .field("hatchGlyph", &KxLabel::hatchGlyph, true);
}

// KxControl archives nothing of its own: the slider writes the value model.
template <class T>
void sliderFields(Sample<T>& s)
{
    // The value fields are KxControl members reached through T, which derives from it. 0.375 and
    // 0.25 are 3/8 and 1/4, which binary floating point holds exactly, so the check can compare
    // with == and no tolerance.
    s.apply(componentFields<T>)
        .field("position", &KxControl::position, 0.375)
        .field("aperture", &KxControl::aperture, 0.25)
        .field("snap", &KxControl::snap, true)
        .field("orientation", &KxSlider::orientation, int(KxSlider::VERTICAL))
        .with(
            [](T& slider) {
                // Style and dynamic aperture go through the slider's own methods, so they share
                // one hand-written step instead of two member pointers.
                slider.setStyle(2);
                slider.setDynAperture(true);
            },
            [](const T& slider, const std::string& how) {
                EXPECT_EQ(2, slider.getStyle()) << how;
                EXPECT_TRUE(slider.isApertureDynamic()) << how;
            });
}

// The constructor calls the lambda at once and stores the sample under the string, which must be
// the same name that findSample is later asked for.
const SampleRegistration labelSample("KxLabel", [] { return sample<KxLabel>().apply(labelFields<KxLabel>); });

const SampleRegistration buttonSample("KxButton", [] {
    // stepCount() comes to 27 here: 12 steps from the component group, 12 label fields, 2 button
    // fields and 1 for the step below, which counts once although it sets two values.
    return sample<KxButton>()
        .apply(labelFields<KxButton>)
        .field("options", &KxButton::options, KxBitSet(0x6))
        .field("secondText", &KxButton::secondText, CString("Open"))
        .with(
            [](KxButton& b) {
                b.setButtonType(KxButton::TOGGLE);
                b.setActivation(1);
            },
            [](const KxButton& b, const std::string& how) {
                EXPECT_EQ(int(KxButton::TOGGLE), b.getButtonType()) << how;
                EXPECT_EQ(1, b.getActivation()) << how;
            });
});

// Sets the component group alone; position, aperture and snap are exercised by the slider samples
// through sliderFields.
const SampleRegistration controlSample("KxControl",
                                       [] { return sample<KxControl>().apply(componentFields<KxControl>); });
const SampleRegistration sliderSample("KxSlider", [] { return sample<KxSlider>().apply(sliderFields<KxSlider>); });
// The template argument makes make() build this class and check() cast to it, so an object that
// came back as a plain KxSlider would fail the type assertion.
const SampleRegistration instantaneousSample("KxSliderInstantaneous", [] {
    return sample<KxSliderInstantaneous>().apply(sliderFields<KxSliderInstantaneous>);
});

// The scroll bar and the tool bar build their own children; their samples
// change the fields they persist of their own.
const SampleRegistration scrollbarSample("KxScrollbar",
                                         [] { return sample<KxScrollbar>().apply(componentFields<KxScrollbar>); });
const SampleRegistration toolBarSample("KxToolBar",
                                       [] { return sample<KxToolBar>().apply(componentFields<KxToolBar>); });

const SampleRegistration lightBarSample("KxLightBar", [] {
    // The enumerators are cast because field assigns the value to the member as given, here as an
    // int.
    return sample<KxLightBar>()
        .apply(componentFields<KxLightBar>)
        .field("orientation", &KxLightBar::orientation, int(KxLightBar::STACKED))
        .field("shape", &KxLightBar::shape, int(KxLightBar::OVAL))
        .field("onColour", &KxLightBar::onColour, COLORREF(0x0000FF00))
        .field("offColour", &KxLightBar::offColour, COLORREF(0x00000040))
        .with(
            [](KxLightBar& bar) {
                // The check expects both values, so setPosition has to take effect on a bar that
                // is already read-only.
                bar.setReadOnly(true);
                bar.setPosition(0.625);
            },
            [](const KxLightBar& bar, const std::string& how) {
                EXPECT_TRUE(bar.isReadOnly()) << how;
                EXPECT_EQ(0.625, bar.getPosition()) << how;
            });
});

const SampleRegistration spinSample("KxSpinControl", [] {
    // The numbers agree with one another: range 50 is upperLimit 40 minus lowerLimit -10, and
    // value 12.5 lies between the limits. They are assigned to the members directly, so a change
    // to one limit needs the range changed by hand.
    return sample<KxSpinControl>()
        .apply(componentFields<KxSpinControl>)
        .field("value", &KxSpinControl::value, 12.5)
        .field("upperLimit", &KxSpinControl::upperLimit, 40.0)
        .field("lowerLimit", &KxSpinControl::lowerLimit, -10.0)
        .field("range", &KxSpinControl::range, 50.0)
        .field("scale", &KxSpinControl::scale, 0.5)
        .field("manualPrecision", &KxSpinControl::manualPrecision, true)
        .field("precisionDigits", &KxSpinControl::precisionDigits, 3);
});

// Orientation and shape are written straight into the members, so no setter of theirs runs while
// the sample is built.
const SampleRegistration digitalScrollSample("KxDigitalScroll", [] {
    return sample<KxDigitalScroll>()
        .apply(componentFields<KxDigitalScroll>)
        .field("orientation", &KxDigitalScroll::orientation, 1)
        .field("shape", &KxDigitalScroll::shape, 1);
});

} // namespace

namespace {

// The item limit is the one step beyond the 12 of the component group, which makes stepCount() 13.
const SampleRegistration listPanelSample("KxListPanel", [] {
    return sample<KxListPanel>().apply(componentFields<KxListPanel>).with(
        [](KxListPanel& p) { p.setMaximumItems(9); },
        [](const KxListPanel& p, const std::string& how) { EXPECT_EQ(9, p.getMaximumItems()) << how; });
});

// The scroll client panel and the text scroll pane persist nothing of their own.
const SampleRegistration scrollClientSample("KxScrollClientPanel", [] {
    return sample<KxScrollClientPanel>().apply(componentFields<KxScrollClientPanel>);
});
const SampleRegistration textScrollPaneSample("KxTextScrollPane", [] {
    return sample<KxTextScrollPane>().apply(componentFields<KxTextScrollPane>);
});

// The two policies get different values, 2 and 0, so a horizontal and a vertical policy swapped
// between writing and reading fail the check.
template <class T>
void scrollPolicies(Sample<T>& s)
{
    s.with(
        [](T& pane) {
            pane.setHorizontalScrollPolicy(2);
            pane.setVerticalScrollPolicy(0);
        },
        [](const T& pane, const std::string& how) {
            EXPECT_EQ(2, pane.getHorizontalScrollPolicy()) << how;
            EXPECT_EQ(0, pane.getVerticalScrollPolicy()) << how;
        });
}

const SampleRegistration scrollPaneSample("KxScrollPane", [] {
    return sample<KxScrollPane>().apply(componentFields<KxScrollPane>).apply(scrollPolicies<KxScrollPane>);
});

// Rows and columns differ, 3 against 4, so a swapped pair is noticed. Both table samples use this
// group.
template <class T>
void tableSize(Sample<T>& s)
{
    s.with(
        [](T& table) {
            table.setNumberofRows(3);
            table.setNumberofCols(4);
        },
        [](const T& table, const std::string& how) {
            EXPECT_EQ(3, table.getNumberofRows()) << how;
            EXPECT_EQ(4, table.getNumberofCols()) << how;
        });
}

const SampleRegistration tableSample("KxTable", [] {
    return sample<KxTable>()
        .apply(componentFields<KxTable>)
        .apply(scrollPolicies<KxTable>)
        .apply(tableSize<KxTable>);
});

// The policies are plain fields of this class and are set by member pointer, where the KxTable
// sample goes through the setters in scrollPolicies; the values 2 and 0 are the same in both.
const SampleRegistration tableExtSample("KxTableExt", [] {
    return sample<KxTableExt>()
        .apply(componentFields<KxTableExt>)
        .apply(tableSize<KxTableExt>)
        .field("horizontalPolicy", &KxTableExt::horizontalPolicy, 2)
        .field("verticalPolicy", &KxTableExt::verticalPolicy, 0);
});

// Adds no step to the label group, so stepCount() equals the label's 24.
const SampleRegistration tableLabelSample("KxTableLabel",
                                          [] { return sample<KxTableLabel>().apply(labelFields<KxTableLabel>); });

const SampleRegistration textAreaSample("KxTextArea", [] {
    // The border style sets the insets: the component fields come after it.
    return sample<KxTextArea>().with(
        [](KxTextArea& t) {
            // The line break is part of the expected value, so text cut off after its first line
            // fails the check.
            t.setText("first line\nsecond line");
            // Runs before componentFields puts CRect(1, 2, 3, 4) into insets; in the other order
            // the check of that field would find the border style's insets instead.
            t.setBorderStyle(2);
            t.setAlignment(2);
            t.setFontSize(17);
            t.setTextAreaBounds(CRect(2, 3, 150, 70));
        },
        [](const KxTextArea& t, const std::string& how) {
            EXPECT_EQ(KxString("first line\nsecond line"), t.text) << how;
            EXPECT_EQ(2, t.getBorderStyle()) << how;
            EXPECT_EQ(2, t.getAlignment()) << how;
            EXPECT_EQ(17, t.getFontSize()) << how;
            EXPECT_EQ(CRect(2, 3, 150, 70), t.getTextAreaBounds()) << how;
        }).apply(componentFields<KxTextArea>);
});

const SampleRegistration viewportSample("KxViewport", [] {
    // The view size of 640 by 480 differs from the extents of 173 by 61 in the component group, so
    // a size taken from the component's own bounds does not pass.
    return sample<KxViewport>().apply(componentFields<KxViewport>).with(
        [](KxViewport& v) { v.setViewSize(640, 480); },
        [](const KxViewport& v, const std::string& how) { EXPECT_EQ(CSize(640, 480), v.getViewSize()) << how; });
});

} // namespace
