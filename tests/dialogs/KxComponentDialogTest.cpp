/*
 * Checks how a component's property dialog is found, shown and stored, with no person at the
 * screen. A CFunctionModalDriver answers in the user's place while its CModalDriverScope lives:
 * its onDialog reads and types into the fields and presses buttons. Field 100 holds the
 * component's name. The fixture adds a panel template for the length of each test; the test of a
 * missing template takes it away and has to put it back.
 */
#include "dialogs/KxComponentDialog.h"
#include "foundation/KxException.h"
#include "framework/KxComponent.h"
#include "framework/KxPanel.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

using namespace wavemill::res;

namespace {

// Has a runtime class but no template, so a search that starts here must go on to KxPanel.
class TestPanel : public KxPanel
{
    DECLARE_DYNAMIC(TestPanel)
};
IMPLEMENT_DYNAMIC(TestPanel, KxPanel)

// A panel template the library does not carry, so that the class chain has
// something to find between the most derived class and KxComponent.
const char* const kScript = R"(
KXPANEL DIALOG 0, 0, 230, 58
CAPTION "Panel Properties"
BEGIN
    EDITTEXT 100, 36, 8, 128, 14
    DEFPUSHBUTTON "OK", IDOK, 173, 7, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 173, 26, 50, 14
END
)";

class ComponentDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module = ResourceModule::fromScript(kScript, "test.rc");
        ASSERT_TRUE(module);
        registerModule(module);
    }
    // Takes the panel template out again, so that other tests in the program do not find it.
    void TearDown() override { unregisterModule(module.get()); }
    std::shared_ptr<ResourceModule> module;
};

} // namespace

// The names come back in the spelling of the class, while the script spells its template KXPANEL:
// the lookup ignores case. A null component gets KxComponent's template.
TEST_F(ComponentDialogTest, TemplateIsTheNearestClassOfTheChainThatHasOne)
{
    TestPanel derived;
    KxPanel panel;
    KxContainer container;
    KxComponent component;
    EXPECT_EQ(std::string(KxComponentDialog::findTemplateName(&derived)), "KxPanel") << "the base class's dialog";
    EXPECT_EQ(std::string(KxComponentDialog::findTemplateName(&panel)), "KxPanel");
    EXPECT_EQ(std::string(KxComponentDialog::findTemplateName(&container)), "KxComponent")
        << "a menu of the class's name is no dialog template";
    EXPECT_EQ(std::string(KxComponentDialog::findTemplateName(&component)), "KxComponent");
    EXPECT_EQ(std::string(KxComponentDialog::findTemplateName(nullptr)), "KxComponent");
}

TEST_F(ComponentDialogTest, ShowsTheNameAndStoresItOnlyOnOk)
{
    struct Case {
        int button;
        bool ok;
        const char* name;
    };
    // Button 0 presses nothing, so the driver returns with the dialog neither confirmed nor
    // cancelled; that must count as not OK. The new name is typed in all three cases, so the
    // button alone decides whether it is stored.
    for (const Case& c : {Case{IDCANCEL, false, "before"}, Case{IDOK, true, "after"}, Case{0, false, "before"}}) {
        KxComponent component("before");
        CString shown, caption;
        CFunctionModalDriver driver;
        driver.onDialog = [&](CDialog& d) {
            shown = d.GetDlgItemText(100);
            caption = d.GetWindowText();
            d.SetDlgItemText(100, "after");
            if (c.button)
                d.PressButton(c.button);
        };
        CModalDriverScope scope(driver);
        EXPECT_EQ(KxComponentDialog::showProperties(&component, nullptr), c.ok);
        EXPECT_EQ(shown, "before");
        EXPECT_EQ(caption, "Component Properties");
        EXPECT_EQ(component.getName(), c.name) << "Cancel leaves the name as it was";
    }
}

TEST_F(ComponentDialogTest, MissingTemplateRaisesTheComponentsError)
{
    KxPanel panel;
    // Both sources have to go. With just the panel template gone, the search would go on to
    // KxComponent's template in the library and raise no error.
    setLibraryModuleSearched(false);
    unregisterModule(module.get());
    std::string title, message;
    try {
        KxComponentDialog::showProperties(&panel, nullptr);
    } catch (KxException* error) {
        // The texts are copied before Delete, because the exception object is gone after it.
        title = error->getTitle().c_str();
        message = error->getMessage().c_str();
        EXPECT_NE(error->getCause(), nullptr) << "the resource error is kept as the cause";
        error->Delete();
    }
    // Restored before the texts are compared, for TearDown and later tests. Had nothing been
    // thrown, the texts would still be empty and the comparisons would fail.
    setLibraryModuleSearched(true);
    registerModule(module);
    EXPECT_EQ(title, "KxPanel");
    EXPECT_EQ(message, "Unable to create dialog 'KxPanel'");
}

TEST_F(ComponentDialogTest, ThePropertiesCommandOpensTheDialogAndAnswersFalse)
{
    KxComponent component("old");
    CFunctionModalDriver driver;
    int shown = 0;
    driver.onDialog = [&](CDialog& d) {
        ++shown;
        d.SetDlgItemText(100, "new");
        d.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    // The answer is false even though OK was pressed and the name stored, so it says nothing about
    // success.
    EXPECT_FALSE(component.properties(nullptr));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(component.getName(), "new");
}
