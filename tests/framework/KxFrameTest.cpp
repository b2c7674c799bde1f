/*
 * Checks how a frame finds its client and footer containers, what gaining the focus does to its
 * place among its siblings, and how its properties dialog edits its name. A failed lookup throws a
 * KxException, which a helper turns into a string the tests can compare. The dialog is driven by a
 * callback in place of a user. The leak check is declared first in its scope, so it is destroyed
 * last, after the components made below it.
 */
#include "framework/KxFrame.h"

#include "tests/support/FrameworkTestSupport.h"
#include "foundation/KxException.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <string>

using wavemill_test::ComponentLeakCheck;

namespace {

// Returns an empty string when the lookup succeeds, so a match with an expected message also
// proves that the exception was thrown.
std::string errorOf(KxFrame& frame, bool footer, std::string* title = nullptr)
{
    try {
        if (footer)
            frame.getFooter();
        else
            frame.getClient();
    } catch (KxException* e) {
        // Message and title are copied before Delete, because the exception is caught by pointer
        // and is gone after that call.
        std::string message = e->getMessage().c_str();
        if (title)
            *title = e->getTitle().c_str();
        e->Delete();
        return message;
    }
    return "";
}

} // namespace

TEST(KxFrame, FindsClientAndFooterContainersByName)
{
    ComponentLeakCheck leaks;
    KxFrame frame;
    EXPECT_EQ(frame.getStretch(), 3);
    std::string title;
    EXPECT_EQ(errorOf(frame, false, &title), "Unable to find client panel.");
    EXPECT_EQ(title, "KxFrame");
    EXPECT_EQ(errorOf(frame, true), "Unable to find footer panel.");

    // A plain component of the right name is not a container.
    auto* plain = new KxComponent("client");
    frame.add(plain);
    EXPECT_EQ(errorOf(frame, false), "Unable to find client panel.");
    // After remove the component belongs to the test again, which has to delete it.
    frame.remove(plain);
    delete plain;

    auto* client = new KxContainer("client");
    auto* footer = new KxContainer("footer");
    frame.add(client);
    frame.add(footer);
    EXPECT_EQ(frame.getClient(), client);
    EXPECT_EQ(frame.getFooter(), footer);
}

TEST(KxFrame, GainingTheFocusBringsItToTheFrontAtAnyDepth)
{
    ComponentLeakCheck leaks;
    wavemill_test::resetInteractionState();
    KxContainer root("root");
    auto* holder = new KxContainer("holder");
    root.add(holder);
    auto* frame = new KxFrame;
    holder->add(frame);
    holder->add(new KxContainer("other"));
    // The frame starts at index 0 with "other" at 1. The front is the highest index, so the focus
    // must move the frame to 1.
    KxComponent::setFocus(frame);
    EXPECT_EQ(holder->getIndex(frame), 1);
    wavemill_test::resetInteractionState();
}

TEST(KxFrame, PropertiesDialogEditsTheName)
{
    ComponentLeakCheck leaks;
    KxFrame frame;
    frame.setName("first");
    std::string shown, templateName;
    int button = IDOK;
    CFunctionModalDriver driver;
    // Captures by reference, so the later change of button to IDCANCEL makes the same handler
    // cancel the second dialog. "second" is typed in both runs, and cancelling must discard it.
    driver.onDialog = [&](CDialog& dialog) {
        templateName = dialog.GetTemplateName().GetString();
        shown = dialog.GetDlgItemText(100).GetString();
        dialog.SetDlgItemText(100, "second");
        dialog.PressButton(button);
    };
    CModalDriverScope scope(driver);
    EXPECT_TRUE(frame.properties(nullptr));
    EXPECT_EQ(templateName, "KXFRAME");
    EXPECT_EQ(shown, "first");
    EXPECT_STREQ(frame.getName(), "second");

    button = IDCANCEL;
    frame.setName("kept");
    EXPECT_FALSE(frame.properties(nullptr));
    EXPECT_STREQ(frame.getName(), "kept");
}

namespace {

// Stands in for the scroll pane where the build has none: a container of the
// scroll pane's class name whose "client" viewport holds the view first.
class StandInScrollPane : public KxContainer
{
public:
    StandInScrollPane() : KxContainer("client") {}
    CRuntimeClass* GetRuntimeClass() const override { return &record; }
    static CRuntimeClass record;
};

CRuntimeClass StandInScrollPane::record = {"KxScrollPane", int(sizeof(StandInScrollPane)), 0xFFFF,
                                           nullptr, RUNTIME_CLASS(KxContainer)};

} // namespace

TEST(KxFrame, ClientInAScrollPaneIsTheViewedContainer)
{
    if (CRuntimeClass::FromName("KxScrollPane"))
        GTEST_SKIP() << "the library has its own scroll pane";
    // The record stays registered until the inner block has destroyed the frame and its pane.
    CRuntimeClass::Register(&StandInScrollPane::record);
    {
        ComponentLeakCheck leaks;
        KxFrame frame;
        auto* pane = new StandInScrollPane;
        auto* viewport = new KxContainer("client");
        auto* view = new KxContainer("view");
        viewport->add(view);
        // The slider goes in first, so the viewport has to be found by its name and not by its
        // position.
        pane->add(new KxComponent("v_slider"));
        pane->add(viewport);
        frame.add(pane);
        // The path is frame, pane "client", viewport "client", then the viewport's first child.
        EXPECT_EQ(frame.getClient(), view);
        // A pane whose viewport shows nothing has no client panel.
        viewport->remove(view);
        delete view;
        EXPECT_EQ(errorOf(frame, false), "Unable to find client panel.");
    }
    CRuntimeClass::Unregister(&StandInScrollPane::record);
}
