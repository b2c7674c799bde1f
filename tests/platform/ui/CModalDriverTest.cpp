#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CPrintDialog.h"

#include <gtest/gtest.h>

#include <QPrinter>

TEST(CModalDriver, MessageBoxesReachTheDriverWithTheirTextAndButtons)
{
    CFunctionModalDriver driver;
    std::vector<MessageBoxRequest> seen;
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        seen.push_back(request);
        return IDYES;
    };
    CModalDriverScope scope(driver);
    EXPECT_EQ(MessageBox(nullptr, "100% %s %n", "Caption", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(AfxMessageBox("text", MB_OKCANCEL), IDYES);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "100% %s %n") << "shown as it stands";
    EXPECT_EQ(seen[0].caption, "Caption");
    EXPECT_EQ(seen[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(seen[1].caption, AfxGetAppName());
    AfxMessageBox(57714u);
    EXPECT_EQ(seen.back().text, "Paste the clipped component here") << "from the string table";
    MessageBeep(MB_OK);
    MessageBeep(0xFFFFFFFF);
    EXPECT_EQ(driver.beeps, 2);
}

TEST(CModalDriver, DefaultAnswersCancelWhereTheBoxCan)
{
    CModalDriver driver;
    CModalDriverScope scope(driver);
    struct Case {
        UINT type;
        int answer;
    };
    for (const Case& c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNO, IDNO},
                          Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_RETRYCANCEL, IDCANCEL}})
        EXPECT_EQ(MessageBox(nullptr, "t", "c", c.type), c.answer) << c.type;
    CFileDialog file(TRUE);
    EXPECT_EQ(file.DoModal(), IDCANCEL);
    EXPECT_EQ(file.GetPathName(), "");
    CColorDialog colour(0x123456);
    EXPECT_EQ(colour.DoModal(), IDCANCEL);
    EXPECT_EQ(colour.GetColor(), 0x123456u);
}

TEST(CModalDriver, ScopesNest)
{
    CModalDriver outer, inner;
    {
        CModalDriverScope a(outer);
        {
            CModalDriverScope b(inner);
            EXPECT_EQ(CModalDriver::current(), &inner);
        }
        EXPECT_EQ(CModalDriver::current(), &outer);
    }
    EXPECT_EQ(CModalDriver::current(), nullptr);
}

TEST(CFileDialog, FiltersAndTheDefaultExtension)
{
    const auto filters = CFileDialog::ParseFilter("Enhanced Meta-File (*.emf)|*.emf|Text|*.txt; *.log||ignored|*.x|");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "Enhanced Meta-File (*.emf)");
    ASSERT_EQ(filters[1].patterns.size(), 2u);
    EXPECT_EQ(filters[1].patterns[1], "*.log");
    EXPECT_TRUE(CFileDialog::ParseFilter("no bars at all").empty());
    EXPECT_TRUE(CFileDialog::ParseFilter(nullptr).empty());

    CFunctionModalDriver driver;
    driver.onFileDialog = [](CFileDialog& dialog) {
        EXPECT_FALSE(dialog.IsOpenDialog());
        EXPECT_EQ(dialog.GetDefaultExt(), "emf");
        EXPECT_EQ(dialog.GetInitialFileName(), "start");
        EXPECT_TRUE(dialog.GetFlags() & OFN_OVERWRITEPROMPT);
        dialog.SetResultPath("/tmp/out/graph");
        return true;
    };
    CModalDriverScope scope(driver);
    CFileDialog save(FALSE, ".emf", "start", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Enhanced Meta-File (*.emf)|*.emf||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/tmp/out/graph.emf");
    EXPECT_EQ(save.GetFileName(), "graph.emf");
    EXPECT_EQ(save.GetFileTitle(), "graph");
    EXPECT_EQ(save.GetFileExt(), "emf");
    save.SetResultPath("/tmp/a.txt");
    EXPECT_EQ(save.GetPathName(), "/tmp/a.txt") << "an extension of its own is kept";
}

TEST(CColorAndPrintDialogs, AnswersThroughTheDriver)
{
    CFunctionModalDriver driver;
    driver.onColorDialog = [](CColorDialog& dialog) {
        EXPECT_EQ(dialog.GetInitialColor(), 0x0000FFu);
        dialog.SetResultColor(0xFF00FF00);
        return true;
    };
    driver.onPrintDialog = [](CPrintDialog& dialog) {
        dialog.SetPrintToFile("/tmp/wavemill-print.pdf");
        dialog.SetCopies(0);
        return true;
    };
    CModalDriverScope scope(driver);
    CColorDialog colour(0x0000FF);
    ASSERT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), 0x00FF00u) << "the top byte is not part of a colour";

    CPrintDialog print(FALSE);
    ASSERT_EQ(print.DoModal(), IDOK);
    EXPECT_TRUE(print.PrintToFile());
    EXPECT_EQ(print.GetCopies(), 1);
    EXPECT_EQ(print.GetPrinter()->outputFileName(), "/tmp/wavemill-print.pdf");
    EXPECT_EQ(print.GetPrinter()->outputFormat(), QPrinter::PdfFormat);
}
