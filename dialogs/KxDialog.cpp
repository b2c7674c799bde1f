/*
 * Gives dialogs access to their controls by id, so callers need no control pointers and a missing
 * control turns into a neutral result instead of a crash. Operations look the control up on each
 * call and return -1, 0, an empty string or nothing when it is absent. The group functions share
 * groupWalk, which turns a first id into an ordered run of controls, and the combo functions
 * mostly forward to their list counterparts. Painting arrives in OnDialogPaint and is passed on to
 * the virtual paint.
 */
#include "dialogs/KxDialog.h"

#include "graphics/KxGraphics.h"
#include "platform/ui/CMessageBox.h"

IMPLEMENT_DYNAMIC(KxDialog, KxFieldDialog)

int KxDialog::iCount = 0;

KxDialog::KxDialog(const char* templateName, CWnd* parent) : KxFieldDialog(templateName, parent)
{
    ++iCount;
    EnableDialogPaint(true);
}

KxDialog::~KxDialog()
{
    --iCount;
}

void KxDialog::paint(KxGraphics&)
{
}

void KxDialog::OnDialogPaint(CDC* dc)
{
    // The graphics object lives only for this call, so an override of paint must not keep the
    // reference it gets.
    KxGraphics g(dc, false);
    paint(g);
}

int KxDialog::showConfirmDialog(const char* text, const char* caption)
{
    return MessageBox(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION);
}

LRESULT KxDialog::SendItemMessage(int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    CDialogItem* item = GetDlgItem(id);
    // Some messages also return -1 as their own error result, so -1 alone does not prove that the
    // control is missing.
    return item ? item->SendMessage(message, wparam, lparam) : -1;
}

void KxDialog::setItemEnabled(int id, bool on)
{
    if (CDialogItem* item = GetDlgItem(id))
        item->EnableWindow(on);
}

void KxDialog::setItemVisible(int id, bool on)
{
    if (CDialogItem* item = GetDlgItem(id))
        item->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void KxDialog::setItemChecked(int id, bool on)
{
    if (GetDlgItem(id))
        CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool KxDialog::isItemChecked(int id) const
{
    // The indeterminate state of a three-state box is reported as false too.
    return GetDlgItem(id) && IsDlgButtonChecked(id) == BST_CHECKED;
}

std::vector<CDialogItem*> KxDialog::groupWalk(int firstId) const
{
    std::vector<CDialogItem*> walk;
    const int start = GetItemIndex(GetDlgItem(firstId));
    // An empty walk makes the group setters do nothing, GetGroupCheckState return 0 and
    // GetGroupRadioState return -1.
    if (start < 0)
        return walk;
    // Only the end of the group range is used, so the walk starts at firstId even in the middle of
    // a group: with a range of 4 up to 9 and firstId at index 6, it holds items 6, 7 and 8.
    const int end = GetGroupRange(start).second;
    // The pointers are borrowed from the dialog's item list, so the walk must not outlive those
    // items.
    for (int i = start; i < end; ++i)
        walk.push_back(GetItems()[std::size_t(i)].get());
    return walk;
}

void KxDialog::SetGroupCheckState(int firstId, int bits)
{
    const std::vector<CDialogItem*> walk = groupWalk(firstId);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        // Shifting a 32-bit value by 32 or more is undefined, so the position is tested first and
        // controls from position 32 on are cleared. With bits = 5, positions 0 and 2 are checked
        // and the rest cleared.
        const bool on = i < 32 && ((unsigned(bits) >> i) & 1u);
        walk[i]->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    }
}

int KxDialog::GetGroupCheckState(int firstId) const
{
    const std::vector<CDialogItem*> walk = groupWalk(firstId);
    unsigned bits = 0;
    // Controls from position 32 on have no bit and are ignored. Positions 0 and 3 checked give 1 +
    // 8 = 9.
    for (std::size_t i = 0; i < walk.size() && i < 32; ++i) {
        if (walk[i]->GetCheck() == BST_CHECKED)
            bits |= 1u << i;
    }
    return int(bits);
}

void KxDialog::SetGroupRadioState(int firstId, int index)
{
    const std::vector<CDialogItem*> walk = groupWalk(firstId);
    // An index outside the walk, such as -1, matches no control and so clears them all.
    for (std::size_t i = 0; i < walk.size(); ++i)
        walk[i]->SetCheck(int(i) == index ? BST_CHECKED : BST_UNCHECKED);
}

int KxDialog::GetGroupRadioState(int firstId) const
{
    const std::vector<CDialogItem*> walk = groupWalk(firstId);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (walk[i]->GetCheck() == BST_CHECKED)
            return int(i);
    }
    return -1;
}

