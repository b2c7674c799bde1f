#pragma once
// A dialog built from a dialog template of the resources: a real Qt dialog whose
// controls are Qt widgets placed by dialog units of the template's font. Each
// control is a window of its own (GetDlgItem) that answers the control
// messages of ControlMessages.h. DoModal runs it modally (through the modal
// driver when one is installed), Create shows it modeless.
#include "platform/core/WavemillExport.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/res/ResourceScript.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ControlMessages.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QWidget;
class CDialog;
class CStringArray;

// One control of a dialog. The widget belongs to the dialog's Qt dialog.
class WAVEMILL_EXPORT CDialogItem : public CWnd
{
public:
    CDialogItem(CDialog& dialog, const wavemill::res::DialogControl& control, QWidget* widget);
    ~CDialogItem() override;

    wavemill::res::ControlKind GetKind() const { return m_kind; }
    // The style of the template (WS_GROUP, WS_TABSTOP, BS_*, ES_*, LBS_* ...).
    DWORD GetControlStyle() const { return m_controlStyle; }
    QWidget* GetWidget() const { return m_itemWidget; }
    CDialog& GetDialog() const { return m_dialog; }

    // Text as the control holds it: multi-line edits use CR LF line ends.
    CString GetText() const;
    void SetText(const char* text);
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; 0 for other controls.
    UINT GetCheck() const;
    void SetCheck(UINT state);
    // A control's window text is what it shows.
    void SetWindowText(LPCTSTR text) { SetText(text); }
    void GetWindowText(CString& text) const { text = GetText(); }
    CString GetWindowText() const { return GetText(); }
    int GetWindowTextLength() const { return GetText().GetLength(); }
    // A user's click: toggles auto buttons and tells the dialog (BN_CLICKED).
    void Click();

    // Controls answer their messages here (text, BM_*, LB_*, CB_*, SBM_*, EM_*).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Lists (list and combo boxes). Index -1 appends; results as the messages give them.
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    CString GetItemText(int index) const; // empty outside the list
    int FindString(int start, const char* prefix) const; // prefix, ignoring case
    int FindStringExact(int start, const char* text) const;
    int GetCurSel() const;
    int SetCurSel(int index); // -1 clears the selection
    int GetSel(int index) const;
    int SetSel(int index, bool select); // index -1: every entry
    int GetSelCount() const;
    int GetSelItems(int maxItems, int* indexes) const;
    // Scroll bars.
    int GetScrollPos() const;
    int SetScrollPos(int pos);
    void GetScrollRange(int* minPos, int* maxPos) const;
    void SetScrollRange(int minPos, int maxPos);

private:
    friend class CDialog;
    void attach();
    // Keeps the window text of the CWnd base equal to the control's text, so
    // that GetWindowText through a CWnd* reads what the control shows.
    void syncWindowText();
    int insertItem(int index, const char* text, bool sorted);
    LRESULT listMessage(UINT message, WPARAM wParam, LPARAM lParam);

    CDialog& m_dialog;
    wavemill::res::ControlKind m_kind;
    DWORD m_controlStyle;
    bool m_auto;
    QWidget* m_itemWidget;
    CString m_rawText; // statics: the text with its & prefixes
    bool m_syncingText = false;
};

