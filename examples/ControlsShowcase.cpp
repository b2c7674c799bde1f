/*
 * Fills a panel with labels, buttons and nested panels placed by box strings on a 100 by 100 grid,
 * and reacts to the buttons among them. The constructor sets the layout and then calls build,
 * which names the children so that onCommand can find the title and the hold button again. The
 * look is shared through iStyle, so the style command repaints beyond this panel.
 * addControlsShowcase sets the style before constructing the panel, because build reads iStyle for
 * the title text.
 */
#include "ControlsShowcase.h"

#include "controls/KxButton.h"
#include "controls/KxLabel.h"
#include "framework/KxEvent.h"
#include "layouts/KxFormLayout.h"
#include "layouts/KxGridBagLayout.h"

#include <string>

namespace {

KxLabel* makeLabel(const char* name, const char* text)
{
    auto* label = new KxLabel(name);
    label->setText(text);
    return label;
}

KxButton* makeButton(const char* name, const char* caption, int command, int type)
{
    auto* button = new KxButton(name);
    button->setText(caption);
    button->setCommandId(command);
    button->setButtonType(type);
    return button;
}

// Indexed by iStyle, so the order must match the style numbers 0 to 2 that onCommand steps
// through.
const char* const styleNames[3] = {"Style 0: plain", "Style 1: 3-D", "Style 2: metal"};

} // namespace

ControlsShowcasePanel::ControlsShowcasePanel() : KxPanel("showcase")
{
    setSize(700, 430);
    // Must precede build(), whose add() calls pass box strings meant for this layout: left, top,
    // right and bottom in grid cells.
    setLayout(new KxGridBagLayout(100, 100));
    build();
}

void ControlsShowcasePanel::build()
{
    auto* title = makeLabel("title", styleNames[iStyle]);
    title->setHorizontalAlignment(0);
    add(title, "2, 2, 60, 11");
    add(makeButton("style", "Next Style", STYLE_COMMAND, KxButton::PUSH), "62, 2, 98, 11");

    // One label per glyph, outlined above and hatched below.
    for (int glyph = 0; glyph < KxLabel::GLYPH_COUNT; ++glyph) {
        std::string name = "glyph" + std::to_string(glyph);
        auto* plain = makeLabel(name.c_str(), KxLabel::szGlyphNames[glyph]);
        plain->setImageIndex(glyph);
        plain->setImageColor(0x0000C0);
        plain->setHorizontalAlignment(0);
        // Whole numbers: std::to_string of a double writes the locale's decimal
        // separator, and a decimal comma would break the box text.
        int left = 2 + glyph * 14;
        // Each glyph gets a step of 14 cells and a box 13 wide, leaving one cell free: glyph 0
        // spans 2 to 15, glyph 1 spans 16 to 29. Glyph 6 ends at 99, so a row holds at most seven
        // glyphs before it leaves the grid.
        std::string box = std::to_string(left) + ", 14, " + std::to_string(left + 13) + ", 24";
        add(plain, box.c_str());

        name = "hatch" + std::to_string(glyph);
        auto* hatched = makeLabel(name.c_str(), "hatched");
        hatched->setImageIndex(glyph);
        hatched->setHatchGlyph(true);
        hatched->setImageColor(0x008000);
        box = std::to_string(left) + ", 26, " + std::to_string(left + 13) + ", 36";
        add(hatched, box.c_str());
    }

    // Buttons: the four caption shapes, a toggle and a push button.
    add(makeButton("left", "<<", STEP_COMMAND, KxButton::PUSH), "2, 40, 12, 50");
    add(makeButton("right", ">>", STEP_COMMAND, KxButton::PUSH), "14, 40, 24, 50");
    add(makeButton("up", "+", STEP_COMMAND, KxButton::PUSH), "26, 40, 36, 50");
    add(makeButton("down", "-", STEP_COMMAND, KxButton::PUSH), "38, 40, 48, 50");
    add(makeButton("hold", "Hold", HOLD_COMMAND, KxButton::TOGGLE), "50, 40, 66, 50");
    // Kept in a member because the hold and step commands write to it on each press; build must
    // have run before a command arrives.
    status = makeLabel("status", "Press a button");
    status->setUserBackground(true);
    status->setBackground(0xE0FFFF);
    add(status, "68, 40, 98, 50");

    // Alignments, colours and rotated text.
    const char* aligned[3] = {"left, top", "centre", "right, bottom"};
    for (int a = 0; a < 3; ++a) {
        std::string name = "aligned" + std::to_string(a);
        auto* label = makeLabel(name.c_str(), aligned[a]);
        // The same number serves both directions, so the three labels run diagonally from left and
        // top over the centre to right and bottom.
        label->setHorizontalAlignment(a);
        label->setVerticalAlignment(a);
        label->setTextColor(a == 1 ? 0x0000FF : 0x800000);
        int left = 2 + a * 20;
        // Steps of 20 cells with boxes 19 wide give 2 to 21, 22 to 41 and 42 to 61, which ends
        // just before the rotated label at 62.
        std::string box = std::to_string(left) + ", 54, " + std::to_string(left + 19) + ", 70";
        add(label, box.c_str());
    }
    auto* up = makeLabel("rotated_up", "reads upward");
    up->setFontOrientation(1);
    add(up, "62, 54, 68, 98");
    auto* down = makeLabel("rotated_down", "reads downward");
    down->setFontOrientation(2);
    add(down, "70, 54, 76, 98");

    // Panels: with a border, without one, and a form of labels inside one.
    auto* framed = new KxPanel;
    framed->setName("framed");
    add(framed, "2, 74, 18, 98");
    auto* open = new KxPanel;
    open->setName("open");
    open->setBorder(false);
    open->setBackground(0xF0F0F0);
    add(open, "20, 74, 36, 98");
    auto* form = new KxPanel;
    form->setName("form");
    form->setLayout(new KxFormLayout);
    for (int i = 0; i < 3; ++i) {
        std::string name = "row" + std::to_string(i);
        // Added without a box string, since the form layout arranges the rows. Names count from 0
        // and texts from 1, so "row0" reads "form row 1".
        form->add(makeLabel(name.c_str(), ("form row " + std::to_string(i + 1)).c_str()));
    }
    add(form, "38, 74, 60, 98");
    auto* bare = makeLabel("bare", "no border, no fill");
    bare->setBorder(false);
    bare->setFillStyle(0);
    add(bare, "78, 54, 98, 70");
}

