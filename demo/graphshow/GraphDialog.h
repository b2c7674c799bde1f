#pragma once
// One dialog per graph control: the control embedded in its dialog item and
// four buttons that call the control's methods by dispatch number.
#include "platform/ui/CControlHost.h"
#include "platform/ui/CDialog.h"

#include <array>
#include <cstdint>

namespace graphshow {

// What a button (or the opening of a dialog) asks of the control.
struct GraphCall {
    enum class Kind { None, Data, Toggle, Set };
    enum class Wave { Sine, Cosine, SineCosine };
    Kind kind = Kind::None;
    long dispatch = 0;    // data or set method; the get method of a toggle
    long setDispatch = 0; // the set method of a toggle
    std::int16_t value = 0;
    Wave wave = Wave::Sine;
    double low = 0.0;
    double high = 0.0;
    const char* name = "";
};

struct GraphDialogSpec {
    int templateId;
    int controlItemId;
    std::array<GraphCall, 2> opening;
    std::array<GraphCall, 4> buttons; // 1001 ... 1004
};

// The seven dialogs, templates 130 ... 136.
const std::array<GraphDialogSpec, 7>& graphDialogs();
const GraphDialogSpec* findGraphDialog(int templateId);

// The samples the data buttons hand over: f(i) for i = 0 ... 999, i in radians.
inline constexpr int kDataSamples = 1000;

class CGraphDialog : public CDialog
{
public:
    CGraphDialog(const GraphDialogSpec& spec, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    // The button's call (1001 ... 1004).
    void OnGraphButton(int buttonId);

    wavemill::ui::CControlHost& GetControlHost() { return m_graph; }
    const GraphDialogSpec& GetSpec() const { return m_spec; }

private:
    void call(const GraphCall& call);

    const GraphDialogSpec& m_spec;
    wavemill::ui::CControlHost m_graph;
};

} // namespace graphshow
