/*
 * Turns a dialog template into a live Qt dialog and runs it modally or modeless. build finds the
 * template, creates the Qt dialog, takes the dialog units from its font and then makes a widget
 * and a CDialogItem for each control; OnInitDialog follows, before the dialog is shown. Controls
 * report through itemCommand as WM_COMMAND, which OnCommand hands to a registered handler, OnOK or
 * OnCancel; the defaults of those two call EndDialog, which stores the result and closes or hides
 * the dialog. On teardown the items let go of their widgets before Qt deletes them.
 */
#include "platform/ui/CDialog.h"

#include "platform/core/CResourceException.h"
#include "platform/core/CStringArray.h"
#include "platform/gdi/CDC.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/ResourceStyles.h"
#include "platform/ui/CDialogInternal.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/DialogFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

using namespace wavemill::detail;
using namespace wavemill::res;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

// The Qt dialog: Escape and closing the window cancel, painting gives the
// dialog object its turn first.
class CDialog::DialogWidget : public QDialog
{
public:
    DialogWidget(CDialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

    // Qt's own ways to finish (Enter, Escape, the close button) are sent through the virtual OnOK
    // and OnCancel, so a derived dialog can refuse to close. EndDialog calls QDialog::done, which
    // does not come back through these two.
    void accept() override { m_owner.OnOK(); }
    void reject() override { m_owner.OnCancel(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QDialog::paintEvent(event);
        if (!m_owner.m_dialogPaint || width() <= 0 || height() <= 0)
            return;
        // The handler draws on a separate transparent image, so wherever it draws nothing the
        // background painted by QDialog stays visible.
        QImage surface(size(), QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::transparent);
        {
            CDC dc;
            dc.attachImage(&surface);
            m_owner.OnDialogPaint(&dc);
            dc.detachImage();
        }
        QPainter painter(this);
        painter.drawImage(0, 0, surface);
    }

private:
    CDialog& m_owner;
};

// ---------------------------------------------------------------------------
// CDialog

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_templateName(templateName), m_parentWnd(parent)
{
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(int(templateId)), m_parentWnd(parent)
{
    // The name is kept for GetTemplateName and for the exception of DoModal; the lookup itself
    // goes by the number.
    m_templateName.Format("#%u", templateId);
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* parent)
    : m_templateName(dialogTemplate.name.toString().c_str()),
      m_template(std::make_unique<DialogTemplate>(dialogTemplate)),
      m_parentWnd(parent)
{
}

CDialog::~CDialog()
{
    // The derived part of the object is already gone here, so an OnDestroy override in a derived
    // class is not reached from this call.
    destroyWidgets();
}

bool CDialog::resolveTemplate()
{
    // A template given to the constructor, or found by an earlier run, is used again without a
    // lookup; Create resets it to force a new one.
    if (m_template)
        return true;
    // Number 0 stands for "no number" and selects the lookup by name.
    const DialogTemplate* found =
        m_templateId ? findDialog(m_templateId) : findDialog(std::string_view(m_templateName.GetString()));
    if (!found)
        return false;
    m_template = std::make_unique<DialogTemplate>(*found);
    return true;
}

QWidget* CDialog::createControl(const DialogControl& control)
{
    QWidget* widget = CDialogControls::create(*this, control);
    const DWORD style = control.style;

    RECT rect{control.x, control.y, control.x + control.cx, control.y + control.cy};
    MapDialogRect(&rect);
    int height = rect.bottom - rect.top;
    // For these kinds the template's height is only an upper limit: a control mapped to 160 pixels
    // whose size hint is 24 becomes 24 high.
    if (CDialogControls::widgetHeight(control.kind()))
        height = std::min(height, widget->sizeHint().height());
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, height);
    widget->setFont(m_dialogWidget->font());
    // Without WS_TABSTOP a control can still be focused by a click, but the Tab key passes it by.
    if (!CDialogControls::takesFocus(control.kind()))
        widget->setFocusPolicy(Qt::NoFocus);
    else if (!(style & WS_TABSTOP))
        widget->setFocusPolicy(Qt::ClickFocus);
    else
        widget->setFocusPolicy(Qt::StrongFocus);
    widget->setEnabled(!(style & WS_DISABLED));
    widget->setVisible(style & WS_VISIBLE);
    return widget;
}

bool CDialog::build(bool modal)
{
    // Widgets of an earlier run go first, so the same object can be built again. If the template
    // is then not found, nothing new has been created.
    destroyWidgets();
    if (!resolveTemplate())
        return false;
    const DialogTemplate& tmpl = *m_template;
    m_modal = modal;
    m_ended = false;
    m_result = -1;

    QWidget* parentWidget = modalOwnerWidget(m_parentWnd);
    auto* dialog = new DialogWidget(*this, parentWidget);
    m_dialogWidget = dialog;
    dialog->setModal(modal);
    // CustomizeWindowHint switches off Qt's default title bar buttons, so a close button appears
    // only when the template has WS_SYSMENU.
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (tmpl.style & WS_SYSMENU)
        flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    dialog->setWindowFlags(flags);
    dialog->setSizeGripEnabled(tmpl.style & WS_THICKFRAME);

    const QFont font = wavemill::detail::dialogFont(tmpl.hasFont ? tmpl.faceName : std::string(),
                                                    tmpl.hasFont ? tmpl.pointSize : 8, tmpl.weight, tmpl.italic);
    dialog->setFont(font);
    // Must come before the first MapDialogRect: the client size below and the rectangle of each
    // control are scaled by these two values.
    wavemill::detail::dialogBaseUnits(font, m_baseX, m_baseY);

    RECT client{0, 0, tmpl.cx, tmpl.cy};
    MapDialogRect(&client);
    dialog->resize(client.right, client.bottom);
    if (parentWidget) {
        const QRect area = parentWidget->frameGeometry();
        // An owner centred on (800, 450) and a client area of 400 by 300 put the corner at (600,
        // 300); the dialog's own frame is not counted.
        dialog->move(area.center() - QPoint(client.right / 2, client.bottom / 2));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        dialog->move(screen->availableGeometry().center() - QPoint(client.right / 2, client.bottom / 2));
    }

    // The platform window exists from here on, so the window rectangle has its
    // frame during OnInitDialog, as it has in the original system.
    dialog->winId();
    AttachWidget(dialog, true);
    // CWnd::SetWindowText through a CWnd* reaches only the Qt title.
    QObject::connect(dialog, &QWidget::windowTitleChanged, dialog,
                     [this](const QString& title) { m_caption = toBytes(title, m_caption); });
    // Set before the title, because the handler connected above reads m_caption when the title
    // changes.
    m_caption = tmpl.caption.c_str();
    CWnd::SetWindowText(m_caption);

    for (const DialogControl& control : tmpl.controls) {
        QWidget* widget = createControl(control);
        auto item = std::make_unique<CDialogItem>(*this, control, widget);
        item->attach();
        CDialogItem* raw = item.get();
        // Stored in template order, which makes the index in m_items the tab order that the
        // navigation functions rely on.
        m_items.push_back(std::move(item));
        // Connected last, when the item is attached and in the list, so a notification already
        // finds it through GetDlgItem.
        CDialogControls::connect(*this, *raw);
    }
    return true;
}

void CDialog::destroyWidgets()
{
    if (GetSafeHwnd())
        CWnd::DestroyWindow(); // OnDestroy lets go of the controls
    // Catches items left when there was no window to destroy; after OnDestroy the list is empty
    // and this does nothing, so repeated calls do no harm.
    for (auto& item : m_items) {
        if (item->GetSafeHwnd())
            item->DestroyWindow();
    }
    m_items.clear();
    m_dialogWidget = nullptr;
}

void CDialog::OnDestroy()
{
    // The Qt dialog, and with it every control widget, goes after this.
    for (auto& item : m_items) {
        if (item->GetSafeHwnd())
            item->DestroyWindow();
    }
    m_items.clear();
    m_dialogWidget = nullptr;
    // A window destroyed in the middle of a modal run counts as cancelled. A result already given
    // to EndDialog is kept, since m_ended is then set.
    if (m_running && m_modal && !m_ended) {
        m_result = IDCANCEL;
        m_ended = true;
    }
    CWnd::OnDestroy();
}

INT_PTR CDialog::DoModal()
{
    // A nested call must not rebuild the dialog under the run in progress, so it gets -1.
    if (m_running)
        return -1;
    if (!build(true))
        throw new CResourceException(m_templateName);
    m_running = true;
    {
        // However the run ends, by an exception from a handler too, the dialog
        // goes away and can be run again.
        struct EndOfRun {
            CDialog& dialog;
            ~EndOfRun()
            {
                // Cleared before the widgets go, so that OnDestroy does not take this teardown for
                // a cancelled run and overwrite the result.
                dialog.m_running = false;
                dialog.destroyWidgets();
            }
        } endOfRun{*this};
        // OnInitDialog may destroy the window; the guarded pointer is then null and the run is
        // skipped.
        QPointer<QDialog> dialog = m_dialogWidget;
        const BOOL focusFirst = OnInitDialog();
        // When OnInitDialog already called EndDialog, the dialog is not shown and that result is
        // returned.
        if (!m_ended && dialog) {
            if (CModalDriver* driver = CModalDriver::current()) {
                dialog->show();
                if (focusFirst)
                    if (CWnd* first = GetNextDlgTabItem(nullptr))
                        first->widget()->setFocus();
                driver->runDialog(*this);
                // A driver that returns without ending the dialog has cancelled it.
                if (!m_ended)
                    EndDialog(IDCANCEL);
            } else {
                dialog->exec(); // may end with the dialog destroyed (OnDestroy)
                if (!m_ended) // closed by other means than EndDialog
                    m_result = IDCANCEL;
            }
        }
    }
    // Read after the widgets are gone, which works because the result lives in this object and not
    // in the Qt dialog.
    return m_result;
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent)
{
    m_templateName = templateName;
    // A number left from earlier would win over the new name in resolveTemplate.
    m_templateId = 0;
    m_template.reset();
    m_parentWnd = parent;
    return CreateModeless();
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = int(templateId);
    m_templateName.Format("#%u", templateId);
    m_template.reset();
    m_parentWnd = parent;
    return CreateModeless();
}

BOOL CDialog::CreateModeless()
{
    // During a modal run build would tear down the dialog being run, so the call is refused first.
    if (m_running || !build(false))
        return FALSE;
    OnInitDialog();
    // OnInitDialog may have destroyed the dialog. A template without WS_VISIBLE leaves it hidden,
    // and the caller still gets TRUE.
    if (m_dialogWidget && (m_template->style & WS_VISIBLE))
        m_dialogWidget->show();
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    // Result and flag are stored before the dialog closes, because DoModal checks m_ended as soon
    // as exec returns.
    m_result = result;
    m_ended = true;
    if (m_dialogWidget) {
        if (m_modal)
            m_dialogWidget->QDialog::done(result);
        else
            m_dialogWidget->hide();
    }
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnDialogPaint(CDC* dc)
{
    if (m_paintHandler)
        m_paintHandler(dc);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The low word is the control and the high word the notification: 0x00010005 is code 1 from
    // control 5. A handler registered for an IDOK or IDCANCEL click replaces the default, so the
    // dialog then closes only if the handler ends it.
    auto handler = m_handlers.find({id, code});
    if (handler != m_handlers.end()) {
        auto fn = handler->second; // the handler may replace itself
        fn();
        return TRUE;
    }
    if (code == BN_CLICKED && id == UINT(IDOK)) {
        OnOK();
        return TRUE;
    }
    if (code == BN_CLICKED && id == UINT(IDCANCEL)) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::SetCommandHandler(UINT id, std::function<void()> fn, UINT code)
{
    if (fn)
        m_handlers[{id, code}] = std::move(fn);
    else
        m_handlers.erase({id, code});
}

void CDialog::itemCommand(CDialogItem& item, UINT code)
{
    // Id and code are cut to 16 bits to share one wParam, so a control with id -1 arrives as
    // 65535.
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(item.GetDlgCtrlID()), WORD(code)),
                reinterpret_cast<LPARAM>(item.GetSafeHwnd()));
}

CDialogItem* CDialog::GetDlgItem(int id) const
{
    for (const auto& item : m_items) {
        // A negative id is compared by its low 16 bits, so -1 also finds a control whose id is
        // held as 65535. With duplicate ids the first in template order is returned.
        if (int(item->GetDlgCtrlID()) == id || (id < 0 && int(WORD(item->GetDlgCtrlID())) == WORD(id)))
            return item.get();
    }
    return nullptr;
}

int CDialog::GetItemIndex(const CWnd* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return int(i);
    }
    return -1;
}

namespace {
bool usable(const CDialogItem& item)
{
    QWidget* w = item.GetWidget();
    // isHidden tells whether the widget itself was hidden, so the test also works before the
    // dialog is shown, when isVisible would still be false for its controls.
    return w && !w->isHidden() && w->isEnabled();
}
} // namespace

CWnd* CDialog::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    const int count = int(m_items.size());
    if (count == 0)
        return nullptr;
    int start = GetItemIndex(control);
    // With no valid control the search starts one step outside the list: forwards it looks at item
    // 0 first, backwards at the last item.
    if (start < 0)
        start = previous ? 0 : count - 1;
    for (int k = 1; k <= count; ++k) {
        // The added count keeps the index positive: with 5 items, one step back from 0 is -1,
        // which becomes 4. The last step returns to the start, so a lone tab stop finds itself.
        const int i = ((start + (previous ? -k : k)) % count + count) % count;
        const CDialogItem& item = *m_items[std::size_t(i)];
        if ((item.GetControlStyle() & WS_TABSTOP) && usable(item))
            return const_cast<CDialogItem*>(&item);
    }
    return nullptr;
}