bool ControlsShowcasePanel::onCommand(KxEvent& e)
{
    switch (e.code) {
    case STYLE_COMMAND:
        // Wraps around: 0, 1, 2, then 0 again. The title is set afterwards, when iStyle already
        // holds the new number.
        setStyle((iStyle + 1) % 3);
        if (auto* title = dynamic_cast<KxLabel*>(findComponent("title")))
            title->setText(styleNames[iStyle]);
        // The style applies to components outside this panel too, so the topmost component and the
        // canvas, where there is one, are repainted.
        if (KxComponent* top = getTopMost())
            top->invalidate(false);
        if (KxContainer* canvas = getCanvas())
            canvas->invalidate(false);
        return true;
    case HOLD_COMMAND:
    case STEP_COMMAND: {
        ++steps;
        // The toggle is asked afresh on each press, so a step button also reports it: the third
        // press with Hold down gives "Pressed 3, held".
        auto* hold = dynamic_cast<KxButton*>(findComponent("hold"));
        std::string text = "Pressed " + std::to_string(steps) + (hold && hold->isPressed() ? ", held" : "");
        status->setText(text.c_str());
        status->invalidate(false);
        return true;
    }
    default:
        return KxPanel::onCommand(e);
    }
}

ControlsShowcasePanel* addControlsShowcase(KxContainer* target, int x, int y, int style)
{
    // Any other value, such as the default -1, leaves the current look alone.
    if (style >= 0 && style <= 2)
        KxComponent::setStyle(style);
    auto* panel = new ControlsShowcasePanel;
    panel->setLocation(x, y);
    // Without a target the panel is neither owned nor laid out here, and the returned pointer is
    // the caller's to manage.
    if (target) {
        target->add(panel);
        panel->layoutAll();
    }
    return panel;
}
