#include "platform/ui/CDialog.h"

#include "platform/core/CResourceException.h"
#include "platform/core/CStringArray.h"
#include "platform/core/QtText.h"
#include "platform/gdi/CDC.h"
#include "platform/res/ResourceImages.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/ResourceStyles.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/DialogFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

using namespace wavemill::res;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// Scroll bar request codes carried by WM_HSCROLL / WM_VSCROLL.
constexpr UINT kScrollLineUp = 0;
constexpr UINT kScrollLineDown = 1;
constexpr UINT kScrollPageUp = 2;
constexpr UINT kScrollPageDown = 3;
constexpr UINT kScrollThumbPosition = 4;
constexpr UINT kScrollThumbTrack = 5;
constexpr UINT kScrollTop = 6;
constexpr UINT kScrollBottom = 7;
constexpr UINT kScrollEnd = 8;

using wavemill::detail::textFromBytes;
using wavemill::detail::withoutMnemonics;

QString qs(const char* text) { return textFromBytes(text); }

// What Qt shows now, as the bytes the library gave when it is unchanged.
CString cs(const QString& text, const CString& original = CString())
{
    const std::string bytes =
        wavemill::detail::textToBytes(text, std::string_view(original.GetString(), size_t(original.GetLength())));
    return CString(bytes.c_str());
}

// The bytes an item of a list or combo box was added from.
constexpr int kItemBytesRole = Qt::UserRole + 1;

CString itemBytes(const QString& shown, const QVariant& bytes)
{
    const QByteArray original = bytes.toByteArray();
    return cs(shown, CString(original.constData()));
}