std::pair<int, int> CDialog::GetGroupRange(int index) const
{
    const int count = int(m_items.size());
    if (index < 0 || index >= count)
        return {-1, -1};
    int first = index;
    // With WS_GROUP on items 0 and 3 of 5, index 1 gives {0, 3} and index 4 gives {3, 5}. Without
    // a WS_GROUP before it, the group begins at item 0.
    while (first > 0 && !(m_items[std::size_t(first)]->GetControlStyle() & WS_GROUP))
        --first;
    int end = index + 1;
    while (end < count && !(m_items[std::size_t(end)]->GetControlStyle() & WS_GROUP))
        ++end;
    return {first, end};
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    const int index = GetItemIndex(control);
    if (index < 0)
        return nullptr;
    const auto [first, last] = GetGroupRange(index);
    const int size = last - first;
    for (int k = 1; k <= size; ++k) {
        // Wraps inside the group: in the range {3, 6}, one step back from item 3 gives offset 2,
        // which is item 5. When no member is usable the control itself is returned, not null.
        const int offset = ((index - first + (previous ? -k : k)) % size + size) % size;
        const CDialogItem& item = *m_items[std::size_t(first + offset)];
        if (usable(item))
            return const_cast<CDialogItem*>(&item);
    }
    return control;
}

BOOL CDialog::PressButton(int id)
{
    CDialogItem* item = GetDlgItem(id);
    // Only widgets that are Qt buttons can be pressed; FALSE also covers an id that is not in the
    // dialog.
    if (!item || !qobject_cast<QAbstractButton*>(item->GetWidget()))
        return FALSE;
    item->Click();
    return TRUE;
}