class WAVEMILL_EXPORT CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    // The template is looked up when the dialog runs (DoModal, Create).
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    // A template given directly (copied).
    explicit CDialog(const wavemill::res::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally and returns the code EndDialog was given. A template
    // that cannot be found throws a CResourceException (by pointer).
    virtual INT_PTR DoModal();
    // Modeless: builds and shows the dialog; FALSE when the template cannot be found.
    BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateModeless();
    // Ends a modal run with result (a modeless dialog is hidden).
    void EndDialog(int result);
    bool IsRunning() const { return m_running; }
    int GetResult() const { return m_result; }

    // Called when the controls exist and before the dialog is shown; TRUE lets
    // the first tab stop take the focus.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // WM_COMMAND: registered handlers first, then IDOK and IDCANCEL clicks.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Runs fn when control id sends BN_CLICKED (or code).
    void SetCommandHandler(UINT id, std::function<void()> fn, UINT code = BN_CLICKED);
    // Painting of the dialog's own surface (behind its controls): when enabled,
    // every paint of the dialog calls OnDialogPaint with a device on a
    // transparent image of the client area, which is then shown.
    void EnableDialogPaint(bool on) { m_dialogPaint = on; }
    virtual void OnDialogPaint(CDC* dc);
    // Called by OnDialogPaint's default.
    void SetPaintHandler(std::function<void(CDC*)> fn)
    {
        m_paintHandler = std::move(fn);
        m_dialogPaint = bool(m_paintHandler);
    }

    // ---- the template and its controls ------------------------------------
    const wavemill::res::DialogTemplate* GetTemplate() const { return m_template.get(); }
    CString GetTemplateName() const { return m_templateName; }
    QDialog* GetDialogWidget() const { return m_dialogWidget; }
    CDialogItem* GetDlgItem(int id) const;
    // The controls in template (tab) order.
    const std::vector<std::unique_ptr<CDialogItem>>& GetItems() const { return m_items; }
    int GetItemIndex(const CWnd* item) const; // -1 when not a control of this dialog
    // The next (or previous) control with WS_TABSTOP that is visible and enabled, wrapping.
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    // The group of the control at index, as [first, end): from the nearest
    // WS_GROUP control at or before it up to the next one; {-1, -1} outside.
    std::pair<int, int> GetGroupRange(int index) const;
    // The next (or previous) visible, enabled control within control's group
    // (from a WS_GROUP control up to the next one), wrapping within the group.
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;
    // Presses a button as a user would (used by modal drivers).
    BOOL PressButton(int id);

    // ---- text, numbers, checks ------------------------------------------------
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemText(int id, LPTSTR buffer, int maxCount) const;
    CString GetDlgItemText(int id) const;
    // Decimal text; signedValue allows a leading '-'.
    void SetDlgItemInt(int id, UINT value, BOOL signedValue = TRUE);
    // Leading and trailing blanks are skipped; translated (when given) is FALSE
    // for text that is not a number in range, and the result is then 0.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL signedValue = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks checkId and clears every other button whose id lies in first..last.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Caption (kept in step with the Qt dialog's title).
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;

    // The window rectangle (screen coordinates, frame included) moves and
    // resizes as a whole: the client area takes what the frame leaves.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);

    // Dialog units of the template's font to pixels.
    void MapDialogRect(LPRECT rect) const;
    int GetBaseUnitX() const { return m_baseX; }
    int GetBaseUnitY() const { return m_baseY; }

protected:
    void OnDestroy() override;

private:
    using CWnd::Create; // a dialog is made from its template
    friend class CDialogItem;
    friend class CDialogNotifications; // the control table's notifications reach itemCommand
    class DialogWidget;
    bool resolveTemplate();
    bool build(bool modal);
    void destroyWidgets();
    void itemCommand(CDialogItem& item, UINT code);
    QWidget* createControl(const wavemill::res::DialogControl& control);

    CString m_templateName;
    int m_templateId = 0;
    std::unique_ptr<wavemill::res::DialogTemplate> m_template;
    CWnd* m_parentWnd = nullptr;
    QDialog* m_dialogWidget = nullptr;
    std::vector<std::unique_ptr<CDialogItem>> m_items;
    std::map<std::pair<UINT, UINT>, std::function<void()>> m_handlers;
    std::function<void(CDC*)> m_paintHandler;
    bool m_dialogPaint = false;
    CString m_caption;
    int m_baseX = 6;
    int m_baseY = 13;
    int m_result = -1;
    bool m_running = false;
    bool m_modal = false;
    bool m_ended = false;
};
