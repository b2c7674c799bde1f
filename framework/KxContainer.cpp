/*
 * Keeps an ordered list of owned child components and a layout object, and passes layout, events,
 * painting, searches, storage and copying down that tree. List order is stacking order: painting
 * runs from front to back of the list, while hit testing runs in reverse, so the last child is on
 * top. Coordinates are relative to the parent, so events subtract a container's location on the
 * way down and painting adds it. Changes made through add and remove end in structureChanged,
 * which queues an update on the canvas or lays out at once, depending on the thread.
 */
#include "framework/KxContainer.h"

#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/ResourceIds.h"

#include <algorithm>
#include <cstring>
#include <thread>

IMPLEMENT_SERIAL(KxContainer, KxComponent, 0)

int KxContainer::iCount = 0;
// When true, paintChildren gives each child its own copy of the graphics, so state a child leaves
// behind does not reach its siblings.
bool KxContainer::bSafeGraphics = true;

namespace {
// The library is loaded by the thread that owns the host windows; structural
// changes made on any other thread lay out at once instead of waiting for idle.
const std::thread::id mainThread = std::this_thread::get_id();
} // namespace

// A layout exists from the start, and setLayout, Serialize and copy keep it from becoming null, so
// the other methods use it without a test.
KxContainer::KxContainer(const char* containerName)
    : KxComponent(containerName), grid(10), gridSnap(false), layout(new KxLayout(0, 0))
{
    clipToExtents = true;
    menuName = "KxContainer";
    ++iCount;
}

KxContainer::~KxContainer()
{
    // Children go before the layout, because a child being destroyed leaves through remove, which
    // still calls the layout.
    deleteChildren();
    delete layout;
    layout = nullptr;
    --iCount;
}

void KxContainer::deleteChildren()
{
    // Each child's destruction takes it out of the list.
    while (!children.empty()) {
        KxComponent* child = children.back();
        delete child;
        // Covers a child that did not unlink itself; left in the list, it would be deleted again
        // on the next pass. Only the address is compared.
        if (!children.empty() && children.back() == child)
            children.pop_back();
    }
}

// ---- children ------------------------------------------------------------------

KxComponent* KxContainer::add(KxComponent* c, const char* constraint)
{
    // A component that is already a child is returned as it is, and the new constraint is ignored.
    if (!c || c->parent == this)
        return c;
    // Checked before the layout records anything, so a refused child leaves the
    // layout as it was.
    if (c == this || isAncestor(c))
        throwError(nullptr, "Adding container to itself");
    // The layout is told while c still has its old parent, so an exception thrown here leaves the
    // tree unchanged. The old parent then lets go before the child is listed here, so it is not in
    // two lists at once.
    layout->addLayoutComponent(c, constraint);
    if (c->parent)
        c->parent->remove(c);
    children.push_back(c);
    c->parent = this;
    componentAdded(c);
    structureChanged(c);
    return c;
}

// Unlinks the child without deleting it, so the caller becomes responsible for it. Returns false
// if c is null or not a direct child.
bool KxContainer::remove(KxComponent* c)
{
    const int index = getIndex(c);
    if (index < 0)
        return false;
    // The focus is dropped while c is still linked to this container.
    if (pFocus == c)
        setFocus(nullptr);
    layout->removeLayoutComponent(c);
    children.erase(children.begin() + index);
    c->parent = nullptr;
    componentRemoved(c);
    // What changed is this container's part of the tree, not the component that left.
    structureChanged(this);
    return true;
}

// Destroys the children, unlike remove, which hands one back alive.
void KxContainer::removeAll() { deleteChildren(); }

void KxContainer::componentAdded(KxComponent*) {}

void KxContainer::componentRemoved(KxComponent*) {}

KxContainer* KxContainer::componentPasting(KxComponent*) { return this; }

void KxContainer::appendUpdate(KxComponent*) {}

