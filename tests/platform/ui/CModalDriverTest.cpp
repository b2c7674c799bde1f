/*
 * Tests the two ways in which modal UI gets its answers. While a CModalDriverScope is alive,
 * message boxes and dialogs go to its driver, whose callbacks inspect the request and set a
 * result. With no current driver the same calls run real Qt modal loops, and whenShown acts from a
 * timer inside the loop. whenShown has to come before the blocking call, since nothing after that
 * call runs until its loop ends.
 */
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CWnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>

TEST(CModalDriver, MessageBoxesReachTheDriverWithTheirTextAndButtons)
{
    CFunctionModalDriver driver;
    std::vector<MessageBoxRequest> seen;
    // The answer goes back to the caller as given, without a check against the buttons: the
    // MB_OKCANCEL box below returns IDYES too.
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
    // This overload was given no caption, so the application's name fills the field.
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
    // A box with a Cancel button answers IDCANCEL, a plain yes/no box IDNO, and a box with nothing
    // but OK can only answer IDOK.
    for (const Case& c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNO, IDNO},
                          Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_RETRYCANCEL, IDCANCEL}})
        EXPECT_EQ(MessageBox(nullptr, "t", "c", c.type), c.answer) << c.type;
    CFileDialog file(TRUE);
    EXPECT_EQ(file.DoModal(), IDCANCEL);
    // A cancelled dialog must not leave half a result: the path stays empty, and the colour dialog
    // keeps the colour it was given.
    EXPECT_EQ(file.GetPathName(), "");
    CColorDialog colour(0x123456);
    EXPECT_EQ(colour.DoModal(), IDCANCEL);
    EXPECT_EQ(colour.GetColor(), 0x123456u);
}

// Each scope puts back the driver it replaced, so scopes must end in the reverse order of their
// start, as nested blocks make them do.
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
    // The string is read as pairs of description and patterns split at bars. The empty description
    // after "||" ends the list, so the pair behind it is dropped. Patterns split at semicolons and
    // lose their blanks: "*.txt; *.log" gives "*.txt" and "*.log".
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
        // The constructor below gets ".emf"; the dot is stripped, so a callback can rely on the
        // bare extension.
        EXPECT_EQ(dialog.GetDefaultExt(), "emf");
        EXPECT_EQ(dialog.GetInitialFileName(), "start");
        EXPECT_TRUE(dialog.GetFlags() & OFN_OVERWRITEPROMPT);
        // Chosen without an extension, so the default one is added and the caller sees
        // /tmp/out/graph.emf.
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

    // A chosen name that is not UTF-8 keeps its bytes in every part.
    save.SetResultPath("/tmp/M\xFCller");
    // A lone 0xFC byte is not valid UTF-8, and decoding it into a QString as UTF-8 would replace
    // it. It has to survive in path, name and title while the extension is still appended.
    EXPECT_EQ(save.GetPathName(), "/tmp/M\xFCller.emf");
    EXPECT_EQ(save.GetFileName(), "M\xFCller.emf");
    EXPECT_EQ(save.GetFileTitle(), "M\xFCller");
    // A leading dot counts as the start of the extension, which leaves the title empty and gives
    // the default extension no reason to be added.
    save.SetResultPath("/tmp/.hidden");
    EXPECT_EQ(save.GetFileTitle(), "");
    EXPECT_EQ(save.GetFileExt(), "hidden");
}

