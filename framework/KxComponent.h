#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxObject.h"
#include "foundation/KxStreamable.h"
#include "foundation/KxString.h"
#include "foundation/KxVector.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class KxComponent;
class KxContainer;
class KxEvent;
class KxGraphics;
class CDC;
class CWnd;
class CException;
class CDialog;
class CMenu;
class CPen;
class CBrush;
class CRgn;
class CTreeCtrl;
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

// The base of every visual element: a light-weight object without a window of
// its own that lives in a tree of containers rooted in a canvas. It carries the
// geometry model, the common flags, painting, invalidation, the event pipeline,
// mouse moving and resizing, popup menus, the editing commands, listeners and
// persistence.
class WAVEMILL_EXPORT KxComponent : public KxObject, public KxStreamable
{
    DECLARE_SERIAL(KxComponent)
public:
    explicit KxComponent(const char* name = nullptr);
    ~KxComponent() override;
    KxComponent(const KxComponent&) = delete;
    KxComponent& operator=(const KxComponent&) = delete;

    // KxStreamable: components have no text form.
    bool read(KxFileReader& reader) override;
    void write(KxFileWriter& writer) override;

    // ---- KxObject ----------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    KxString paramString() const override;
    // Largest coordinate or size a component read from an archive may have.
    static constexpr int maximumCoordinate = 1 << 24;

    // ---- construction and tree --------------------------------------------
    virtual void create();
    // The canvas at the root of the tree (the canvas answers itself); null for a
    // tree that is not on one.
    virtual KxContainer* getCanvas() const;
    virtual KxContainer* getParent() const;
    virtual KxString getLabel() const;
    virtual CPoint getLocationOnCanvas() const;
    virtual CPoint getLocationOnScreen() const;

    // ---- geometry -----------------------------------------------------------
    virtual void setExtents(const CRect& rect);
    virtual CRect getExtents() const;
    virtual void setBounds(const CRect& rect);
    virtual CRect getBounds() const;
    virtual CRect getClientRect() const;
    virtual CString getTooltipText(const CPoint& point);
    virtual CSize getMinimumSize();
    virtual CSize getMaximumSize();
    virtual CSize getPreferredSize();
    virtual bool isShowing() const;
    virtual bool isFocusTraversable();
    virtual bool isDraggable();
    virtual bool canContain(KxComponent* component);
    virtual bool isEnhancedTooltip();
    virtual void setModified(bool modified);
    virtual bool isModified() const;

    // ---- invalidation and painting ----------------------------------------
    // Modes: 0 mark for the next paint, 1 also erase now, 2 also repaint now,
    // 3 erase and repaint now.
    virtual void invalidateRect(const CRect& rect, int mode);
    virtual void invalidate(bool erase);
    virtual void update();
    virtual void repaintRect(const CRect& rect);
    virtual void layoutAll();
    virtual void doLayout();
    // point in the parent's coordinates
    virtual bool contains(const CPoint& point);
    virtual void paintAll(KxGraphics& g);
    virtual void paint(KxGraphics& g);
    virtual void paintXOR(KxGraphics& g);
    // A drawing device in this component's local coordinates; the caller deletes
    // it. Null without a tree that reaches a window.
    virtual CDC* getGraphics(CWnd* window);
    virtual CDC* getGraphics(int index);
    // Draws into box, the enhanced area of the tooltip (the context is clipped to it).
    virtual void drawEnhancedToolTip(KxGraphics& g, const CRect& box);
    virtual void drawFocus(KxGraphics& g);

