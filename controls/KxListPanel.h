#pragma once
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

// A vertical list of components (a table column, the base of the graph client
// and the curve list). It holds an item limit that its owners enforce, and
// fires "component_added" and "component_removed".
class WAVEMILL_EXPORT KxListPanel : public KxPanel
{
    DECLARE_SERIAL(KxListPanel)
public:
    KxListPanel();
    ~KxListPanel() override;

    void create() override;
    void setMaximumItems(int n); // 1..64
    int getMaximumItems() const { return maximumItems; }

    // What the layout needs for the items, so a long list scrolls in a pane.
    CSize getPreferredSize() override;
    void componentAdded(KxComponent* c) override;
    void componentRemoved(KxComponent* c) override;
    // Clipped to the list's extents.
    CDC* getGraphics(int index) override;
    CDC* getGraphics(CWnd* window) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int maximumItems;
};