void KxContainer::structureChanged(KxComponent* changed)
{
    KxContainer* canvas = getCanvas();
    // A tree not yet attached to a canvas has nothing to update.
    if (!canvas)
        return;
    if (std::this_thread::get_id() == mainThread) {
        // A change directly on the canvas leaves nothing below it to update.
        KxComponent* top = changed->getTopMost();
        if (top != canvas)
            canvas->appendUpdate(top);
    } else if (changed != this && layout->getDragConstraint() == 2) {
        changed->layoutAll();
    } else {
        layoutAll();
    }
}

KxComponent* KxContainer::getComponent(int i) const
{
    return i >= 0 && i < int(children.size()) ? children[size_t(i)] : nullptr;
}

// Gives -1 for null or for a component that is not a direct child; remove and the reordering
// methods use that as their membership test.
int KxContainer::getIndex(const KxComponent* c) const
{
    if (!c)
        return -1;
    auto it = std::find(children.begin(), children.end(), c);
    return it == children.end() ? -1 : int(it - children.begin());
}

bool KxContainer::isDescendent(const KxComponent* c) const { return c && c->isAncestor(this); }

void KxContainer::getComponentList(KxVector<KxComponent>& list) const
{
    for (KxComponent* child : children)
        list.addElement(child);
}

// Lists a container ahead of its own descendants, and leaves out the container the call starts
// from.
void KxContainer::getComponentListAll(KxVector<KxComponent>& list) const
{
    for (KxComponent* child : children) {
        list.addElement(child);
        if (auto* container = dynamic_cast<KxContainer*>(child))
            container->getComponentListAll(list);
    }
}

// Follows a dotted path of names: for "a.b" it finds child "a" here and asks that container for
// "b". An empty path, or an empty last part as in "a.", gives null.
KxComponent* KxContainer::findComponent(const char* path) const
{
    if (!path || !*path)
        return nullptr;
    const char* dot = std::strchr(path, '.');
    const size_t segmentLength = dot ? size_t(dot - path) : std::strlen(path);
    for (KxComponent* child : children) {
        const CString& childName = child->name;
        // Lengths are compared first, so "ab" does not match "abc" and memcmp stays inside both
        // strings.
        if (size_t(childName.GetLength()) != segmentLength ||
            std::memcmp(childName.GetString(), path, segmentLength) != 0)
            continue;
        if (!dot)
            return child;
        // The first matching container decides the result, even if it is null; later namesakes are
        // not tried. A match that is not a container is passed over.
        if (auto* container = dynamic_cast<KxContainer*>(child))
            return container->findComponent(dot + 1);
    }
    return nullptr;
}

KxContainer* KxContainer::findContainer(const char* path) const
{
    return dynamic_cast<KxContainer*>(findComponent(path));
}

KxComponent* KxContainer::getComponentAt(const CPoint& point)
{
    // A focused child wins wherever it contains the point, even beneath a sibling.
    if (pFocus && pFocus->parent == this && pFocus->contains(point))
        return pFocus;
    KxComponent* best = nullptr;
    unsigned bestProximity = 0;
    // Goes from the topmost child down. Proximity 0 ends the search, otherwise the smallest value
    // wins and a tie keeps the upper child: 5, 3, 3 from the top picks the second.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        KxComponent* child = *it;
        if (!child->isShowing() || !child->contains(point))
            continue;
        const unsigned proximity = child->getProximity(point);
        if (proximity == 0)
            return child;
        if (!best || proximity < bestProximity) {
            best = child;
            bestProximity = proximity;
        }
    }
    return best;
}

// Descends through nested containers, converting the point at each level. If the innermost
// container has no child at the point, the result is null, not that container.
KxComponent* KxContainer::findComponentAt(const CPoint& point)
{
    KxContainer* level = this;
    CPoint local = point;
    for (;;) {
        KxComponent* found = level->getComponentAt(local);
        auto* container = dynamic_cast<KxContainer*>(found);
        if (!container)
            return found;
        local -= container->location;
        level = container;
    }
}