    // ---- events ---------------------------------------------------------------
    virtual bool deliverEvent(KxEvent& e);
    virtual bool dispatchEvent(KxEvent& e);
    virtual bool processEvent(KxEvent& e);
    virtual bool processKeyEvent(KxEvent& e);
    virtual bool processMenuEvent(KxEvent& e);
    virtual bool processTimerEvent(KxEvent& e);
    virtual bool processMouseEvent(KxEvent& e);
    virtual bool processMouseMotionEvent(KxEvent& e);
    virtual bool onCommand(KxEvent& e);
    virtual bool open(KxEvent& e);
    virtual bool properties(CWnd* window);
    virtual bool idle();
    // point in local coordinates: -1 outside, 0 inside, 1..8 a resize pad
    // (clockwise from the top-left corner).
    virtual int hitTest(const CPoint& point);
    virtual unsigned getProximity(const CPoint& point);
    virtual void mousePressed(KxEvent& e);
    virtual void mouseMoved(KxEvent& e);
    virtual void mouseDragged(KxEvent& e);
    virtual void mouseReleased(KxEvent& e);
    virtual void mouseWheel(KxEvent& e);
    virtual void mouseEnter(KxEvent& e);
    virtual void mouseExit(KxEvent& e);
    virtual void componentHidden();
    virtual void componentMoved();
    virtual void componentResized();
    virtual void componentShown();
    virtual void componentDragging();
    virtual void focusGained();
    virtual void focusLost();
    virtual CString getMenuContext(const CPoint& point);
    virtual int getPopupContext(const CPoint& point);
    virtual void updatePopupMenu(CMenu* popup);

    // ---- listener identities across the archive ------------------------------
    // Clears this component's hashKey and merges its listeners into the list.
    virtual void enumListeners(KxVector<KxComponent>& list);
    // Appends this component when its hashKey is not 0.
    virtual void enumHashTable(KxVector<KxComponent>& list);
    // Turns the listener numbers read from an archive into the components of the
    // list that carry them; numbers that match none are dropped.
    virtual void applyHashTable(KxVector<KxComponent>& list);

    virtual void drawPads(KxGraphics& g, const CRect& rect);
    virtual int getSnapGrid();
    virtual void move(int dx, int dy);
    virtual HTREEITEM populate(CTreeCtrl& tree, HTREEITEM parentItem);
    virtual HTREEITEM populateAll(CTreeCtrl& tree, HTREEITEM parentItem);
    virtual void enumComponents(KxVector<KxComponent>& list, const char* className);
    // After a tree was read: binds to object (a record producer, say) when
    // this component is the one it belongs to.
    virtual void resolve(CObject* object);
    virtual void resolveAll(CObject* object);

