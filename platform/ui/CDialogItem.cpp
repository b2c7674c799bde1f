/*
 * Lets a dialog control be read and changed through named methods or window messages, whichever Qt
 * widget shows it. The methods cast the one widget pointer to the classes they support and return
 * an error or a neutral value for other kinds. WindowProc unpacks a message and calls these same
 * methods, list and combo box messages going by way of listMessage. Text exists twice, as the
 * bytes last set and as what Qt shows, and the bytes are returned while both still agree. attach
 * has to follow construction: it joins widget and window and starts keeping the window text in
 * step.
 */
#include "platform/ui/CDialog.h"

#include "platform/res/ResourceStyles.h"
#include "platform/ui/CDialogInternal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <climits>

using namespace wavemill::detail;
using namespace wavemill::res;

namespace {

// The bytes an item of a list or combo box was added from.
constexpr int kItemBytesRole = Qt::UserRole + 1;

// Converting shown text back to bytes could differ from what the program passed in. Giving toBytes
// the stored bytes as the original lets an unchanged entry come back as it was added.
CString itemBytes(const QString& shown, const QVariant& bytes)
{
    const QByteArray original = bytes.toByteArray();
    return toBytes(shown, CString(original.constData()));
}

bool startsWithNoCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace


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
    // The constructor passes just the id to the base class. The widget is handed over later, in
    // attach.
    SetDlgCtrlID(UINT(control.id));
}

CDialogItem::~CDialogItem()
{
    // An item that was never attached, or whose window is already gone, has no handle and nothing
    // to destroy.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CDialogItem::attach()
{
    // This comes first because syncWindowText returns at once while there is no window handle, so
    // the text copy at the end of attach would be lost.
    AttachWidget(m_itemWidget, false);
    QWidget* w = m_itemWidget;
    // CWnd::SetWindowText through a CWnd* only sets the widget's title: take
    // it as the control's text.
    QObject::connect(w, &QWidget::windowTitleChanged, w, [this](const QString& title) {
        // syncWindowText changes the title as well, and that change arrives here. The flag tells
        // it from a title set from outside; without it each copy would be written back into the
        // widget as new text.
        if (!m_syncingText) {
            CString given;
            // The window text still holds the bytes the caller passed. They serve as the original
            // for toBytes, so the round trip through the Qt title does not alter them.
            CWnd::GetWindowText(given);
            SetText(toBytes(title, given));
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
    // The first test stops re-entry: setting the window text emits windowTitleChanged straight
    // away, while the flag is still set. The second covers calls made before attach or after the
    // window is gone.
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
        return toBytes(line->text(), m_rawText);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        const QString shown = edit->toPlainText();
        // The stored bytes get the same line-end conversion before the comparison, so untouched
        // text keeps its own line ends. Bytes "a\nb" come back as they are; once the user types c
        // after them, the result is "a\r\nbc".
        return shown == fromCrLf(toQt(m_rawText)) ? m_rawText : toBytes(toCrLf(shown));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return toBytes(button->text(), m_rawText);
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return toBytes(group->title(), m_rawText);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = combo->currentIndex();
        // When the field shows the selected entry, that entry's own bytes are returned. Text typed
        // over it no longer matches and is converted from what is shown.
        if (index >= 0 && combo->currentText() == combo->itemText(index))
            return itemBytes(combo->itemText(index), combo->itemData(index, kItemBytesRole));
        return toBytes(combo->currentText(), m_rawText);
    }
    // Frames, list boxes and scroll bars show no text of their own, so they give back what they
    // were last given.
    return m_rawText;
}

void CDialogItem::SetText(const char* text)
{
    const QString value = toQt(text);
    QWidget* w = m_itemWidget;
    // Store the bytes before touching the widget. Its change signal runs syncWindowText and so
    // GetText at once, which would otherwise compare the new text with the old bytes.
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
        // A drop-down list can show nothing but its entries, so the text is looked up among them;
        // with no match findText gives -1 and the selection is cleared.
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    }
    // Needed even where the widget has a change signal: labels, buttons and group boxes have none
    // connected, and setting equal text emits nothing.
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
        // A two-state box cannot show indeterminate, so BST_INDETERMINATE ends up as checked
        // there, like any other state that is not BST_UNCHECKED.
        if (state == BST_INDETERMINATE && check->isTristate())
            check->setCheckState(Qt::PartiallyChecked);
        else
            check->setCheckState(state == BST_UNCHECKED ? Qt::Unchecked : Qt::Checked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(m_itemWidget)) {
        // Sets this one button. The rest of the group is left alone, because Qt's exclusivity is
        // off and the clearing is done by the click callback.
        radio->setChecked(state != BST_UNCHECKED);
    }
}

void CDialogItem::Click()
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_itemWidget)) {
        // Takes the same path as a user's click, so an auto box or radio button changes state
        // first and BN_CLICKED follows.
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
    const QString value = toQt(text);
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        int count = list->count();
        // Any negative index appends, an index equal to the count also lands at the end, and a
        // larger one is refused without changing the list.
        if (index < 0 || index > count) {
            if (index > count)
                return int(LB_ERR);
            index = count;
            if (sorted && (m_controlStyle & LBS_SORT)) {
                index = 0;
                // Going on while entries compare equal puts a new entry after its equals. With
                // "Apple" and "Pear" present, "Fig" stops at index 1, and "pear" goes to index 2.
                // The scan expects the list to be in order already; after an InsertString out of
                // order it stops at the first larger entry.
                while (index < count && QString::compare(list->item(index)->text(), value, Qt::CaseInsensitive) <= 0)
                    ++index;
            }
        }
        list->insertItem(index, value);
        list->item(index)->setData(kItemBytesRole, QByteArray(text ? text : ""));
        return index;
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget)) {
        // Qt may change the current entry during the insertion. Blocking hides those passing
        // states from syncWindowText, which is then called by hand once the selection is settled.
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
        // Read before inserting, because Qt selects the first entry added to an empty combo box.
        // With entry 2 selected, an insertion at 1 moves the selection to 3, one at 3 leaves it at
        // 2, and no selection stays -1.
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
        // takeItem removes the entry and hands its ownership to the caller, so it has to be
        // deleted here.
        delete list->takeItem(index);
        return list->count();
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_itemWidget)) {
        if (index < 0 || index >= combo->count())
            return int(CB_ERR);
        // currentTextChanged is silenced too, so the window text is brought up to date by the
        // direct call below.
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
    // A negative count means that the control has no entries to count; the find methods treat it
    // like an empty list.
    return int(LB_ERR);
}

