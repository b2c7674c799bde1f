#pragma once
#include "framework/KxContainer.h"
#include "platform/core/WavemillExport.h"

class KxScrollbar;
class KxViewport;

// Shows a large component (the view) through a viewport ("client") with a
// vertical scroll bar ("v_slider") on the right and a horizontal one
// ("h_slider") at the bottom. Policy 1 shows a bar; 0 and 2 hide it.
// The wheel scrolls the view up and down (with Shift, sideways), and so do
// the arrow and page keys.
class WAVEMILL_EXPORT KxScrollPane : public KxContainer
{
    DECLARE_SERIAL(KxScrollPane)
public:
    explicit KxScrollPane(int verticalPolicy = 1, int horizontalPolicy = 1);
    ~KxScrollPane() override;

    // Makes the two bars and the viewport.
    void create() override;

    void setHorizontalScrollPolicy(int p);
    void setVerticalScrollPolicy(int p);
    int getHorizontalScrollPolicy() const { return horizontalPolicy; }
    int getVerticalScrollPolicy() const { return verticalPolicy; }
    void setHorizontalTracking(bool on);
    void setVerticalTracking(bool on);
    void setViewBuffering(bool on);

    // The viewport shows c alone; other views are deleted, c itself never.
    void setViewportView(KxComponent* c);
    KxComponent* getViewportView() const;
    KxViewport* getViewport() const;
    KxScrollbar* getVerticalScrollbar() const;
    KxScrollbar* getHorizontalScrollbar() const;
    // NaN without the bar.
    double getVerticalScrollbarPosition() const;
    double getHorizontalScrollbarPosition() const;
    void setVerticalScrollbarPosition(double p);
    void setHorizontalScrollbarPosition(double p);
    // The bars show the part of the view the viewport shows.
    void updateScrollControls();

    static void setFastDraw(bool on);
    static bool isFastDraw();

    bool canContain(KxComponent* c) override;
    KxContainer* componentPasting(KxComponent* c) override;
    CSize getMinimumSize() override;
    CSize getPreferredSize() override { return KxComponent::getPreferredSize(); }
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool onCommand(KxEvent& e) override;
    void mouseWheel(KxEvent& e) override;
    // Arrows step, Page Up and Page Down move by a page, Home and End go to
    // the top and the bottom; keys typed in the view arrive here too.
    bool processKeyEvent(KxEvent& e) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int horizontalPolicy;
    int verticalPolicy;

protected:
    // Moves the view to where the bar's slider says; true when it moved.
    bool followVerticalBar();
    bool followHorizontalBar();
    // Shows the moved view: the strips when they are ready, else a repaint.
    void showMovedView();
    // Moves a bar's slider by d (or to an end) and the view with it.
    void scrollBy(bool vertical, double d);
};