void KxContainer::toPrev(KxComponent* c)
{
    const int index = getIndex(c);
    if (index > 0)
        std::swap(children[size_t(index)], children[size_t(index - 1)]);
}

void KxContainer::toNext(KxComponent* c)
{
    const int index = getIndex(c);
    if (index >= 0 && index + 1 < int(children.size()))
        std::swap(children[size_t(index)], children[size_t(index + 1)]);
}

void KxContainer::toHead(KxComponent* c)
{
    const int index = getIndex(c);
    // Slides c to the front and keeps the others in order: moving C in A B C D gives C A B D. It
    // is then painted first, beneath its siblings.
    if (index > 0)
        std::rotate(children.begin(), children.begin() + index, children.begin() + index + 1);
}

void KxContainer::toTail(KxComponent* c)
{
    const int index = getIndex(c);
    // Moving B in A B C D gives A C D B, so B is painted last and hit first.
    if (index >= 0)
        std::rotate(children.begin() + index, children.begin() + index + 1, children.end());
}

// Takes ownership of newLayout and deletes the old one, so setting the current layout again must
// return early. Null installs a default. Existing children are not registered with the new layout,
// and no layout pass is run.
void KxContainer::setLayout(KxLayout* newLayout)
{
    if (newLayout == layout)
        return;
    delete layout;
    layout = newLayout ? newLayout : new KxLayout(0, 0);
}

int KxContainer::getSnapGrid() { return grid; }

// ---- layout and state ------------------------------------------------------------

void KxContainer::layoutAll()
{
    // Runs before the snapshot is taken, so children it adds or removes are taken into account.
    doLayout();
    // A child's layout may add, remove or even delete siblings: walk a snapshot
    // and lay out only those still in the list (found by address, so a deleted
    // one is never touched).
    const std::vector<KxComponent*> snapshot = children;
    for (KxComponent* child : snapshot)
        if (isChild(child))
            child->layoutAll();
}

void KxContainer::doLayout() { layout->layoutContainer(this); }

void KxContainer::setModified(bool isModified)
{
    KxComponent::setModified(isModified);
    // Clearing goes down the tree because isModified also asks the children; one still marked
    // would keep the container modified. Setting the mark stays at this level.
    if (!isModified)
        for (KxComponent* child : children)
            child->setModified(false);
}

bool KxContainer::isModified() const
{
    if (modified)
        return true;
    return std::any_of(children.begin(), children.end(),
                       [](const KxComponent* child) { return child->isModified(); });
}

// ---- tree walks ------------------------------------------------------------------

void KxContainer::enumComponents(KxVector<KxComponent>& list, const char* className)
{
    // The container comes before its children, in list order; the listener and hash table walks
    // below use the same order.
    KxComponent::enumComponents(list, className);
    for (KxComponent* child : children)
        child->enumComponents(list, className);
}

void KxContainer::enumListeners(KxVector<KxComponent>& list)
{
    KxComponent::enumListeners(list);
    for (KxComponent* child : children)
        child->enumListeners(list);
}

void KxContainer::enumHashTable(KxVector<KxComponent>& list)
{
    KxComponent::enumHashTable(list);
    for (KxComponent* child : children)
        child->enumHashTable(list);
}

void KxContainer::applyHashTable(KxVector<KxComponent>& list)
{
    KxComponent::applyHashTable(list);
    for (KxComponent* child : children)
        child->applyHashTable(list);
}

// Hands over to populate without visiting the children here, unlike the walks around it.
HTREEITEM KxContainer::populateAll(CTreeCtrl& tree, HTREEITEM parentItem)
{
    return populate(tree, parentItem);
}

void KxContainer::resolveAll(CObject* object)
{
    KxComponent::resolveAll(object);
    for (KxComponent* child : children)
        child->resolveAll(object);
}

// ---- persistence and copy ----------------------------------------------------------