CString CDialogItem::GetItemText(int index) const
{
    // An index out of range gives the same empty string as an empty entry. Callers that must tell
    // them apart check the index against GetCount first, as listMessage does.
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
    const QString value = toQt(prefix);
    const int count = GetCount();
    if (count <= 0)
        return int(LB_ERR);
    // The search starts after start and wraps, as the original controls do.
    const int first = (start < -1 || start >= count) ? 0 : start + 1;
    // The modulo carries the walk past the end, and the start entry is looked at last. With 5
    // entries and start 3 the order is 4, 0, 1, 2, 3; a start of -1 begins at 0. A lone match is
    // thus found again when the search starts from it.
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (startsWithNoCase(toQt(GetItemText(i).GetString()), value))
            return i;
    }
    return int(LB_ERR);
}

int CDialogItem::FindStringExact(int start, const char* text) const
{
    const QString value = toQt(text);
    const int count = GetCount();
    if (count <= 0)
        return int(LB_ERR);
    const int first = (start < -1 || start >= count) ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        // Exact refers to the length, not to case: "OPEN" finds "Open" but not "Open file".
        if (QString::compare(toQt(GetItemText(i).GetString()), value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return int(LB_ERR);
}

int CDialogItem::GetCurSel() const
{
    if (auto* list = qobject_cast<QListWidget*>(m_itemWidget)) {
        // With several rows selectable there is no single selection, so the current row is
        // returned, whether or not it is selected.
        if (list->selectionMode() == QAbstractItemView::MultiSelection
            || list->selectionMode() == QAbstractItemView::ExtendedSelection)
            return list->currentRow() < 0 ? int(LB_ERR) : list->currentRow();
        // A current row can exist without being selected, so single-selection lists are asked for
        // the selected item. A list without selection gets LB_ERR here.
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
        // Keeps a selection made by the program from being reported as LBN_SELCHANGE. The list's
        // selection model is a separate object and is not blocked, so the view still updates.
        const QSignalBlocker quiet(list);
        // An index of -1 is the way to clear the selection. It returns LB_ERR like any other index
        // out of range, although the clearing is done.
        if (index < 0 || index >= list->count()) {
            list->clearSelection();
            // NoUpdate drops the current row without touching the selection. Both have to go,
            // since GetCurSel reads the current row in the multiple modes and the selection
            // otherwise.
            list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
            return int(LB_ERR);
        }
        // ClearAndSelect leaves this row as the sole selected one, in lists that allow several as
        // well.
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
    // -1 stands for all rows and must be tested before the range check, which would reject it.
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
    // Rows are visited from the top, so the indexes come out ascending. With rows 1, 4 and 6
    // selected and maxItems 2, the buffer gets 1 and 4 and the result is 2. The buffer must hold
    // maxItems entries; with a null buffer the rows are counted, up to the same limit.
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
    // Qt clamps the value to the range, so set the range before the position: with 0 to 100 in
    // force, 150 ends up as 100.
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
        // The limits may come in either order; 100 and 0 give 0 to 100. Qt would otherwise take
        // the first as the one legal value. A position outside the new range is moved into it.
        bar->setRange(std::min(minPos, maxPos), std::max(minPos, maxPos));
    }
}


LRESULT CDialogItem::listMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    // List box and combo box messages share a case because the methods they call look at the
    // widget, not at the message, to decide what to do.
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
        // The index is checked here because GetItemText would give length 0 for a bad one, as for
        // an empty entry.
        return (index < 0 || index >= GetCount()) ? LRESULT(LB_ERR) : LRESULT(GetItemText(index).GetLength());
    }
    case LB_GETTEXT:
    case CB_GETLBTEXT: {
        // The caller's buffer must hold the entry (its length from the *_GETTEXTLEN message).
        const int index = int(wParam);
        if (index < 0 || index >= GetCount())
            return LB_ERR;
        const CString value = GetItemText(index);
        // The message carries no buffer size, so the count is the entry's length plus one for the
        // closing zero: "Open" is copied with a count of 5 and returns 4.
        return copyText(value, WPARAM(value.GetLength()) + 1, lParam);
    }
    case LB_SELECTSTRING:
    case CB_SELECTSTRING: {
        const int found = FindString(int(wParam), text);
        // Stop when nothing is found: passing the negative result on to SetCurSel would clear the
        // current selection.
        return found < 0 ? LRESULT(LB_ERR) : LRESULT(SetCurSel(found));
    }
    case LB_GETSEL: return GetSel(int(wParam));
    // The parameters are the other way round from the other list messages: wParam says whether to
    // select and lParam holds the index, with -1 for all rows.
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
        // wParam counts the closing zero, so a count of 3 turns "Save" into "Sa" and returns 2.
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
        // A limit of 0 asks for the largest one, 32767 here, and values beyond INT_MAX are capped
        // because Qt takes an int. Multi-line edits ignore the message.
        if (auto* line = qobject_cast<QLineEdit*>(m_itemWidget))
            line->setMaxLength(wParam == 0 ? 32767 : int(std::min<WPARAM>(wParam, INT_MAX)));
        return 0;
    case EM_SETSEL:
        if (auto* line = qobject_cast<QLineEdit*>(m_itemWidget)) {
            const int length = int(line->text().size());
            // The cast to LONG restores the sign of a -1 that arrives in an unsigned parameter. A
            // negative start removes the selection and a negative end means the end of the text.
            // For a text of 6 characters, 2 and 4 select 2 characters from 2, and 2 and -1 select
            // 4. Positions past the end are pulled back to the length.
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
        // A block is a paragraph, so a long line that wraps counts once, and an empty edit still
        // has one.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(m_itemWidget))
            return edit->document()->blockCount();
        return 1;
    default:
        break;
    }
    // Messages in these two ranges end in listMessage even when it has no case for them; they then
    // return 0 and do not reach CWnd.
    if ((message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT)
        || (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT))
        return listMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}
