/*
 * Drives seven graph dialogs from one table, each with an embedded graph control and four buttons.
 * A row lists the calls made on opening and the call behind each button; both go through the same
 * dispatcher, which turns them into set, get-then-set or data calls on the control. The dialog
 * keeps a reference to its row, so the row must outlive it.
 */
#include "GraphDialog.h"

#include <cmath>
#include <vector>

namespace graphshow {

namespace {

using Kind = GraphCall::Kind;
using Wave = GraphCall::Wave;

constexpr GraphCall set(long dispatch, std::int16_t value) { return {Kind::Set, dispatch, 0, value}; }
// The get number comes first: toggle(10, 9) reads method 10 and writes method 9.
constexpr GraphCall toggle(long get, long setter) { return {Kind::Toggle, get, setter}; }
constexpr GraphCall data(long dispatch, Wave wave, double low, double high, const char* name)
{
    return {Kind::Data, dispatch, 0, 0, wave, low, high, name};
}
constexpr GraphCall sine = data(1, Wave::Sine, -1.0, 1.0, "Sin(x)");
constexpr GraphCall cosine = data(1, Wave::Cosine, -1.0, 1.0, "Cos(x)");
constexpr GraphCall sineCosine = data(1, Wave::SineCosine, -1.0, 1.0, "Sin(x)Cos(x)");
// Order matters: default mode is requested first and user operation mode second, so the graphs end
// up in the latter.
constexpr std::array<GraphCall, 2> opening{set(6, 1), set(5, 1)};

// Row 131 uses plain sets because method 45 switches a different feature for 1 than for 0. Row 136
// opens with set(5, 0), which leaves the mode alone, so the plot stays in default mode.
const std::array<GraphDialogSpec, 7> kDialogs{{
    {130, 1005, opening, {sine, toggle(10, 9), toggle(26, 25), toggle(46, 45)}},
    {131, 1007, opening, {sine, toggle(10, 9), set(45, 1), set(45, 0)}},
    {132, 1006, opening, {cosine, toggle(10, 9), toggle(8, 7), toggle(50, 49)}},
    {133, 1008, opening, {sineCosine, toggle(8, 7), toggle(22, 21), toggle(16, 15)}},
    {134, 1010, opening, {sine, toggle(16, 15), toggle(37, 36), toggle(12, 11)}},
    {135, 1009, opening, {cosine, toggle(16, 15), toggle(10, 9), toggle(22, 21)}},
    {136, 1011, {set(6, 1), set(5, 0)},
     {data(57, Wave::Sine, -10.0, 10.0, "Sin(x)"), data(58, Wave::Cosine, -10.0, 10.0, "Cos(x)"), toggle(24, 23),
      toggle(8, 7)}},
}};

double sample(Wave wave, int i)
{
    const double x = double(i);
    switch (wave) {
    case Wave::Sine: return std::sin(x);
    case Wave::Cosine: return std::cos(x);
    case Wave::SineCosine: return std::sin(x) * std::cos(x);
    }
    return 0.0;
}

} // namespace

const std::array<GraphDialogSpec, 7>& graphDialogs() { return kDialogs; }

const GraphDialogSpec* findGraphDialog(int templateId)
{
    for (const GraphDialogSpec& spec : kDialogs)
        if (spec.templateId == templateId)
            return &spec;
    return nullptr;
}

CGraphDialog::CGraphDialog(const GraphDialogSpec& spec, CWnd* parent)
    : CDialog(UINT(spec.templateId), parent), m_spec(spec)
{
}

BOOL CGraphDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_graph.CreateFromDialogItem(*this, m_spec.controlItemId);
    for (int i = 0; i < 4; ++i) {
        const int id = 1001 + i;
        SetCommandHandler(UINT(id), [this, id] { OnGraphButton(id); });
    }
    for (const GraphCall& step : m_spec.opening)
        call(step);
    // Keys belong to the control: it starts with the focus.
    if (CWnd* control = m_graph.GetControlWindow()) {
        control->SetFocus();
        // FALSE keeps the focus just set; TRUE would let the dialog choose its own first item.
        return FALSE;
    }
    return TRUE;
}

void CGraphDialog::OnDestroy()
{
    m_graph.DestroyControl();
    CDialog::OnDestroy();
}

void CGraphDialog::OnGraphButton(int buttonId)
{
    // Button 1001 maps to index 0 and 1004 to 3; other numbers would index outside the array.
    if (buttonId >= 1001 && buttonId <= 1004)
        call(m_spec.buttons[std::size_t(buttonId - 1001)]);
}

void CGraphDialog::call(const GraphCall& step)
{
    switch (step.kind) {
    case Kind::None: break;
    case Kind::Set: m_graph.InvokeSet(step.dispatch, step.value); break;
    // The control's own state decides, with no copy kept here: a get result of 1 sends 0, and 0
    // sends 1.
    case Kind::Toggle: m_graph.InvokeSet(step.setDispatch, m_graph.InvokeGet(step.dispatch) <= 0 ? 1 : 0); break;
    case Kind::Data: {
        std::vector<double> values(kDataSamples);
        for (int i = 0; i < kDataSamples; ++i)
            values[std::size_t(i)] = sample(step.wave, i);
        m_graph.InvokeData(step.dispatch, values.data(), kDataSamples, step.low, step.high, step.name);
        break;
    }
    }
}

} // namespace graphshow