    // ---- plain accessors -----------------------------------------------------
    static int getInstanceCount() { return iCount; }
    CPoint getLocation() const { return location; }
    void setLocation(int x, int y);
    void setLocation(const CPoint& point);
    CSize getSize() const;
    void setSize(int width, int height);
    void setSize(const CSize& size);
    CPoint getOrigin() const;
    void setOrigin(const CPoint& point);
    void setOrigin(int x, int y) { setOrigin(CPoint(x, y)); }
    bool isVisible() const { return visible; }
    void setVisible(bool show);
    bool isEnabled() const { return enabled; }
    void setEnabled(bool enable) { enabled = enable; }
    bool isPrintable() const;
    void setPrintable(bool printable);
    bool isXORDraw() const;
    void setXORDraw(bool xor_) { xorDraw = xor_; }
    int getStretch() const { return stretch; }
    void setStretch(int mode);
    COLORREF getBackground() const { return background; }
    void setBackground(COLORREF colour) { background = colour; }
    COLORREF getForeground() const { return foreground; }
    void setForeground(COLORREF colour) { foreground = colour; }
    const CString& getName() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }
    void setTooltipText(const char* text) { tooltipText = text ? text : ""; }
    const CString& getMenu() const { return menuName; }
    void setMenu(const char* menu);
    void setMenu(int id);
    CRect getInsets() const { return insets; }
    void setInsets(const CRect& margins) { insets = margins; }
    int getCommandId() const { return commandId; }
    void setCommandId(int id) { commandId = id; }
    std::uint32_t getHashKey() const { return hashKey; }
    void setHashKey(std::uint32_t key) { hashKey = key; }
    KxComponent* getTopMost();
    bool isAncestor(const KxComponent* c) const;
    bool isDescendentOf(const KxComponent* c) const { return isAncestor(c); }
    KxComponent* findAncestor(const char* ancestorName) const;
    void snapToGrid();
    void repaint();
    void drawRectTracker(KxGraphics& g, const CRect& rect);
    // Mouse editing: moves the location by the offset (drag mode 0) or the edges
    // of the pad being dragged (modes 1..8), keeping the size between the minimum
    // and maximum sizes measured from the opposite edges.
    void translate(int dx, int dy);

    // ---- listeners and action events ----------------------------------------
    void addListener(KxComponent* c);
    void removeListener(KxComponent* c);
    const KxVector<KxComponent>& getListeners() const { return listeners; }
    void actionEvent(const char* actionName);
    void actionEvent(KxEvent& e);
    void postEvent(KxEvent& e);
    void sendEvent(KxEvent& e);

    // ---- errors, diagnostics, export -------------------------------------
    // Throws a KxException titled with the class name; the message is the
    // printf-style formatting of the arguments (at most 255 characters).
    [[noreturn]] void throwError(CException* cause, const char* fmt, ...) const
        __attribute__((format(printf, 3, 4)));
    // Runs this component's properties dialog modally and returns how it ended.
    // A dialog that cannot be created (its template is missing or broken)
    // throws "Unable to create dialog '<class name>'" with that failure as the
    // cause; anything else the dialog throws passes unchanged.
    INT_PTR runPropertiesDialog(CDialog& dialog) const;
    // Diagnostic hooks; they produce no output of their own.
    static void trace(const KxComponent* component, const char* text);
    static void traceMasterList();
    // Writes the component as an enhanced metafile at path, the picture starting
    // at the component's top-left corner. Throws "Unable to create metafile."
    // without a window device or when the file cannot be written.
    void createMetaFile(const char* path);

    // ---- identities for writing and reading a tree -------------------------
    // Prepares the listener identities of the tree under root before it is
    // written: every component's hashKey is cleared and each listener inside the
    // tree gets its own number 1, 2, 3, ... (unique in the tree, so listener links
    // survive where truncated addresses could collide); listeners outside the
    // tree get 0, which matches nothing when read. Returns how many were numbered.
    static int assignListenerKeys(KxComponent* root);
    // After a tree was read: maps the listener numbers of every component under
    // root back to the components of that tree carrying those numbers.
    static void resolveListenerKeys(KxComponent* root);

    // ---- class-wide interaction state ---------------------------------------
    static void setFocus(KxComponent* c);
    static KxComponent* getFocus() { return pFocus; }
    static bool inFocus(const KxComponent* c) { return c && pFocus == c; }
    static void setCapture(KxComponent* c);
    static KxComponent* getCapture() { return pCapture; }
    static bool releaseCapture(KxComponent* c);
    static bool isCaptured(const KxComponent* c) { return c && pCapture == c; }
    static void setMenuTarget(KxComponent* c) { pMenuTarget = c; }
    static KxComponent* getMenuTarget() { return pMenuTarget; }
    // Like cutClip, for the drag object.
    static void setDrag(KxComponent* c);
    static KxComponent* getDrag() { return pDrag; }
    static void clearDrag();
    static bool isClip() { return pClip != nullptr; }
    static KxComponent* getClip() { return pClip; }
    // Puts c in the clip (deleting what was there) and takes it out of its parent.
    static void cutClip(KxComponent* c);
    // Adds the clip component to the container's chosen target and returns it;
    // with keep the clip then holds a clone. A container that cannot contain it
    // throws; a target whose layout refuses it throws with the clip unchanged.
    static KxComponent* pasteClip(KxContainer* container, bool keep);
    static void clearClip();
    static int getUnitSize() { return iDPI / 8; }
    static void setStyle(int style);

    // The properties command shows a dialog that the dialog layer provides: it
    // installs this handler at start-up. The handler returns the result of
    // properties() (whether the caller should lay out again) and throws the
    // component's "Unable to create dialog" error when no template serves.
    using PropertiesHandler = bool (*)(KxComponent* component, CWnd* window);
    static void setPropertiesHandler(PropertiesHandler handler) { pPropertiesHandler = handler; }
    static PropertiesHandler getPropertiesHandler() { return pPropertiesHandler; }

    // ---- fields, in the documented order -----------------------------------
    int commandId;         // command number of this component's action events
    int reserved;          // unnamed word, neither persisted nor copied
    bool clipToExtents;    // painting is clipped to the extents
    CRect insets;          // left, top, right, bottom margins of the client rectangle
    std::uint32_t hashKey; // identity number while a tree is written and read
    KxVector<KxComponent> listeners; // not owned
    KxContainer* parent;
    CPoint location;       // local origin in the parent's coordinates
    CRect extents;         // own area in local coordinates
    CString name;
    CString menuName;      // popup menu resource name or decimal id
    CString tooltipText;
    bool visible;
    bool enabled;
    bool xorDraw;
    COLORREF background;
    COLORREF foreground;
    bool modified;
    int stretch;           // 0 fixed, 1 two corner pads, 2 four corners, 3 corners and edges
    KxBitSet flags;        // bit 1 printable; bit 0 set at construction

    // ---- class-wide state ---------------------------------------------------
    static KxComponent* pFocus;
    static KxComponent* pPrevFocus;
    static KxComponent* pCapture;
    static KxComponent* pDrag;
    static KxComponent* pClip;
    static KxComponent* pHover;
    static KxComponent* pMenuTarget;
    static KxComponent* pToolTipTarget;
    static KxString sToolTip;
    static bool bHover;
    static bool bDoubleBuffered;
    static bool bFirstDrag;
    static bool bPainting;
    static int iDragMode;  // -1 none, 0 moving, 1..8 resizing by that pad
    static int iDPI;
    static int iStyle;
    static int iStartTime; // event time of the last press, ms
    static CPoint ptPress;
    static CPoint ptOffset;
    static CRect rStart;
    static CRect rLimits;
    static int iCount;
    static KxVector<KxComponent> vMaster;
    static CPen* cBlackPen;
    static CBrush* cWhiteBrush;
    static CBrush* cNullBrush;
    static bool bDebug;
    static bool bMetaPaint;