void CDialog::SetDlgItemText(int id, LPCTSTR text)
{
    if (CDialogItem* item = GetDlgItem(id))
        item->SetText(text);
}

int CDialog::GetDlgItemText(int id, CString& text) const
{
    const CDialogItem* item = GetDlgItem(id);
    // A missing control clears the caller's text and gives length 0, the same as an empty control.
    text = item ? item->GetText() : CString();
    return text.GetLength();
}

int CDialog::GetDlgItemText(int id, LPTSTR buffer, int maxCount) const
{
    if (!buffer || maxCount <= 0)
        return 0;
    return int(copyText(GetDlgItemText(id), WPARAM(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

CString CDialog::GetDlgItemText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL signedValue)
{
    // Large enough for the longest value, "-2147483648", and the terminator, which to_chars does
    // not write. The value 0xFFFFFFFF becomes "-1" when signed and "4294967295" otherwise.
    char buffer[16];
    const auto result = signedValue ? std::to_chars(buffer, buffer + sizeof buffer, int(value))
                                    : std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    SetDlgItemText(id, buffer);
}

UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL signedValue) const
{
    if (translated)
        *translated = FALSE;
    const CDialogItem* item = GetDlgItem(id);
    if (!item)
        return 0;
    const CString text = item->GetText();
    std::string_view view(text.GetString(), std::size_t(text.GetLength()));
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t'))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t'))
        view.remove_suffix(1);
    if (view.empty())
        return 0;
    if (signedValue) {
        int value = 0;
        const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
        // The whole text must be the number: " 42 " gives 42 once trimmed, while "42a", "+5" and
        // values out of range give 0 with translated left FALSE.
        if (ec != std::errc() || end != view.data() + view.size())
            return 0;
        if (translated)
            *translated = TRUE;
        // A negative number comes back as its unsigned pattern, -1 as 0xFFFFFFFF, and the caller
        // casts it to int.
        return UINT(value);
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || end != view.data() + view.size())
        return 0;
    if (translated)
        *translated = TRUE;
    return value;
}

