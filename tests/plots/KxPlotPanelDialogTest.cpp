/*
 * Runs the plot's property dialog with a scripted driver in place of a user. While the driver
 * scope is open, properties() hands the dialog to onDialog, which reads and fills the controls and
 * presses a button. The second pass starts from the aperture the first one applied, so their order
 * matters.
 */
#include "plots/KxPlotPanelDialog.h"

#include "plots/KxPlotFrame.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<KxPlotFrame> frameWithData()
{
    auto frame = std::make_unique<KxPlotFrame>(0);
    frame->create();
    frame->setBounds(CRect(0, 0, 500, 600));
    frame->layoutAll();
    std::vector<double> v(11);
    // The values equal their times over 0 to 10 s, so a dialog entry in seconds is ten times the
    // plot's fraction.
    for (int i = 0; i < 11; ++i)
        v[size_t(i)] = i;
    frame->insertXCurve(v.data(), 11, 0, 10, "VA");
    frame->insertYCurve(v.data(), 11, 0, 10, "IA");
    return frame;
}

TEST(KxPlotPanelDialog, ApertureInSecondsMarkersAndDrawingStyle)
{
    auto frame = frameWithData();
    KxPlotPanel* plot = frame->getPlot();
    std::string templateName;
    CFunctionModalDriver driver;
    driver.onDialog = [&](CDialog& dialog) {
        // Kept for a check after the dialog has closed. It stays empty if the handler does not
        // run, so that check also shows that the dialog was opened.
        templateName = dialog.GetTemplateName().GetString();
        EXPECT_STREQ("Plot Properties", dialog.GetWindowText());
        EXPECT_STREQ(" 0.000", dialog.GetDlgItemText(2008));
        EXPECT_STREQ("10.000", dialog.GetDlgItemText(2009));
        // Start 2 s and width 3 s of a 10 s span give an aperture from 0.2 to 0.5; the marker at 5
        // s becomes 0.5.
        dialog.SetDlgItemText(2008, "2");
        dialog.SetDlgItemText(2009, "3");
        dialog.SetDlgItemText(5005, "5");
        dialog.CheckRadioButton(1002, 1003, 1003);
        dialog.CheckDlgButton(3012, BST_CHECKED);
        dialog.PressButton(IDOK);
    };
    {
        CModalDriverScope scope(driver);
        EXPECT_TRUE(plot->properties(nullptr));
    }
    EXPECT_EQ("KXPLOTPANEL", templateName);
    EXPECT_NEAR(0.2, plot->getApertureStart(), 1e-12);
    EXPECT_NEAR(0.5, plot->getApertureEnd(), 1e-12);
    EXPECT_TRUE(plot->isPrimaryScatter());
    EXPECT_TRUE(plot->isMarkersEnabled());
    EXPECT_NEAR(0.5, frame->getMarkerXPosition(), 1e-12);

    // A field that does not read keeps the dialog open; Cancel changes nothing.
    int messages = 0;
    driver.onMessageBox = [&](const MessageBoxRequest&) {
        ++messages;
        return IDOK;
    };
    driver.onDialog = [&](CDialog& dialog) {
        dialog.SetDlgItemText(2009, "three");
        dialog.PressButton(IDOK);
        // The failed OK must leave the dialog open for Cancel to end it, with a single message
        // shown and properties() returning false.
        dialog.PressButton(IDCANCEL);
    };
    {
        CModalDriverScope scope(driver);
        EXPECT_FALSE(plot->properties(nullptr));
    }
    EXPECT_EQ(1, messages);
    EXPECT_NEAR(0.5, plot->getApertureEnd(), 1e-12);
}

} // namespace