QString toCrLf(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

QString fromCrLf(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

bool startsWithNoCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Check boxes whose click does what the template says: non-auto boxes only
// report the click, three-state boxes cycle unchecked, checked, indeterminate.
class DialogCheckBox : public QCheckBox
{
public:
    DialogCheckBox(const QString& text, QWidget* parent, bool autoToggle, bool threeState)
        : QCheckBox(text, parent), m_auto(autoToggle)
    {
        setTristate(threeState);
    }

protected:
    void nextCheckState() override
    {
        if (!m_auto)
            return;
        if (!isTristate()) {
            setChecked(!isChecked());
            return;
        }
        switch (checkState()) {
        case Qt::Unchecked: setCheckState(Qt::Checked); break;
        case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
        default: setCheckState(Qt::Unchecked); break;
        }
    }

private:
    bool m_auto;
};

class DialogRadioButton : public QRadioButton
{
public:
    DialogRadioButton(const QString& text, QWidget* parent, std::function<void()> autoCheck)
        : QRadioButton(text, parent), m_autoCheck(std::move(autoCheck))
    {
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override
    {
        if (m_autoCheck)
            m_autoCheck();
    }

private:
    std::function<void()> m_autoCheck;
};

} // namespace

// The Qt dialog: Escape and closing the window cancel, painting gives the
// dialog object its turn first.
class CDialog::DialogWidget : public QDialog
{
public:
    DialogWidget(CDialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

    void accept() override { m_owner.OnOK(); }
    void reject() override { m_owner.OnCancel(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QDialog::paintEvent(event);
        if (!m_owner.m_dialogPaint || width() <= 0 || height() <= 0)
            return;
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
// CDialogItem

CDialogItem::CDialogItem(CDialog& dialog, const DialogControl& control, QWidget* widget)
    : m_dialog(dialog),
      m_kind(control.kind()),
      m_controlStyle(control.style),
      m_auto(control.isAuto()),
      m_itemWidget(widget),
      m_rawText(control.text.c_str())
{
    SetDlgCtrlID(UINT(control.id));
}

CDialogItem::~CDialogItem()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CDialogItem::attach()
{
    AttachWidget(m_itemWidget, false);
    QWidget* w = m_itemWidget;
    // CWnd::SetWindowText through a CWnd* only sets the widget's title: take
    // it as the control's text.
    QObject::connect(w, &QWidget::windowTitleChanged, w, [this](const QString& title) {
        if (!m_syncingText) {
            CString given;
            CWnd::GetWindowText(given);
            SetText(cs(title, given));
        }
    });
    // What the user types changes the text too.
    if (auto* line = qobject_cast<QLineEdit*>(w))
        QObject::connect(line, &QLineEdit::textChanged, w, [this] { syncWindowText(); });
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(edit, &QPlainTextEdit::textChanged, w, [this] { syncWindowText(); });
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        QObject::connect(combo, &QComboBox::currentTextChanged, w, [this] { syncWindowText(); });
    syncWindowText();
}

void CDialogItem::syncWindowText()
{
    if (m_syncingText || !GetSafeHwnd())
        return;
    m_syncingText = true;
    CWnd::SetWindowText(GetText());
    m_syncingText = false;
}

CString CDialogItem::GetText() const
{
    QWidget* w = m_itemWidget;
    if (qobject_cast<QLabel*>(w))
        return m_rawText; // with its & prefixes, as it was set
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return cs(line->text(), m_rawText);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        const QString shown = edit->toPlainText();
        return shown == fromCrLf(qs(m_rawText)) ? m_rawText : cs(toCrLf(shown));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return cs(button->text(), m_rawText);
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return cs(group->title(), m_rawText);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = combo->currentIndex();
        if (index >= 0 && combo->currentText() == combo->itemText(index))
            return itemBytes(combo->itemText(index), combo->itemData(index, kItemBytesRole));
        return cs(combo->currentText(), m_rawText);
    }
    return m_rawText;
}

void CDialogItem::SetText(const char* text)
{
    const QString value = qs(text);
    QWidget* w = m_itemWidget;
    m_rawText = text ? text : "";
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText((m_controlStyle & SS_NOPREFIX) ? value : withoutMnemonics(value));
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(value);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        edit->setPlainText(fromCrLf(value));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    }
    syncWindowText();
}

UINT CDialogItem::GetCheck() const
{
    if (auto* check = qobject_cast<QCheckBox*>(m_itemWidget)) {
        switch (check->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        default: return BST_UNCHECKED;
        }
    }
    if (auto* radio = qobject_cast<QRadioButton*>(m_itemWidget))
        return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void CDialogItem::SetCheck(UINT state)
{
    if (auto* check = qobject_cast<QCheckBox*>(m_itemWidget)) {
        if (state == BST_INDETERMINATE && check->isTristate())
            check->setCheckState(Qt::PartiallyChecked);
        else
            check->setCheckState(state == BST_UNCHECKED ? Qt::Unchecked : Qt::Checked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(m_itemWidget)) {
        radio->setChecked(state != BST_UNCHECKED);
    }
}

void CDialogItem::Click()
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_itemWidget)) {
        button->click(); // nothing happens while disabled
        return;
    }
}

int CDialogItem::AddString(const char* text)
{
    return insertItem(-1, text, true);
}

int CDialogItem::InsertString(int index, const char* text)
{
    return insertItem(index, text, false);
}

// Index -1 appends; only adding (sorted) keeps a sorted list in order, an
// insertion goes where it is asked to, as in the original controls.
int CDialogItem::insertItem(int index, const char* text, bool sorted)
{
    const QString value = qs(text);
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        int count = list->count();
        if (index < 0 || index > count) {
            if (index > count)
                return int(LB_ERR);
            index = count;
            if (sorted && (m_controlStyle & LBS_SORT)) {
                index = 0;
                while (index < count && QString::compare(list->item(index)->text(), value, Qt::CaseInsensitive) <= 0)
                    ++index;
            }
        }
        list->insertItem(index, value);
        list->item(index)->setData(kItemBytesRole, QByteArray(text ? text : ""));
        return index;
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget)) {
        const QSignalBlocker quiet(combo);
        int count = combo->count();
        if (index < 0 || index > count) {
            if (index > count)
                return int(CB_ERR);
            index = count;
            if (sorted && (m_controlStyle & CBS_SORT)) {
                index = 0;
                while (index < count && QString::compare(combo->itemText(index), value, Qt::CaseInsensitive) <= 0)
                    ++index;
            }
        }
        const int selected = combo->currentIndex();
        combo->insertItem(index, value);
        combo->setItemData(index, QByteArray(text ? text : ""), kItemBytesRole);
        // Adding entries never selects one, as in the original controls.
        combo->setCurrentIndex(selected < 0 ? -1 : (selected >= index ? selected + 1 : selected));
        syncWindowText();
        return index;
    }
    return int(LB_ERR);
}

int CDialogItem::DeleteString(int index)
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        if (index < 0 || index >= list->count())
            return int(LB_ERR);
        delete list->takeItem(index);
        return list->count();
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget)) {
        if (index < 0 || index >= combo->count())
            return int(CB_ERR);
        const QSignalBlocker quiet(combo);
        combo->removeItem(index);
        syncWindowText();
        return combo->count();
    }
    return int(LB_ERR);
}

