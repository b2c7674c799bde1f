// Without a modal driver, dialogs, popup menus and message boxes run real Qt
// modal loops; these tests answer them from inside the loop as a user would.
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CWnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

// Calls act with the top modal or popup widget once the loop shows it.
void whenShown(std::function<bool(QWidget*)> act)
{
    // The timer has to outlive this function, because it can only tick once the caller has entered
    // the modal loop. It therefore lives on the heap and deletes itself when it is done.
    auto* timer = new QTimer;
    timer->setInterval(5);
    int tries = 0;
    // tries is captured by value, so the mutable lambda counts in its own copy. act is copied too,
    // but whatever it captured by reference must stay alive until the loop ends.
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries]() mutable {
        QWidget* top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        // A false from act means "not ready yet" and the next tick asks again. The 401st tick
        // without success stops the timer, after about 2 s at 5 ms each.
        if ((top && act(top)) || ++tries > 400) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

TEST(RealModalRun, DialogEndsFromItsOwnLoop)
{
    ASSERT_EQ(CModalDriver::current(), nullptr);
    CDialog dialog("KXFRAME");
    whenShown([&](QWidget*) {
        // The dialog may be up before its controls can be used, so wait for both the running state
        // and control 100.
        if (!dialog.IsRunning() || !dialog.GetDlgItem(100))
            return false;
        dialog.SetDlgItemText(100, "typed");
        dialog.PressButton(IDOK);
        return true;
    });
    CString text;
    dialog.SetCommandHandler(IDOK, [&] {
        // Read inside the handler, before EndDialog, so that the text does not depend on the
        // controls outliving the loop.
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
        // Only this dialog's own widget may be rejected; the check also makes the unchecked cast
        // valid.
        if (top != dialog.GetDialogWidget())
            return false;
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
                // Return triggers the active action, so the action has to be made active before
                // the key is sent.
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
    // With TPM_RETURNCMD the result is the id of the picked item and not a success flag; the cast
    // only matches the types.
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
            shownText = box->text();
            // button() gives null for a button the box lacks, so each case must press one that its
            // type offers.
            box->button(c.press)->click();
            return true;
        });
        EXPECT_EQ(MessageBox(nullptr, "Really <b>%d</b>?", "Question", c.type), c.expected);
        EXPECT_EQ(shownText, "Really <b>%d</b>?") << "plain text, never a format";
    }
}