void CDialog::CheckDlgButton(int id, UINT check)
{
    if (CDialogItem* item = GetDlgItem(id))
        item->SetCheck(check);
}

UINT CDialog::IsDlgButtonChecked(int id) const
{
    const CDialogItem* item = GetDlgItem(id);
    return item ? item->GetCheck() : BST_UNCHECKED;
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Goes by id, not by position or WS_GROUP. A checkId outside the range matches no button, so
    // each one in the range is set to unchecked.
    for (const auto& item : m_items) {
        const int id = int(item->GetDlgCtrlID());
        if (id >= firstId && id <= lastId)
            item->SetCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
}

LRESULT CDialog::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialogItem* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

void CDialog::SetWindowText(LPCTSTR text)
{
    // Null is taken as an empty caption.
    m_caption = text ? text : "";
    CWnd::SetWindowText(m_caption);
}

void CDialog::GetWindowText(CString& text) const
{
    text = m_caption;
}

CString CDialog::GetWindowText() const
{
    return m_caption;
}

void CDialog::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    CWnd::MoveWindow(x, y, width, height, repaint);
}

void CDialog::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CDialog::MapDialogRect(LPRECT rect) const
{
    if (!rect)
        return;
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height: with 6 and 13, 40 units across are 60 pixels and 16 down are 26. Edges are mapped
    // rather than sizes, so controls that share an edge in the template share it in pixels.
    rect->left = wavemill::detail::dialogUnitsToPixels(rect->left, m_baseX, 4);
    rect->right = wavemill::detail::dialogUnitsToPixels(rect->right, m_baseX, 4);
    rect->top = wavemill::detail::dialogUnitsToPixels(rect->top, m_baseY, 8);
    rect->bottom = wavemill::detail::dialogUnitsToPixels(rect->bottom, m_baseY, 8);
}
