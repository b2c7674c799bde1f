/*
 * Finds the parts of a small graph frame by component name and position, and reads or changes
 * them. A part that is missing or has another type fails its cast and gives null, false or empty
 * text; only requireGraphFrame throws.
 */
#include "plots/AnalysisFrameSupport.h"

#include "controls/KxLabel.h"
#include "framework/KxContainer.h"
#include "graphs/KxGraphAxis.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"

namespace detail {

KxGraphFrame* requireGraphFrame(const KxComponent& owner, KxGraphFrame* frame)
{
    if (!frame)
        owner.throwError(nullptr, "%s", "Unable to find graph frame.");
    return frame;
}

KxGraphAxis* graphFrameAxis(KxGraphFrame* frame)
{
    return frame ? dynamic_cast<KxGraphAxis*>(frame->findComponent("footer.axis")) : nullptr;
}

KxCurve* graphFrameActiveCurve(KxGraphFrame* frame)
{
    // The curve comes from the first component of "client", whichever graph is active; the
    // auto-colouring helpers below ask for the active graph instead.
    KxContainer* client = frame ? dynamic_cast<KxContainer*>(frame->findComponent("client")) : nullptr;
    auto* graph = client ? dynamic_cast<KxGraphPanel*>(client->getComponent(0)) : nullptr;
    return graph ? graph->getActiveCurve() : nullptr;
}

void toggleGraphFrameAutoColoring(KxGraphFrame* frame)
{
    if (KxGraphPanel* graph = frame ? frame->getActiveGraph() : nullptr)
        graph->setAutoColoring(!graph->isAutoColoring());
}

bool isGraphFrameAutoColoring(KxGraphFrame* frame)
{
    KxGraphPanel* graph = frame ? frame->getActiveGraph() : nullptr;
    return graph && graph->isAutoColoring();
}

void setHeaderTitle(KxContainer& frame, const char* text)
{
    // Without a label named "header" the text is dropped.
    if (auto* header = dynamic_cast<KxLabel*>(frame.findComponent("header")))
        header->setText(text);
}

CString getHeaderTitle(const KxContainer& frame)
{
    auto* header = dynamic_cast<KxLabel*>(frame.findComponent("header"));
    return header ? header->getText() : CString();
}

} // namespace detail