TEST(CColorAndPrintDialogs, AnswersThroughTheDriver)
{
    CFunctionModalDriver driver;
    driver.onColorDialog = [](CColorDialog& dialog) {
        EXPECT_EQ(dialog.GetInitialColor(), 0x0000FFu);
        // The low 24 bits are kept: 0xFF00FF00 becomes 0x00FF00.
        dialog.SetResultColor(0xFF00FF00);
        return true;
    };
    driver.onPrintDialog = [](CPrintDialog& dialog) {
        dialog.SetPrintToFile("/tmp/wavemill-print.pdf");
        // Zero copies is not a usable count; GetCopies below reports it raised to 1.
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

// Without a modal driver, dialogs, popup menus and message boxes run real Qt
// modal loops; the tests below answer them from inside the loop as a user would.
namespace {

// Calls act with the top modal or popup widget once the loop shows it. When
// act never succeeds, the loop is closed after two seconds so that the test
// fails instead of hanging in it.
void whenShown(std::function<bool(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    int tries = 0;
    // The lambda owns its copies of act and tries, because whenShown has returned before the first
    // tick. Whatever act captures by reference must outlive the modal loop.
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries]() mutable {
        // A popup menu is not the active modal widget, so it has to be asked for separately, and
        // first, as it may be open above a dialog.
        QWidget* top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        const bool done = top && act(top);
        // False from act means "not yet", and the next tick tries again. 400 tries at 5 ms make
        // the two seconds.
        if (!done && ++tries <= 400)
            return;
        // This runs inside the timer's own timeout signal, so the timer is stopped now and deleted
        // later from the event loop; a direct delete would destroy the lambda while it executes.
        timer->stop();
        timer->deleteLater();
        if (done)
            return;
        ADD_FAILURE() << "the modal loop never showed what the test waits for";
        if (top) {
            if (auto* dialog = qobject_cast<QDialog*>(top))
                dialog->reject();
            else
                top->close();
        }
    });
    timer->start();
}

} // namespace

TEST(RealModalRun, DialogEndsFromItsOwnLoop)
{
    // A driver left installed would answer DoModal itself, and the real loop under test would not
    // run.
    ASSERT_EQ(CModalDriver::current(), nullptr);
    CDialog dialog("KXFRAME");
    whenShown([&](QWidget*) {
        // A tick may come before the dialog and its control 100 exist; returning false waits for
        // the next one.
        if (!dialog.IsRunning() || !dialog.GetDlgItem(100))
            return false;
        dialog.SetDlgItemText(100, "typed");
        dialog.PressButton(IDOK);
        return true;
    });
    CString text;
    // Set before DoModal, as PressButton(IDOK) reaches this handler from within the loop. It reads
    // the field first and then ends the loop with the value that DoModal returns.
    dialog.SetCommandHandler(IDOK, [&] {
        text = dialog.GetDlgItemText(100);
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(text, "typed");
}

TEST(RealModalRun, EscapeCancelsARealDialog)
{
    CDialog dialog("KXCOMPONENT");
    whenShown([&](QWidget* top) {
        if (top != dialog.GetDialogWidget())
            return false;
        // QDialog itself calls reject for the Escape key, so this takes the same way out without
        // depending on keyboard focus.
        static_cast<QDialog*>(top)->reject();
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(RealModalRun, PopupMenuPicksAnAction)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu("KXCOMPONENT"));
    whenShown([](QWidget* top) {
        auto* popup = qobject_cast<QMenu*>(top);
        if (!popup)
            return false;
        for (QAction* action : popup->actions()) {
            if (action->text() == "&Copy") {
                EXPECT_TRUE(action->isEnabled());
                // Return triggers the active action, so the action is made active first. The key
                // event is sent straight to the popup and needs no focus.
                popup->setActiveAction(action);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(popup, &enter);
                return true;
            }
            if (action->text() == "Paste")
                EXPECT_FALSE(action->isEnabled()) << "greyed in the resource";
        }
        return false;
    });
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 10, 10, nullptr), BOOL(57713));
}

TEST(RealModalRun, MessageBoxReturnsThePressedButton)
{
    struct Case {
        UINT type;
        QMessageBox::StandardButton press;
        int expected;
    };
    for (const Case& c : {Case{MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO},
                          Case{MB_OKCANCEL, QMessageBox::Ok, IDOK},
                          Case{MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL}}) {
        QString shownText;
        whenShown([&](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box)
                return false;
            // Copied before the click, because the click ends the box's loop.
            shownText = box->text();
            box->button(c.press)->click();
            return true;
        });
        EXPECT_EQ(MessageBox(nullptr, "Really <b>%d</b>?", "Question", c.type), c.expected);
        EXPECT_EQ(shownText, "Really <b>%d</b>?") << "plain text, never a format";
    }
}

TEST(RealModalRun, OwnerDestroyedDuringTheRunEndsItSafely)
{
    // A timer or posted message may close the owner window while a box, a
    // file dialog or a popup is open over it; the run ends as a cancel.
    struct Case {
        const char* what;
        std::function<int(CWnd*)> run;
        int expected;
    };
    const Case cases[] = {
        {"message box", [](CWnd* owner) { return MessageBox(owner, "text", "caption", MB_OKCANCEL); }, IDCANCEL},
        {"template dialog",
         [](CWnd* owner) {
             CDialog dialog("KXFRAME", owner);
             return int(dialog.DoModal());
         },
         IDCANCEL},
        {"file dialog",
         [](CWnd* owner) {
             CFileDialog dialog(TRUE, nullptr, nullptr, 0, nullptr, owner);
             return int(dialog.DoModal());
         },
         IDCANCEL},
        {"colour dialog",
         [](CWnd* owner) {
             CColorDialog dialog(0, 0, owner);
             return int(dialog.DoModal());
         },
         IDCANCEL},
        {"popup menu",
         [](CWnd* owner) {
             CMenu menu;
             menu.LoadMenu("KXCOMPONENT");
             return int(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 10, 10, owner));
         },
         0},
    };
    for (const Case& c : cases) {
        auto* owner = new CWnd;
        ASSERT_TRUE(owner->Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 80, 80}, nullptr, 0));
        // Any top widget will do, since the act is aimed at the owner. It destroys the window but
        // keeps the CWnd object, which is deleted once the run has returned. Returning true stops
        // the timer, so the run has to end because its owner went away, not because whenShown
        // closed it.
        whenShown([&](QWidget*) {
            owner->DestroyWindow();
            return true;
        });
        EXPECT_EQ(c.run(owner), c.expected) << c.what;
        delete owner;
    }
}