void KxContainer::Serialize(CArchive& archive)
{
    KxComponent::Serialize(archive);
    if (archive.IsStoring()) {
        archive << 1;
        // Reading must follow this order exactly: base part, version, child count, children,
        // layout.
        archive.WriteCount(DWORD(children.size()));
        for (KxComponent* child : children)
            archive.WriteObject(child);
        archive.WriteObject(layout);
        return;
    }
    int version = 0;
    archive >> version;
    // A version of zero or less ends reading here, leaving the children and layout as they were.
    if (version <= 0)
        return;
    const DWORD count = archive.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        // Owned links: a back-reference would give a child two parents.
        auto* child = static_cast<KxComponent*>(archive.ReadOwnedObject(RUNTIME_CLASS(KxComponent)));
        // A null entry is skipped, so fewer children than the stored count may result. Children
        // are linked directly, without add, so neither the layout nor componentAdded hears of
        // them.
        if (!child)
            continue;
        children.push_back(child);
        child->parent = this;
    }
    auto* readLayout = static_cast<KxLayout*>(archive.ReadOwnedObject(RUNTIME_CLASS(KxLayout)));
    // Replaces the layout the container already had; if none could be read, a default takes its
    // place.
    delete layout;
    layout = readLayout ? readLayout : new KxLayout(0, 0);
}

void KxContainer::copy(const KxObject& other)
{
    KxComponent::copy(other);
    auto* source = dynamic_cast<const KxContainer*>(&other);
    // A source of another type contributes just what the base class copies.
    if (!source)
        return;
    grid = source->grid;
    gridSnap = source->gridSnap;
    // Clones are made before this container's children go, since the source may
    // be one of them.
    KxLayout* layoutCopy = dynamic_cast<KxLayout*>(source->layout->clone());
    std::vector<KxComponent*> copies;
    for (KxComponent* child : source->children)
        if (auto* childCopy = dynamic_cast<KxComponent*>(child->clone()))
            copies.push_back(childCopy);
    // The old children go while the old layout is still in place: each leaves
    // through remove, which must not make the new layout forget a namesake.
    deleteChildren();
    // If the clone gave no layout, the present one stays.
    if (layoutCopy) {
        delete layout;
        layout = layoutCopy;
    }
    for (KxComponent* childCopy : copies) {
        // Linked directly, bypassing add: no constraint is recorded and no structure change is
        // reported.
        children.push_back(childCopy);
        childCopy->parent = this;
    }
}

// ---- events ------------------------------------------------------------------------

bool KxContainer::deliverEvent(KxEvent& e)
{
    // The event is converted in place, and a nested container subtracts its own location in turn:
    // x 150 becomes 50 in a container at 100, then 20 in one at 30.
    e.point -= location;
    // While this container has the focus, its own pads take precedence over a child lying under
    // them, so it can still be resized when children cover its edges.
    const bool onOwnPads = pFocus == this && hitTest(e.point) >= 1;
    if (pMenuTarget != this && !onOwnPads)
        if (KxComponent* child = getComponentAt(e.point))
            return child->deliverEvent(e);
    return dispatchEvent(e);
}

bool KxContainer::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::CHARACTER && e.code == 22) { // Ctrl+V
        // Works on a copy, so the caller's key event keeps its kind and code. The paste then takes
        // the same route as the menu command.
        KxEvent paste(e);
        paste.kind = KxEvent::COMMAND;
        paste.code = ID_EDIT_PASTE;
        return onCommand(paste);
    }
    return KxComponent::processKeyEvent(e);
}

void KxContainer::placePasted(KxComponent* pasted, const CPoint& point, bool takeFocus)
{
    // The pasted component may have ended up in another container; point is in this container's
    // coordinates, so it is applied only to a direct child.
    if (pasted->parent == this)
        pasted->setLocation(point);
    if (KxContainer* owner = pasted->parent) {
        owner->doLayout();
        // The focus goes to this container, not to the pasted component.
        if (takeFocus)
            setFocus(this);
        owner->invalidate(false);
        owner->setModified(true);
    }
}