void CDialogItem::ResetContent()
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget))
        list->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        syncWindowText();
    }
}

int CDialogItem::GetCount() const
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget))
        return list->count();
    if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget))
        return combo->count();
    return int(LB_ERR);
}

CString CDialogItem::GetItemText(int index) const
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        if (index >= 0 && index < list->count())
            return itemBytes(list->item(index)->text(), list->item(index)->data(kItemBytesRole));
    } else if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget)) {
        if (index >= 0 && index < combo->count())
            return itemBytes(combo->itemText(index), combo->itemData(index, kItemBytesRole));
    }
    return CString();
}

int CDialogItem::FindString(int start, const char* prefix) const
{
    const QString value = qs(prefix);
    const int count = GetCount();
    if (count <= 0)
        return int(LB_ERR);
    // The search starts after start and wraps, as the original controls do.
    const int first = (start < -1 || start >= count) ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (startsWithNoCase(qs(GetItemText(i).GetString()), value))
            return i;
    }
    return int(LB_ERR);
}

int CDialogItem::FindStringExact(int start, const char* text) const
{
    const QString value = qs(text);
    const int count = GetCount();
    if (count <= 0)
        return int(LB_ERR);
    const int first = (start < -1 || start >= count) ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (QString::compare(qs(GetItemText(i).GetString()), value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return int(LB_ERR);
}

int CDialogItem::GetCurSel() const
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        if (list->selectionMode() == QAbstractItemView::MultiSelection
            || list->selectionMode() == QAbstractItemView::ExtendedSelection)
            return list->currentRow() < 0 ? int(LB_ERR) : list->currentRow();
        const auto selected = list->selectedItems();
        return selected.isEmpty() ? int(LB_ERR) : list->row(selected.front());
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget))
        return combo->currentIndex() < 0 ? int(CB_ERR) : combo->currentIndex();
    return int(LB_ERR);
}

int CDialogItem::SetCurSel(int index)
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        const QSignalBlocker quiet(list);
        if (index < 0 || index >= list->count()) {
            list->clearSelection();
            list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
            return int(LB_ERR);
        }
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(index));
        return index;
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget)) {
        const QSignalBlocker quiet(combo);
        if (index < 0 || index >= combo->count()) {
            combo->setCurrentIndex(-1);
            syncWindowText();
            return int(CB_ERR);
        }
        combo->setCurrentIndex(index);
        syncWindowText();
        return index;
    }
    return int(LB_ERR);
}

int CDialogItem::GetSel(int index) const
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        if (index < 0 || index >= list->count())
            return int(LB_ERR);
        return list->item(index)->isSelected() ? 1 : 0;
    }
    return int(LB_ERR);
}

int CDialogItem::SetSel(int index, bool select)
{
    auto* list = qobject_cast<QListWidget*>(m_itemWidget);
    if (!list || list->selectionMode() == QAbstractItemView::SingleSelection)
        return int(LB_ERR);
    const QSignalBlocker quiet(list);
    if (index == -1) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= list->count())
        return int(LB_ERR);
    list->item(index)->setSelected(select);
    return 0;
}

int CDialogItem::GetSelCount() const
{
    auto* list = qobject_cast<QListWidget*>(m_itemWidget);
    if (!list || list->selectionMode() == QAbstractItemView::SingleSelection)
        return int(LB_ERR);
    return int(list->selectedItems().size());
}

int CDialogItem::GetSelItems(int maxItems, int* indexes) const
{
    auto* list = qobject_cast<QListWidget*>(m_itemWidget);
    if (!list || list->selectionMode() == QAbstractItemView::SingleSelection)
        return int(LB_ERR);
    int found = 0;
    for (int i = 0; i < list->count() && found < maxItems; ++i) {
        if (list->item(i)->isSelected()) {
            if (indexes)
                indexes[found] = i;
            ++found;
        }
    }
    return found;
}

int CDialogItem::GetScrollPos() const
{
    if (auto* bar = qobject_cast<QScrollBar*>(m_itemWidget))
        return bar->value();
    return 0;
}

