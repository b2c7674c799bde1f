/*
 * Drives the exception dialog without a user. A modal driver installed for a scope receives each
 * dialog or message box in a callback, which reads the controls, presses buttons and stores what
 * it saw; the expectations run after ReportError has returned. Control 100 holds the message, 110
 * the detail text and 120 the button that expands or collapses the window. Every test that shows a
 * dialog must have its driver scope in place before the call.
 */
#include "foundation/KxException.h"
#include "platform/core/CResourceException.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Values are copied out while the dialog is open, since its controls cannot be queried once it has
// closed.
struct Seen {
    CString caption, message, detail, buttonText;
    bool buttonEnabled = false;
    int height = 0;
    std::vector<std::pair<CString, int>> toggles; // button text and window height after each press
};

// Records the initial state, then one entry per press of the details button, and finally presses
// OK, which is where the returned IDOK comes from.
Seen reportAndWatch(KxException& error, int presses, int& beeps, int& result)
{
    Seen seen;
    CFunctionModalDriver driver;
    driver.onDialog = [&](CDialog& d) {
        seen.caption = d.GetWindowText();
        seen.message = d.GetDlgItemText(100);
        seen.detail = d.GetDlgItemText(110);
        seen.buttonText = d.GetDlgItemText(120);
        seen.buttonEnabled = d.GetDlgItem(120)->IsWindowEnabled();
        CRect rect;
        d.GetWindowRect(&rect);
        seen.height = rect.Height();
        for (int i = 0; i < presses; ++i) {
            d.PressButton(120);
            d.GetWindowRect(&rect);
            seen.toggles.emplace_back(d.GetDlgItemText(120), rect.Height());
        }
        d.PressButton(IDOK);
    };
    // The driver must be active before ReportError opens the dialog, and it outlives the scope
    // because it is declared first.
    CModalDriverScope scope(driver);
    result = error.ReportError();
    beeps = driver.beeps;
    return seen;
}

// Shows the bare template through a plain CDialog, giving a height that KxException has not
// halved. This avoids a fixed pixel number that would depend on font or layout.
int expandedHeight()
{
    // The template's own height in pixels, as the dialog lays it out.
    int height = 0;
    CFunctionModalDriver driver;
    driver.onDialog = [&](CDialog& d) {
        CRect rect;
        d.GetWindowRect(&rect);
        height = rect.Height();
    };
    CModalDriverScope scope(driver);
    CDialog plain("KXEXCEPTION");
    plain.DoModal();
    return height;
}

} // namespace

TEST(KxExceptionReport, ShowsTheCauseChainAndTogglesDetails)
{
    // The chain mixes two KxException levels with a platform exception at its end, which
    // contributes only its message and no title of its own kind. Line feeds become carriage return
    // and line feed for the edit controls.
    KxException error("Reader Error", "Bad token\non line 3",
                      new KxException("Inner", "Middle", new CResourceException("PICTURE")));
    int beeps = 0, result = 0;
    const Seen seen = reportAndWatch(error, 3, beeps, result);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(seen.caption, "Reader Error");
    EXPECT_EQ(seen.message, "Bad token\r\non line 3");
    const std::string detail = seen.detail.GetString();
    EXPECT_EQ(detail, "Reader Error:\r\nBad token\r\non line 3"
                      "\r\nThis is caused by...\r\nInner:\r\nMiddle"
                      "\r\nThis is caused by...\r\nResource Error: 'PICTURE' not found");
    EXPECT_TRUE(seen.buttonEnabled);
    EXPECT_EQ(seen.buttonText, "More...");

    const int full = expandedHeight();
    ASSERT_GT(full, 0);
    EXPECT_EQ(seen.height, full / 2) << "starts collapsed";
    ASSERT_EQ(seen.toggles.size(), 3u);
    // Collapsing halves the height in whole pixels and expanding doubles it, so an odd height
    // loses one: 301 would go to 150 and back to 300.
    EXPECT_EQ(seen.toggles[0], std::make_pair(CString("Less..."), (full / 2) * 2));
    EXPECT_EQ(seen.toggles[1], std::make_pair(CString("More..."), full / 2));
    EXPECT_EQ(seen.toggles[2].first, "Less...");
}

TEST(KxExceptionReport, WithoutCauseTheDetailsButtonIsDisabled)
{
    KxException error("System Error", "Non-zero return value", nullptr);
    int beeps = 0, result = 0;
    // One press is still attempted, to show that a disabled button changes neither its text nor
    // the height.
    const Seen seen = reportAndWatch(error, 1, beeps, result);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(seen.buttonEnabled);
    EXPECT_EQ(seen.buttonText, "More...");
    EXPECT_EQ(seen.detail, "System Error:\r\nNon-zero return value");
    ASSERT_EQ(seen.toggles.size(), 1u);
    EXPECT_EQ(seen.toggles[0].first, "More...") << "a disabled button cannot expand";
    EXPECT_EQ(seen.toggles[0].second, seen.height);
}

TEST(KxExceptionReport, ReleasesTheCaptureFirst)
{
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0));
    window.SetCapture();
    ASSERT_EQ(CWnd::GetCapture(), &window);
    // Starts as the window rather than null, so the test also fails if the callback never runs.
    CWnd* captureDuringDialog = &window;
    CFunctionModalDriver driver;
    driver.onDialog = [&](CDialog&) { captureDuringDialog = CWnd::GetCapture(); };
    CModalDriverScope scope(driver);
    KxException error("T", "M", nullptr);
    error.ReportError();
    EXPECT_EQ(captureDuringDialog, nullptr);
    window.DestroyWindow();
}

TEST(KxExceptionReport, FallsBackToAMessageBoxWithoutTheTemplate)
{
    CFunctionModalDriver driver;
    std::vector<MessageBoxRequest> boxes;
    bool dialogShown = false;
    driver.onDialog = [&](CDialog&) { dialogShown = true; };
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    };
    CModalDriverScope scope(driver);
    // Hides the module holding the dialog template, which forces the message box path. The switch
    // outlasts the call, so it is turned back on before the assertions, one of which can leave the
    // test early.
    wavemill::res::setLibraryModuleSearched(false);
    KxException error("Image Load Failure", "Unable to find resource '%s'", nullptr);
    const int result = error.ReportError();
    wavemill::res::setLibraryModuleSearched(true);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    // The percent sign must arrive unchanged; formatting this text would look for an argument that
    // does not exist.
    EXPECT_EQ(boxes[0].text, "Unable to find resource '%s'") << "the message is never a format";
    EXPECT_EQ(boxes[0].caption, "Image Load Failure");
    // The type also carries other flags, so only the button bits are compared.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
}
