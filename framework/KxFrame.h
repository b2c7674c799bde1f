#pragma once
#include "platform/core/WavemillExport.h"
#include "framework/KxContainer.h"

// The container that composite displays build on: it finds its inner "client"
// and "footer" containers by name and comes to the front of its parent when it
// gains the focus.
class WAVEMILL_EXPORT KxFrame : public KxContainer
{
    DECLARE_SERIAL(KxFrame)
public:
    KxFrame();
    explicit KxFrame(const char* name);
    ~KxFrame() override = default;

    // The child "client"; for a scroll pane, the container its viewport shows.
    // Throws "Unable to find client panel." when that is not a container.
    virtual KxContainer* getClient();
    // The container "footer"; throws "Unable to find footer panel." otherwise.
    virtual KxContainer* getFooter();

    // The "KXFRAME" dialog with the name in field 100; true on OK.
    bool properties(CWnd* window) override;
    void focusGained() override;
};