int CDialogItem::SetScrollPos(int pos)
{
    auto* bar = qobject_cast<QScrollBar*>(m_itemWidget);
    if (!bar)
        return 0;
    const QSignalBlocker quiet(bar);
    const int previous = bar->value();
    bar->setValue(pos);
    return previous;
}

void CDialogItem::GetScrollRange(int* minPos, int* maxPos) const
{
    auto* bar = qobject_cast<QScrollBar*>(m_itemWidget);
    if (minPos)
        *minPos = bar ? bar->minimum() : 0;
    if (maxPos)
        *maxPos = bar ? bar->maximum() : 0;
}

void CDialogItem::SetScrollRange(int minPos, int maxPos)
{
    if (auto* bar = qobject_cast<QScrollBar*>(m_itemWidget)) {
        const QSignalBlocker quiet(bar);
        bar->setRange(std::min(minPos, maxPos), std::max(minPos, maxPos));
    }
}

namespace {
// Copies text into a caller's buffer of maxCount characters; the copied length.
LRESULT copyText(const CString& text, WPARAM maxCount, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || maxCount == 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(std::size_t(text.GetLength()), std::size_t(maxCount) - 1);
    std::memcpy(out, text.GetString(), count);
    out[count] = '\0';
    return LRESULT(count);
}
} // namespace

LRESULT CDialogItem::listMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case LB_ADDSTRING:
    case CB_ADDSTRING: return AddString(text);
    case LB_INSERTSTRING:
    case CB_INSERTSTRING: return InsertString(int(wParam), text);
    case LB_DELETESTRING:
    case CB_DELETESTRING: return DeleteString(int(wParam));
    case LB_RESETCONTENT:
    case CB_RESETCONTENT: ResetContent(); return 0;
    case LB_GETCOUNT:
    case CB_GETCOUNT: return GetCount();
    case LB_GETCURSEL:
    case CB_GETCURSEL: return GetCurSel();
    case LB_SETCURSEL:
    case CB_SETCURSEL: return SetCurSel(int(wParam));
    case LB_FINDSTRING:
    case CB_FINDSTRING: return FindString(int(wParam), text);
    case LB_FINDSTRINGEXACT:
    case CB_FINDSTRINGEXACT: return FindStringExact(int(wParam), text);
    case LB_GETTEXTLEN:
    case CB_GETLBTEXTLEN: {
        const int index = int(wParam);
        return (index < 0 || index >= GetCount()) ? LRESULT(LB_ERR) : LRESULT(GetItemText(index).GetLength());
    }
    case LB_GETTEXT:
    case CB_GETLBTEXT: {
        // The caller's buffer must hold the entry (its length from the *_GETTEXTLEN message).
        const int index = int(wParam);
        if (index < 0 || index >= GetCount())
            return LB_ERR;
        const CString value = GetItemText(index);
        return copyText(value, WPARAM(value.GetLength()) + 1, lParam);
    }
    case LB_SELECTSTRING:
    case CB_SELECTSTRING: {
        const int found = FindString(int(wParam), text);
        return found < 0 ? LRESULT(LB_ERR) : LRESULT(SetCurSel(found));
    }
    case LB_GETSEL: return GetSel(int(wParam));
    case LB_SETSEL: return SetSel(int(lParam), wParam != 0);
    case LB_GETSELCOUNT: return GetSelCount();
    case LB_GETSELITEMS: return GetSelItems(int(wParam), reinterpret_cast<int*>(lParam));
    default: return 0;
    }
}