int KxDialog::ListInsertItem(int id, int index, const char* text)
{
    CDialogItem* item = GetDlgItem(id);
    return item ? item->InsertString(index, text) : -1;
}

void KxDialog::ListAddItems(int id, const char* const* items)
{
    CDialogItem* item = GetDlgItem(id);
    // Testing item and items in the loop condition makes a missing control or a null array add
    // nothing.
    for (int i = 0; item && items && items[i]; ++i)
        item->AddString(items[i]);
}

void KxDialog::ListAddItems(int id, const CStringArray& items)
{
    CDialogItem* item = GetDlgItem(id);
    for (INT_PTR i = 0; item && i < items.GetSize(); ++i)
        item->AddString(items.GetAt(i));
}

void KxDialog::ListAddItems(int id, const KxStringArray& items)
{
    CDialogItem* item = GetDlgItem(id);
    for (int i = 0; item && i < items.size(); ++i)
        item->AddString(items.get(i));
}

int KxDialog::ListDeleteItem(int id, int index)
{
    CDialogItem* item = GetDlgItem(id);
    return item ? item->DeleteString(index) : -1;
}

int KxDialog::ListFindItem(int id, const char* text) const
{
    const CDialogItem* item = GetDlgItem(id);
    // Starting after index -1 makes the search begin at the first entry.
    return item ? item->FindString(-1, text) : -1;
}

int KxDialog::ListGetCount(int id) const
{
    const CDialogItem* item = GetDlgItem(id);
    return item ? item->GetCount() : -1;
}

void KxDialog::ListDeleteAll(int id)
{
    if (CDialogItem* item = GetDlgItem(id))
        item->ResetContent();
}

int KxDialog::ListGetSelection(int id) const
{
    const CDialogItem* item = GetDlgItem(id);
    return item ? item->GetCurSel() : -1;
}

int KxDialog::ListSetSelection(int id, int index)
{
    CDialogItem* item = GetDlgItem(id);
    return item ? item->SetCurSel(index) : -1;
}

int KxDialog::ListSetItem(int id, int index, const char* text)
{
    CDialogItem* item = GetDlgItem(id);
    // The range is checked before anything is deleted; an index of -1 would otherwise reach
    // InsertString, where it means append.
    if (!item || index < 0 || index >= item->GetCount())
        return -1;
    item->DeleteString(index);
    item->InsertString(index, text);
    // Deleting the old entry loses a selection that was on it, so the new entry is selected
    // explicitly.
    return item->SetCurSel(index);
}

namespace {
KxString ListGetItemText(const CDialogItem* item, int index)
{
    return item ? KxString(item->GetItemText(index).GetString()) : KxString();
}
} // namespace

KxString KxDialog::ListGetItem(int id, int index) const
{
    return ListGetItemText(GetDlgItem(id), index);
}

int KxDialog::ListGetSelItems(int id, int* indexes, int max) const
{
    const CDialogItem* item = GetDlgItem(id);
    if (!item || max <= 0)
        return 0;
    const int found = item->GetSelItems(max, indexes);
    // A list can answer with a negative error value; turning it into 0 lets callers use the result
    // directly as a loop bound.
    return found < 0 ? 0 : found;
}

int KxDialog::ComboInsertItem(int id, int index, const char* text)
{
    CDialogItem* item = GetDlgItem(id);
    return item ? item->InsertString(index, text) : -1;
}

void KxDialog::ComboAddItems(int id, const char* const* items)
{
    ListAddItems(id, items);
}

void KxDialog::ComboAddItems(int id, const CStringArray& items)
{
    ListAddItems(id, items);
}

void KxDialog::ComboDeleteAll(int id)
{
    ListDeleteAll(id);
}

int KxDialog::ComboSetSelection(int id, int index)
{
    return ListSetSelection(id, index);
}

int KxDialog::ComboGetSelection(int id) const
{
    return ListGetSelection(id);
}