protected:
    // Common follow-up of the z-order, cut and properties commands: the
    // container lays out, invalidates and is marked modified (nothing for null).
    static void containerChanged(KxContainer* container);
    void parentChanged() { containerChanged(parent); }
    bool routeToParentCommand(KxEvent& e);
    bool copyToClipboard(KxEvent& e, bool asMetaFile);
    bool saveAsMetaFile(KxEvent& e);
    // Refuses geometry read from an archive (at offset) that lies outside the
    // range drawing and mapping can take, with the reader's error.
    void checkGeometry(const CPoint& place, const CRect& area, ULONGLONG offset);
    void drawDragOutline(KxGraphics& g);
    CRect padExtents() const;
    // Clips the context to a rectangle while it lives (when active), then gives
    // the device back its clip region exactly as it was: none, or any shape.
    class ScopedClip
    {
    public:
        ScopedClip(KxGraphics& g, const CRect& rect, bool active);
        ~ScopedClip();
        ScopedClip(const ScopedClip&) = delete;
        ScopedClip& operator=(const ScopedClip&) = delete;

    private:
        CDC* device = nullptr;       // null when not active
        std::unique_ptr<CRgn> saved; // null when the device had no clip region
    };
    // The parent's device for the window (null without one), owned by the caller.
    std::unique_ptr<CDC> parentDevice(CWnd* window) const;
    // Moves a device of the parent's into this component's coordinates.
    CDC* inLocalCoordinates(CDC* parentDevice) const;
    struct PadPoint
    {
        int number; // 1..8, clockwise from the top-left corner
        CPoint point;
    };
    // The pads of rect for a stretch mode in hit-test order; returns how many.
    static int padPoints(const CRect& rect, int stretchMode, int h, PadPoint (&pads)[8]);

    // Listener numbers read from an archive, waiting for applyHashTable; kept
    // apart from the listener list so that a tree that is never resolved holds
    // no pointers made from numbers.
    std::vector<std::uint32_t> pendingListenerKeys;
    // Components whose listener lists hold this one, so that deleting either
    // side leaves no dangling pointer behind.
    std::vector<KxComponent*> subjects;

private:
    // One per actionEvent walk running on this component, innermost first: a
    // listener may delete the component that fired, and the destructor marks
    // every running walk so that none touches it again.
    struct ActionWalk
    {
        bool sourceDeleted;
        ActionWalk* outer;
    };
    ActionWalk* actionWalks = nullptr;

    // The stock black pen, white brush and hollow brush, fetched once.
    static void fetchStockObjects();
    static PropertiesHandler pPropertiesHandler;
};