LRESULT CDialogItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        SetText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return copyText(GetText(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return GetText().GetLength();
    case BM_GETCHECK:
        return GetCheck();
    case BM_SETCHECK:
        SetCheck(UINT(wParam));
        return 0;
    case BM_CLICK:
        Click();
        return 0;
    case SBM_GETPOS:
        return GetScrollPos();
    case SBM_SETPOS:
        return SetScrollPos(int(wParam));
    case SBM_SETRANGE:
        SetScrollRange(int(wParam), int(lParam));
        return 0;
    case SBM_GETRANGE:
        GetScrollRange(reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
        return 0;
    case EM_SETREADONLY:
        if (auto* line = qobject_cast<QLineEdit*>(m_itemWidget))
            line->setReadOnly(wParam != 0);
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(m_itemWidget))
            edit->setReadOnly(wParam != 0);
        return TRUE;
    case EM_LIMITTEXT:
        if (auto* line = qobject_cast<QLineEdit*>(m_itemWidget))
            line->setMaxLength(wParam == 0 ? 32767 : int(std::min<WPARAM>(wParam, INT_MAX)));
        return 0;
    case EM_SETSEL:
        if (auto* line = qobject_cast<QLineEdit*>(m_itemWidget)) {
            const int length = int(line->text().size());
            const int start = int(LONG(wParam));
            const int end = int(LONG(lParam));
            if (start < 0)
                line->deselect();
            else
                line->setSelection(std::min(start, length),
                                   (end < 0 ? length : std::min(end, length)) - std::min(start, length));
        }
        return 0;
    case EM_GETLINECOUNT:
        if (auto* edit = qobject_cast<QPlainTextEdit*>(m_itemWidget))
            return edit->document()->blockCount();
        return 1;
    default:
        break;
    }
    if ((message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT)
        || (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT))
        return listMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CDialog

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_templateName(templateName), m_parentWnd(parent)
{
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(int(templateId)), m_parentWnd(parent)
{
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
    destroyWidgets();
}

bool CDialog::resolveTemplate()
{
    if (m_template)
        return true;
    const DialogTemplate* found =
        m_templateId ? findDialog(m_templateId) : findDialog(std::string_view(m_templateName.GetString()));
    if (!found)
        return false;
    m_template = std::make_unique<DialogTemplate>(*found);
    return true;
}

QWidget* CDialog::createControl(const DialogControl& control)
{
    QWidget* parent = m_dialogWidget;
    const QString text = qs(control.text.c_str());
    const DWORD style = control.style;
    QWidget* widget = nullptr;
    switch (control.kind()) {
    case ControlKind::Static: {
        const DWORD type = style & SS_TYPEMASK;
        if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME
            || (type >= SS_BLACKRECT && type <= SS_WHITEFRAME)) {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(type == SS_ETCHEDHORZ   ? QFrame::HLine
                                 : type == SS_ETCHEDVERT ? QFrame::VLine
                                                         : QFrame::Box);
            frame->setFrameShadow(type >= SS_ETCHEDHORZ ? QFrame::Sunken : QFrame::Plain);
            if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
                frame->setAutoFillBackground(true);
                QPalette palette = frame->palette();
                palette.setColor(QPalette::Window, type == SS_BLACKRECT  ? Qt::black
                                                   : type == SS_GRAYRECT ? Qt::gray
                                                                         : Qt::white);
                frame->setPalette(palette);
            }
            widget = frame;
            break;
        }
        auto* label = new QLabel(parent);
        // A static shows its text as it stands: an error message or a name
        // that looks like markup must not be rendered (or fetch anything).
        label->setTextFormat(Qt::PlainText);
        if (type == SS_ICON || type == SS_BITMAP) {
            const QImage image = type == SS_ICON ? loadIconImage(control.text) : loadBitmapImage(control.text);
            if (!image.isNull())
                label->setPixmap(QPixmap::fromImage(image));
        } else {
            label->setText((style & SS_NOPREFIX) ? text : withoutMnemonics(text));
            const Qt::Alignment horizontal = type == SS_CENTER  ? Qt::AlignHCenter
                                             : type == SS_RIGHT ? Qt::AlignRight
                                                                : Qt::AlignLeft;
            label->setAlignment(horizontal | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
            label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
        }
        if (style & SS_SUNKEN)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        if (style & ES_MULTILINE) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setPlainText(fromCrLf(text));
            edit->setReadOnly(style & ES_READONLY);
            edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
            edit->setLineWrapMode(((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                                    : QPlainTextEdit::WidgetWidth);
            if (!(style & WS_BORDER) && !(control.exStyle & WS_EX_CLIENTEDGE))
                edit->setFrameShape(QFrame::NoFrame);
            widget = edit;
        } else {
            auto* line = new QLineEdit(parent);
            line->setText(text);
            line->setReadOnly(style & ES_READONLY);
            line->setFrame((style & WS_BORDER) || (control.exStyle & WS_EX_CLIENTEDGE));
            if (style & ES_PASSWORD)
                line->setEchoMode(QLineEdit::Password);
            if (style & ES_NUMBER)
                line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
            const DWORD align = style & 3u;
            line->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
            widget = line;
        }
        break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        button->setDefault(control.kind() == ControlKind::DefPushButton);
        if (style & BS_FLAT)
            button->setFlat(true);
        widget = button;
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::ThreeState:
        widget = new DialogCheckBox(text, parent, control.isAuto(), control.kind() == ControlKind::ThreeState);
        break;
    case ControlKind::RadioButton: {
        const int id = control.id;
        std::function<void()> autoCheck;
        if (control.isAuto()) {
            autoCheck = [this, id] {
                // Check this button and clear the other radio buttons of its group.
                CDialogItem* self = GetDlgItem(id);
                if (!self)
                    return;
                const auto [first, end] = GetGroupRange(GetItemIndex(self));
                for (int i = first; i < end; ++i) {
                    CDialogItem& item = *m_items[std::size_t(i)];
                    if (item.GetKind() == ControlKind::RadioButton)
                        item.SetCheck(&item == self ? BST_CHECKED : BST_UNCHECKED);
                }
            };
        }
        widget = new DialogRadioButton(text, parent, std::move(autoCheck));
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(text, parent);
        widget->setFocusPolicy(Qt::NoFocus);
        break;
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        if (style & LBS_NOSEL)
            list->setSelectionMode(QAbstractItemView::NoSelection);
        else if (style & LBS_MULTIPLESEL)
            list->setSelectionMode(QAbstractItemView::MultiSelection);
        else if (style & LBS_EXTENDEDSEL)
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else
            list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!(style & WS_BORDER) && !(control.exStyle & WS_EX_CLIENTEDGE))
            list->setFrameShape(QFrame::NoFrame);
        widget = list;
        break;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable((style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCurrentIndex(-1);
        widget = combo;
        break;
    }
    case ControlKind::ScrollBar:
        widget = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
        static_cast<QScrollBar*>(widget)->setRange(0, 100);
        break;
    case ControlKind::Custom:
        widget = new QFrame(parent);
        static_cast<QFrame*>(widget)->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
        widget->setObjectName(qs(control.className.c_str()));
        break;
    }

    RECT rect{control.x, control.y, control.x + control.cx, control.y + control.cy};
    MapDialogRect(&rect);
    int height = rect.bottom - rect.top;
    if (control.kind() == ControlKind::ComboBox) // the template height includes the drop-down list
        height = std::min(height, widget->sizeHint().height());
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, height);
    widget->setFont(m_dialogWidget->font());
    if (control.kind() == ControlKind::Static || control.kind() == ControlKind::GroupBox)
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
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (tmpl.style & WS_SYSMENU)
        flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    dialog->setWindowFlags(flags);
    dialog->setSizeGripEnabled(tmpl.style & WS_THICKFRAME);

    const QFont font = dialogFont(tmpl.hasFont ? tmpl.faceName : std::string(), tmpl.hasFont ? tmpl.pointSize : 8,
                                  tmpl.weight, tmpl.italic);
    dialog->setFont(font);
    dialogBaseUnits(font, m_baseX, m_baseY);

    RECT client{0, 0, tmpl.cx, tmpl.cy};
    MapDialogRect(&client);
    dialog->resize(client.right, client.bottom);
    if (parentWidget) {
        const QRect area = parentWidget->frameGeometry();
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
                     [this](const QString& title) { m_caption = cs(title, m_caption); });
    m_caption = tmpl.caption.c_str();
    CWnd::SetWindowText(m_caption);

    for (const DialogControl& control : tmpl.controls) {
        QWidget* widget = createControl(control);
        auto item = std::make_unique<CDialogItem>(*this, control, widget);
        item->attach();
        CDialogItem* raw = item.get();
        m_items.push_back(std::move(item));
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QObject::connect(button, &QAbstractButton::clicked, dialog, [this, raw] { itemCommand(*raw, BN_CLICKED); });
        else if (auto* line = qobject_cast<QLineEdit*>(widget))
            QObject::connect(line, &QLineEdit::textEdited, dialog, [this, raw] { itemCommand(*raw, EN_CHANGE); });
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            QObject::connect(edit, &QPlainTextEdit::textChanged, dialog, [this, raw] {
                if (raw->GetWidget()->hasFocus())
                    itemCommand(*raw, EN_CHANGE);
            });
        else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            QObject::connect(list, &QListWidget::itemSelectionChanged, dialog,
                             [this, raw] { itemCommand(*raw, LBN_SELCHANGE); });
            QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, [this, raw] { itemCommand(*raw, LBN_DBLCLK); });
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QObject::connect(combo, &QComboBox::activated, dialog, [this, raw] { itemCommand(*raw, CBN_SELCHANGE); });
        } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
            const UINT message = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
            QObject::connect(bar, &QAbstractSlider::actionTriggered, dialog, [this, raw, bar, message](int action) {
                UINT code = kScrollEnd;
                switch (action) {
                case QAbstractSlider::SliderSingleStepAdd: code = kScrollLineDown; break;
                case QAbstractSlider::SliderSingleStepSub: code = kScrollLineUp; break;
                case QAbstractSlider::SliderPageStepAdd: code = kScrollPageDown; break;
                case QAbstractSlider::SliderPageStepSub: code = kScrollPageUp; break;
                case QAbstractSlider::SliderToMinimum: code = kScrollTop; break;
                case QAbstractSlider::SliderToMaximum: code = kScrollBottom; break;
                case QAbstractSlider::SliderMove: code = kScrollThumbTrack; break;
                default: return;
                }
                SendMessage(message, MAKEWPARAM(WORD(code), WORD(bar->sliderPosition())),
                            reinterpret_cast<LPARAM>(raw->GetSafeHwnd()));
            });
            QObject::connect(bar, &QAbstractSlider::sliderReleased, dialog, [this, raw, bar, message] {
                SendMessage(message, MAKEWPARAM(WORD(kScrollThumbPosition), WORD(bar->sliderPosition())),
                            reinterpret_cast<LPARAM>(raw->GetSafeHwnd()));
                SendMessage(message, MAKEWPARAM(WORD(kScrollEnd), 0), reinterpret_cast<LPARAM>(raw->GetSafeHwnd()));
            });
        }
    }
    return true;
}