bool KxContainer::onCommand(KxEvent& e)
{
    if (e.code != ID_EDIT_PASTE)
        return KxComponent::onCommand(e);
    // The command counts as handled even when there was nothing to paste.
    if (KxComponent* pasted = pasteClip(this, true))
        placePasted(pasted, e.point);
    return true;
}

void KxContainer::mousePressed(KxEvent& e) { KxComponent::mousePressed(e); }

void KxContainer::mouseDragged(KxEvent& e)
{
    // While a component is being carried and this container is not itself being moved or resized,
    // the cursor shows whether it could be dropped here. A refusal and a cursor that fails to load
    // both give the standard "no" cursor.
    if (pDrag && iDragMode < 0) {
        HCURSOR cursor = canContain(pDrag) ? LoadCursor("COMPONENT_DRAG") : nullptr;
        if (!cursor)
            cursor = LoadStandardCursor(IDC_NO);
        SetCursor(cursor);
    }
    KxComponent::mouseDragged(e);
}

void KxContainer::mouseReleased(KxEvent& e)
{
    // Finishing this container's own move or resize takes precedence over a drop.
    if (iDragMode >= 0 || !pDrag) {
        KxComponent::mouseReleased(e);
        return;
    }
    if (canContain(pDrag)) {
        // pDrag is cleared before the cut, so code run by the cut or paste does not find the old
        // pointer there. The drop is a cut followed by a paste, and from then on the pasted
        // component is the one used.
        KxComponent* dropped = pDrag;
        pDrag = nullptr;
        cutClip(dropped);
        if (KxComponent* pasted = pasteClip(this, true))
            placePasted(pasted, e.point, true);
    }
    clearDrag();
}

// ---- painting ------------------------------------------------------------------------

void KxContainer::paintAll(KxGraphics& g)
{
    // The container paints itself first, so its children appear on top. In outline mode it stops
    // there, and a drag shows the container's outline without its children.
    KxComponent::paintAll(g);
    if (!isShowing() || isXORDraw())
        return;
    // The base call has already taken location off again, so it is added once more for the
    // children.
    g += location;
    const bool recording = dynamic_cast<CMetaFileDC*>(g.getDC()) != nullptr;
    {
        // The clip ends with this block, before the shift is undone. As in the base class, a
        // metafile recording is not clipped.
        ScopedClip clip(g, extents, clipToExtents && !recording);
        paintChildren(g);
    }
    g -= location;
}

void KxContainer::paintChildren(KxGraphics& g)
{
    const bool recording = dynamic_cast<CMetaFileDC*>(g.getDC()) != nullptr;
    // A metafile recording counts as printing, so children that are not printable are left out of
    // exported pictures too.
    const bool printing = g.isPrinting() || recording;
    // Walks by index and rereads the size, so a change to the list during painting leaves no stale
    // iterator.
    for (size_t i = 0; i < children.size(); ++i) {
        KxComponent* child = children[i];
        CRect area = child->getBounds();
        area.NormalizeRect();
        // Grown by one so that a child of zero width or height still has an area to test against
        // the clip.
        area.InflateRect(1, 1);
        if (!g.contains(area))
            continue;
        if (printing && !child->isPrintable())
            continue;
        if (bSafeGraphics) {
            KxGraphics own(g);
            child->paintAll(own);
        } else {
            child->paintAll(g);
        }
        // Focus marks are drawn right after their child, so a sibling later in the list can cover
        // them.
        if (child != pFocus || !child->isVisible())
            continue;
        // drawFocus works in the child's own coordinates and needs the shift. The pads below use
        // getBounds, which is already in this container's coordinates.
        if (child->stretch == 0 || layout->getDragConstraint() != 2) {
            g += child->location;
            child->drawFocus(g);
            g -= child->location;
        } else {
            const CRect bounds = child->getBounds();
            if (iStyle == 0) {
                KxGraphics frame(g);
                frame.setColor(0x808080, 0, 0);
                frame.drawRect(bounds);
            }
            child->drawPads(g, bounds);
        }
    }
}
