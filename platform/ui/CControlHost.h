#pragma once
// The control container's host of one embedded control in a dialog. Bound to
// a dialog item whose template names a class identifier as its window class
// and carries the control's initialisation record as its text, it creates the
// control through the module the control registry names, embeds the
// control's window in the item and forwards calls by dispatch number. A
// control that cannot be made leaves the item empty and every call without
// effect; each failure is reported once on the standard error stream.
#include "platform/core/WavemillExport.h"
#include "platform/ui/ControlModule.h"

#include <initializer_list>
#include <memory>
#include <set>
#include <string>

class CDialog;
class CWnd;

namespace wavemill::ui {

class WAVEMILL_EXPORT CControlHost
{
public:
    CControlHost();
    ~CControlHost();
    CControlHost(const CControlHost&) = delete;
    CControlHost& operator=(const CControlHost&) = delete;

    // Creates the control of dialog item itemId (the dialog's controls exist,
    // as in OnInitDialog). FALSE when there is no control afterwards.
    BOOL CreateFromDialogItem(CDialog& dialog, int itemId);
    // Creates the control of classId as a child of parent filling rect.
    BOOL CreateControl(const char* classId, CWnd* parent, const RECT& rect, const ControlInitRecord& init);
    void DestroyControl();

    bool HasControl() const { return bool(m_control); }
    CWnd* GetControlWindow() const;
    const std::string& GetClassId() const { return m_classId; }

    // Calls method dispatchNumber. A result of kind None when the method gives
    // none, the call fails or there is no control.
    ControlValue Invoke(long dispatchNumber, std::initializer_list<ControlValue> arguments = {});
    // The three kinds of method the dialogs call.
    void InvokeData(long dispatchNumber, const double* values, std::int32_t count, double low, double high,
                    const char* name);
    void InvokeSet(long dispatchNumber, std::int16_t value);
    std::int16_t InvokeGet(long dispatchNumber); // 0 when the call gives no number

private:
    std::unique_ptr<CControlObject> m_control;
    std::string m_classId;
    std::set<long> m_reported; // dispatch numbers already reported as failing
};

} // namespace wavemill::ui
