#pragma once
// The base of the library's property dialogs: a modal template dialog with
// operations on its controls by id, including the group walks that map a run
// of check boxes to bits and a run of radio buttons to an index. Its text
// fields follow KxFieldDialog: OK writes back only what the user changed and
// refuses a number field that does not read.
#include "platform/core/WavemillExport.h"
#include "controls/KxFieldDialog.h"
#include "foundation/KxString.h"
#include "foundation/KxStringArray.h"
#include "platform/core/CStringArray.h"
#include "platform/ui/CDialog.h"

class KxGraphics;

class WAVEMILL_EXPORT KxDialog : public KxFieldDialog
{
    DECLARE_DYNAMIC(KxDialog)
public:
    KxDialog(const char* templateName, CWnd* parent);
    ~KxDialog() override;

    static int iCount; // live dialogs

    // Called with a drawing context on the dialog whenever the dialog is
    // painted (behind its controls); the base draws nothing.
    virtual void paint(KxGraphics& g);

    // A question box with Yes and No and the question icon, without owner: IDYES or IDNO.
    static int showConfirmDialog(const char* text, const char* caption);

    // -1 when the dialog has no such control.
    LRESULT SendItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    void setItemEnabled(int id, bool on);
    void setItemVisible(int id, bool on);
    void setItemChecked(int id, bool on);
    // True only for the checked state.
    bool isItemChecked(int id) const;

    // The walk: control firstId and the controls after it in tab order, up to
    // (not including) the next control that starts a group. Control i of the
    // walk takes bit i.
    void SetGroupCheckState(int firstId, int bits);
    int GetGroupCheckState(int firstId) const;
    // Checks the control at position index of the walk, clears the others.
    void SetGroupRadioState(int firstId, int index);
    // Position of the first checked control of the walk, -1 when none.
    int GetGroupRadioState(int firstId) const;

    // List boxes (index -1 appends).
    int ListInsertItem(int id, int index, const char* text);
    void ListAddItems(int id, const char* const* items); // null-terminated
    void ListAddItems(int id, const CStringArray& items);
    void ListAddItems(int id, const KxStringArray& items);
    int ListDeleteItem(int id, int index);
    // The first entry that begins with text, ignoring case; -1 when none.
    int ListFindItem(int id, const char* text) const;
    int ListGetCount(int id) const;
    void ListDeleteAll(int id);
    int ListGetSelection(int id) const;
    int ListSetSelection(int id, int index);
    // Replaces the entry at index and selects it.
    int ListSetItem(int id, int index, const char* text);
    // Empty without the control or the entry.
    KxString ListGetItem(int id, int index) const;
    // The selected entries of a multiple-selection list, at most max; their number.
    int ListGetSelItems(int id, int* indexes, int max) const;

    // Combo boxes.
    int ComboInsertItem(int id, int index, const char* text);
    void ComboAddItems(int id, const char* const* items); // null-terminated
    void ComboAddItems(int id, const CStringArray& items);
    void ComboDeleteAll(int id);
    int ComboSetSelection(int id, int index);
    int ComboGetSelection(int id) const;

protected:
    void OnDialogPaint(CDC* dc) override;

private:
    std::vector<CDialogItem*> groupWalk(int firstId) const;
};
