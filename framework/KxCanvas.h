#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxTask.h"
#include "foundation/KxVector.h"
#include "framework/KxContainer.h"
#include "platform/core/CException.h"

#include <vector>

class KxCanvas;
class CPrintInfo;
class CWnd;
class KxLayout;
struct MSG;

// The idle task of one canvas: the components that wait for a deferred
// re-layout after structural changes (not owned).
class WAVEMILL_EXPORT KxCanvasUpdater : public KxTask
{
public:
    explicit KxCanvasUpdater(KxCanvas* canvas) : canvas(canvas) {}
    // For each pending component still a direct child of the canvas:
    // invalidate, lay out, invalidate; then the list is emptied.
    bool run() override;
    void append(KxComponent* component) { pending.mergeElement(component); }
    void clear() { pending.removeAll(); }
    int getPendingCount() const { return pending.size(); }

private:
    KxCanvas* canvas;
    KxVector<KxComponent> pending;
};

// The root container of a component tree, the worksheet shown by host windows
// (its observers). It turns invalidation and repaint requests into window
// updates, hands out drawing devices for those windows, routes every event
// (capture, then focus, then position), draws the white sheet with optional
// grid dots and the rubber band, defers re-layouts to idle time and resolves
// listener links when a tree is written and read.
class WAVEMILL_EXPORT KxCanvas : public KxContainer
{
    DECLARE_SERIAL(KxCanvas)
public:
    KxCanvas();
    ~KxCanvas() override;

    // True when the pointer is a live canvas.
    static bool isValid(const KxCanvas* canvas);

    // ---- observers ------------------------------------------------------------
    // Adds the window once; the first observer lays the tree out.
    void addObserver(CWnd* window);
    void removeObserver(CWnd* window);
    int getViewCount() const { return int(observers.size()); }
    CWnd* getView(int i) const;

    // ---- printing hooks (empty here) ---------------------------------------------
    virtual bool postEvent(KxEvent& e);
    virtual int getPageSpread();
    virtual void beginPrint();
    virtual void print();
    virtual void endPrint();

    // ---- overrides ----------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    KxContainer* getCanvas() const override;
    bool isShowing() const override;
    CPoint getLocationOnScreen() const override;
    void setExtents(const CRect& rect) override;
    void paint(KxGraphics& g) override;
    void invalidateRect(const CRect& rect, int mode) override;
    // Refreshes every observer, and with now repaints the canvas at once.
    void invalidate(bool now) override;
    void repaintRect(const CRect& rect) override;
    void update() override;
    // A new device for the window's client area in canvas coordinates, prepared
    // as the window prepares painting; the caller deletes it.
    CDC* getGraphics(CWnd* window) override;
    CDC* getGraphics(int index) override;
    bool deliverEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    bool processMouseEvent(KxEvent& e) override;
    bool processMouseMotionEvent(KxEvent& e) override;
    bool canContain(KxComponent* component) override;
    bool properties(CWnd* window) override;
    void enumListeners(KxVector<KxComponent>& list) override;
    void removeAll() override;

    // ---- own operations --------------------------------------------------------
    // Invalidates every observer window entirely, with background erase.
    void refresh();
    // Queues the component's top-most ancestor for a deferred update at idle.
    void appendUpdate(KxComponent* component) override;
    int getPendingUpdateCount() const { return updater.getPendingCount(); }
    // Each value from 8 to 1024 becomes the dots per inch of every component
    // (y after x); other values are ignored.
    static void setDPI(int x, int y);
    static int getDotsPerInch();
    static int getGridsPerInch() { return 8; }
    static int getDotsPerGrid();

    bool isGridDots() const { return options.isSet(0); }
    void setGridDots(bool on) { options.set(0, on); }
    int getOrientation() const { return orientation; }
    // 0 portrait, 1 landscape; width and height are exchanged on a change.
    void setOrientation(int newOrientation);
    CPrintInfo* getPrintInfo() const { return printInfo; }
    void setPrintInfo(CPrintInfo* info) { printInfo = info; }
    const CRect& getTrackRect() const { return trackRect; }
    // From a component's local coordinates to those of its canvas's window
    // (the canvas's parent): the locations of the component and of every
    // ancestor, the canvas's included.
    static CPoint offsetInWindow(const KxComponent* component);
    // The component is the canvas or lies in its tree.
    bool holds(const KxComponent* component) const;

    // ---- duties shared by the host windows --------------------------------------
    // Takes the size (a window's client area), hears it was resized, lays out.
    void fitTo(const CSize& size);
    // A layout made by its class name (the layouts live above this folder);
    // null when no such layout class is linked in.
    static KxLayout* createLayout(const char* className);
    // A menu or accelerator command: to the component whose popup menu was shown
    // (point converted to its coordinates; the menu target is cleared), else
    // through deliverEvent. True when handled.
    bool routeCommand(KxEvent& e);
    // A character typed while a component of this tree has the focus goes to its
    // processKeyEvent at once. True when that consumed it.
    bool preTranslateChar(CWnd* window, const MSG* message);
    // WM_COMMAND from a child control (its handle in lParam), not from a menu
    // or an accelerator.
    static bool isControlNotification(LPARAM lParam) { return lParam != 0; }
    // Runs the work of a host window's message handler; a library exception is
    // reported with its error report and deleted instead of reaching the window
    // system. The work's result, false after an exception.
    template <class Work>
    static bool reportingExceptions(Work&& work)
    {
        try {
            return work();
        } catch (CException* e) {
            reportException(e);
            return false;
        }
    }
    static void reportException(CException* e);

    // The worksheet dialog's global switches that live above this folder (the
    // fast scroll panes, animated tooltips, analysis on drags) are reached
    // through these hooks, which their owners install.
    struct GlobalSwitch {
        bool (*get)() = nullptr;
        void (*set)(bool) = nullptr;
    };
    static GlobalSwitch fastScrollPanes;
    static GlobalSwitch animateTooltips;
    static GlobalSwitch analysisOnDrags;
    // Every host window owns a tooltip window, which the tooltip classes above
    // this folder make through this factory once they are linked in (null
    // otherwise, and the host has none).
    using ToolTipFactory = CWnd* (*)(CWnd* owner, KxCanvas* fallbackCanvas);
    static ToolTipFactory pToolTipFactory;

    // ---- fields ------------------------------------------------------------------
    KxBitSet options;       // bit 0 grid dots
    int orientation;        // 0 portrait, 1 landscape
    CPrintInfo* printInfo;  // the running print job, else null
    KxCanvasUpdater updater;
    std::vector<CWnd*> observers; // not owned

    static int iCount;
    static KxVector<KxCanvas> vValid;

protected:
    // A device of the window prepared for painting, in the coordinates of the
    // canvas's parent (its location not applied).
    CDC* preparedDevice(CWnd* window) const;
    // The canvas view among the observers, if the window is one.
    static class KxCanvasView* asCanvasView(CWnd* window);
};
