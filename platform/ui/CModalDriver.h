#pragma once
// The one seam through which every modal thing runs: template dialogs, popup
// menus, message boxes and the file, colour and print dialogs. When a driver is
// installed, each of them is built as usual and then handed to the driver,
// which answers it (fills fields, presses a button, picks a command, returns a
// file name, cancels) instead of a user; without a driver they run for real.
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <string>

class CDialog;
class CMenu;
class CWnd;
class CFileDialog;
class CColorDialog;
class CPrintDialog;
class QWidget;

struct WAVEMILL_EXPORT MessageBoxRequest {
    std::string text;
    std::string caption;
    UINT type = 0; // MB_* buttons, icon and default button
};

class WAVEMILL_EXPORT CModalDriver
{
public:
    virtual ~CModalDriver() = default;

    // The dialog is built and initialised (OnInitDialog has run) and shown. Its
    // controls are reachable by id; PressButton(id) clicks one as a user would.
    // When this returns without the dialog having ended, it ends with IDCANCEL.
    virtual void runDialog(CDialog& dialog);
    // The popup about to be shown at the screen point; the command to choose, 0 for none.
    virtual UINT trackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* owner);
    // The button id pressed (IDOK, IDCANCEL, IDYES, IDNO, ...). The default
    // answers IDCANCEL when the box has a Cancel button, else the first button.
    virtual int messageBox(const MessageBoxRequest& request);
    // Set the chosen path with SetResultPath and return true, or return false to cancel.
    virtual bool fileDialog(CFileDialog& dialog);
    // Set the colour with SetResultColor and return true, or return false to cancel.
    virtual bool colorDialog(CColorDialog& dialog);
    // Adjust the print settings (SetPrintToFile, SetCopies, ...) and return true, or false to cancel.
    virtual bool printDialog(CPrintDialog& dialog);
    // MessageBeep was called.
    virtual void beep(UINT type);

    // The installed driver, or null. Installing replaces the previous one;
    // the caller keeps ownership.
    static CModalDriver* current();
    static void install(CModalDriver* driver);
};

// A driver assembled from functions, for tests: any function left empty gives
// the base class's answer.
class WAVEMILL_EXPORT CFunctionModalDriver : public CModalDriver
{
public:
    std::function<void(CDialog&)> onDialog;
    std::function<UINT(CMenu&, UINT, int, int, CWnd*)> onPopupMenu;
    std::function<int(const MessageBoxRequest&)> onMessageBox;
    std::function<bool(CFileDialog&)> onFileDialog;
    std::function<bool(CColorDialog&)> onColorDialog;
    std::function<bool(CPrintDialog&)> onPrintDialog;
    int beeps = 0;

    void runDialog(CDialog& dialog) override;
    UINT trackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* owner) override;
    int messageBox(const MessageBoxRequest& request) override;
    bool fileDialog(CFileDialog& dialog) override;
    bool colorDialog(CColorDialog& dialog) override;
    bool printDialog(CPrintDialog& dialog) override;
    void beep(UINT type) override;
};

// Installs a driver for the lifetime of the scope and restores the previous one.
class WAVEMILL_EXPORT CModalDriverScope
{
public:
    explicit CModalDriverScope(CModalDriver& driver);
    ~CModalDriverScope();
    CModalDriverScope(const CModalDriverScope&) = delete;
    CModalDriverScope& operator=(const CModalDriverScope&) = delete;

private:
    CModalDriver* m_previous;
};

// The top-level Qt window of owner, over which a real modal run is shown;
// null without an owner or its window.
WAVEMILL_EXPORT QWidget* modalOwnerWidget(const CWnd* owner);
