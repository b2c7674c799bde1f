#pragma once
#include "controls/KxListPanel.h"
#include "foundation/KxVector.h"
#include "platform/core/WavemillExport.h"

class KxGraphPanel;

// The client of a graph frame: the vertical list of its graph panels (at most
// 12 unless the frame changes the limit). The frame hears of added and
// removed graphs through "component_added" and "component_removed".
class WAVEMILL_EXPORT KxGraphClient : public KxListPanel
{
    DECLARE_SERIAL(KxGraphClient)
public:
    KxGraphClient();
    ~KxGraphClient() override;

    void create() override;
    bool canContain(KxComponent* c) override;
    void getGraphList(KxVector<KxGraphPanel>& list) const;
    // The graphs share the height equally, never below their minimum height
    // (a scroll pane around the client then scrolls).
    void doLayout() override;
    CSize getPreferredSize() override;
};
