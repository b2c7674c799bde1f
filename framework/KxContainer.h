#pragma once
#include "platform/core/WavemillExport.h"
#include "framework/KxComponent.h"

#include <vector>

class KxLayout;

// A component that owns an ordered list of children (the head is painted first,
// the tail last and hit first) and a layout manager that places them. It routes
// events to the child under the point, paints its children clipped to itself,
// finds children by name and dotted path, and takes part in pasting and in
// drag-and-drop between containers.
class WAVEMILL_EXPORT KxContainer : public KxComponent
{
    DECLARE_SERIAL(KxContainer)
public:
    explicit KxContainer(const char* name = nullptr);
    ~KxContainer() override;

    // ---- children -----------------------------------------------------------
    // Adds c on top. Nothing for null or a child already here. Throws "Adding
    // container to itself" when c would become its own descendant, and the
    // layout's error for a constraint it refuses; in both cases nothing changes.
    virtual KxComponent* add(KxComponent* c, const char* constraint = nullptr);
    // Removes a child (not deleting it). False when c is not a child.
    virtual bool remove(KxComponent* c);
    // Deletes every child, from the tail to the head.
    virtual void removeAll();
    virtual void componentAdded(KxComponent* c);
    virtual void componentRemoved(KxComponent* c);
    // The container that takes a pasted component: this one here.
    virtual KxContainer* componentPasting(KxComponent* c);
    // Records c (a top-most component) for a deferred update at idle. Only the
    // canvas defers; it overrides this, and the container's add and remove call
    // it on the canvas of their tree.
    virtual void appendUpdate(KxComponent* c);

    int getComponentCount() const { return int(children.size()); }
    KxComponent* getComponent(int i) const;
    int getIndex(const KxComponent* c) const;
    bool isChild(const KxComponent* c) const { return getIndex(c) >= 0; }
    bool isDescendent(const KxComponent* c) const;
    void getComponentList(KxVector<KxComponent>& list) const;
    void getComponentListAll(KxVector<KxComponent>& list) const;
    // Dotted path of names, case-sensitive ("footer.timedomain.spin").
    KxComponent* findComponent(const char* path) const;
    KxContainer* findContainer(const char* path) const;
    // point in this container's local coordinates
    KxComponent* getComponentAt(const CPoint& point);
    KxComponent* findComponentAt(const CPoint& point);

    void toPrev(KxComponent* c);
    void toNext(KxComponent* c);
    void toHead(KxComponent* c);
    void toTail(KxComponent* c);

    KxLayout* getLayout() const { return layout; }
    // Takes ownership; null installs a plain layout with gaps 0.
    void setLayout(KxLayout* newLayout);
    int getGrid() const { return grid; }
    void setGrid(int n) { grid = n < 1 ? 1 : n; }
    bool isGridSnap() const { return gridSnap; }
    void setGridSnap(bool snap) { gridSnap = snap; }

    // ---- overrides ------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void setModified(bool modified) override;
    bool isModified() const override;
    void layoutAll() override;
    void doLayout() override;
    void paintAll(KxGraphics& g) override;
    bool deliverEvent(KxEvent& e) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    int getSnapGrid() override;
    void enumComponents(KxVector<KxComponent>& list, const char* className) override;
    void enumListeners(KxVector<KxComponent>& list) override;
    void enumHashTable(KxVector<KxComponent>& list) override;
    void applyHashTable(KxVector<KxComponent>& list) override;
    HTREEITEM populateAll(CTreeCtrl& tree, HTREEITEM parentItem) override;
    void resolveAll(CObject* object) override;

    static int getContainerCount() { return iCount; }

    CRect trackRect; // rubber-band rectangle, used by the canvas

    static int iCount;
    static bool bSafeGraphics; // each child paints through its own copy of the context

protected:
    // Tells the canvas that `changed` (a child added, or this container after a
    // removal) needs a deferred update; off the main thread it lays out at once.
    void structureChanged(KxComponent* changed);
    // Follow-up of a paste or drop: a component pasted here goes to the point;
    // its container lays out, (for a drop) this container takes the focus, and
    // the container invalidates and is marked modified.
    void placePasted(KxComponent* pasted, const CPoint& point, bool takeFocus = false);
    void paintChildren(KxGraphics& g);
    void deleteChildren();

    std::vector<KxComponent*> children; // owned; head painted first
    int grid;       // snap step, >= 1
    bool gridSnap;  // mouse editing snaps to the grid (not persisted)
    KxLayout* layout; // owned, never null

    friend class KxComponent;
};