void CDialog::destroyWidgets()
{
    if (GetSafeHwnd())
        CWnd::DestroyWindow(); // OnDestroy lets go of the controls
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
    if (m_running && m_modal && !m_ended) {
        m_result = IDCANCEL;
        m_ended = true;
    }
    CWnd::OnDestroy();
}

INT_PTR CDialog::DoModal()
{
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
                dialog.m_running = false;
                dialog.destroyWidgets();
            }
        } endOfRun{*this};
        QPointer<QDialog> dialog = m_dialogWidget;
        const BOOL focusFirst = OnInitDialog();
        if (!m_ended && dialog) {
            if (CModalDriver* driver = CModalDriver::current()) {
                dialog->show();
                if (focusFirst)
                    if (CWnd* first = GetNextDlgTabItem(nullptr))
                        first->widget()->setFocus();
                driver->runDialog(*this);
                if (!m_ended)
                    EndDialog(IDCANCEL);
            } else {
                dialog->exec(); // may end with the dialog destroyed (OnDestroy)
                if (!m_ended) // closed by other means than EndDialog
                    m_result = IDCANCEL;
            }
        }
    }
    return m_result;
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent)
{
    m_templateName = templateName;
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
    if (m_running || !build(false))
        return FALSE;
    OnInitDialog();
    if (m_dialogWidget && (m_template->style & WS_VISIBLE))
        m_dialogWidget->show();
    return TRUE;
}

void CDialog::EndDialog(int result)
{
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
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(item.GetDlgCtrlID()), WORD(code)),
                reinterpret_cast<LPARAM>(item.GetSafeHwnd()));
}

CDialogItem* CDialog::GetDlgItem(int id) const
{
    for (const auto& item : m_items) {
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
    return w && !w->isHidden() && w->isEnabled();
}
} // namespace

CWnd* CDialog::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    const int count = int(m_items.size());
    if (count == 0)
        return nullptr;
    int start = GetItemIndex(control);
    if (start < 0)
        start = previous ? 0 : count - 1;
    for (int k = 1; k <= count; ++k) {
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
        if (ec != std::errc() || end != view.data() + view.size())
            return 0;
        if (translated)
            *translated = TRUE;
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
    rect->left = dialogUnitsToPixels(rect->left, m_baseX, 4);
    rect->right = dialogUnitsToPixels(rect->right, m_baseX, 4);
    rect->top = dialogUnitsToPixels(rect->top, m_baseY, 8);
    rect->bottom = dialogUnitsToPixels(rect->bottom, m_baseY, 8);
}
