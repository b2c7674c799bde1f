/*
 * Creates controls that log what is asked of them in one RecordingState, which a test fetches
 * through RecordingControlsState. The factory builds a control with a child window in the given
 * parent. From then on Invoke sorts method calls by the shape of their arguments, and the window
 * adds key presses to the same log. Nothing here clears the log; that is left to the tests.
 */
#include "RecordingControls.h"

#include "platform/core/WavemillExport.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ControlModule.h"

#include <map>

using wavemill::ui::ControlValue;
using wavemill::ui::InvokeStatus;

namespace {

// Built on first use and kept for as long as the module stays loaded, so entries outlive the
// controls that made them.
RecordingState& state()
{
    static RecordingState recorded;
    return recorded;
}

class RecordingWindow : public CWnd
{
public:
    explicit RecordingWindow(std::string classId) : m_classId(std::move(classId)) {}
    void OnKeyDown(UINT key, UINT, UINT) override
    {
        // A key press has no method number, so dispatch keeps its 0.
        RecordedCall call;
        call.classId = m_classId;
        call.kind = 'K';
        call.value = std::int16_t(key);
        state().calls.push_back(call);
    }

private:
    std::string m_classId;
};

class RecordingControl : public wavemill::ui::CControlObject
{
public:
    RecordingControl(const char* classId, CWnd* parent, const RECT& rect) : m_classId(classId), m_window(classId)
    {
        m_window.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, 1);
        ++state().liveControls;
        state().createdClasses.push_back(m_classId);
    }
    ~RecordingControl() override
    {
        m_window.DestroyWindow();
        --state().liveControls;
    }
    // Null while the window has no handle, so a failed Create is seen as a control without a
    // window.
    CWnd* GetControlWindow() override { return m_window.GetSafeHwnd() ? &m_window : nullptr; }

    InvokeStatus Invoke(long dispatch, std::span<const ControlValue> args, ControlValue& result) override
    {
        // Refused before anything is logged or stored, as are arguments of an unknown shape
        // further down.
        if (dispatch >= 1000)
            return InvokeStatus::UnknownDispatch;
        RecordedCall call;
        call.classId = m_classId;
        call.dispatch = dispatch;
        using Kind = ControlValue::Kind;
        if (args.size() == 1 && args[0].kind == Kind::Int16) {
            call.kind = 'S';
            call.value = args[0].int16;
            m_values[dispatch] = args[0].int16;
        } else if (args.empty()) {
            call.kind = 'G';
            // Method 10 reads what method 9 stored. The map's operator[] adds a 0 for a number not
            // set before.
            call.value = m_values[dispatch - 1];
            result = ControlValue::ofInt16(call.value);
        } else if (args.size() == 5 && args[0].kind == Kind::DoubleArray && args[1].kind == Kind::Int32
                   && args[2].kind == Kind::Double && args[3].kind == Kind::Double && args[4].kind == Kind::Text) {
            call.kind = 'D';
            // Copies the array, so the record does not depend on the sender's buffer. A null array
            // or a count of 0 or less leaves values empty.
            if (args[0].doubles && args[1].int32 > 0)
                call.values.assign(args[0].doubles, args[0].doubles + args[1].int32);
            call.low = args[2].real;
            call.high = args[3].real;
            call.name = args[4].text;
        } else {
            return InvokeStatus::BadArguments;
        }
        state().calls.push_back(call);
        return InvokeStatus::Done;
    }

private:
    std::string m_classId;
    RecordingWindow m_window;
    std::map<long, std::int16_t> m_values;
};

} // namespace

extern "C" WAVEMILL_EXPORT RecordingState* RecordingControlsState() { return &state(); }

extern "C" WAVEMILL_EXPORT wavemill::ui::CControlObject* WavemillCreateControl(
    const char* classId, CWnd* parent, const RECT* rect, const wavemill::ui::ControlInitRecord* init)
{
    // init must be given but is not read.
    if (!classId || !parent || !rect || !init)
        return nullptr;
    return new RecordingControl(classId, parent, *rect);
}
