// KxComponent: the tree, geometry, flags, hit testing, class-wide state,
// listeners, persistence, the event pipeline and painting. Commands and the
// clipboard are in KxComponentCommands.cpp, mouse editing in KxComponentMouse.cpp.
#include "framework/KxComponent.h"

#include "foundation/KxException.h"
#include "foundation/KxInteger.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "graphics/KxBufferedContext.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/WinMessages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// The archive schema is 0; format changes are told apart by the version number that Serialize
// writes itself.
IMPLEMENT_SERIAL(KxComponent, KxObject, 0)

KxComponent* KxComponent::pFocus = nullptr;
KxComponent* KxComponent::pPrevFocus = nullptr;
KxComponent* KxComponent::pCapture = nullptr;
KxComponent* KxComponent::pDrag = nullptr;
KxComponent* KxComponent::pClip = nullptr;
KxComponent* KxComponent::pHover = nullptr;
KxComponent* KxComponent::pMenuTarget = nullptr;
KxComponent* KxComponent::pToolTipTarget = nullptr;
KxString KxComponent::sToolTip;
bool KxComponent::bHover = false;
bool KxComponent::bDoubleBuffered = true;
bool KxComponent::bFirstDrag = true;
bool KxComponent::bPainting = false;
// -1 means no edit, 0 moves the component, and 1 to 8 drag the pad of that number as padPoints
// counts them.
int KxComponent::iDragMode = -1;
int KxComponent::iDPI = 144;
int KxComponent::iStyle = 2;
int KxComponent::iStartTime = 0;
CPoint KxComponent::ptPress;
CPoint KxComponent::ptOffset;
CRect KxComponent::rStart;
CRect KxComponent::rLimits;
int KxComponent::iCount = 0;
KxVector<KxComponent> KxComponent::vMaster;
CPen* KxComponent::cBlackPen = nullptr;
CBrush* KxComponent::cWhiteBrush = nullptr;
CBrush* KxComponent::cNullBrush = nullptr;
bool KxComponent::bDebug = false;
bool KxComponent::bMetaPaint = false;
KxComponent::PropertiesHandler KxComponent::pPropertiesHandler = nullptr;

namespace {
// Bit number in flags, not a mask.
constexpr int printableFlag = 1;
} // namespace

KxComponent::KxComponent(const char* componentName)
    : commandId(0),
      reserved(0),
      clipToExtents(false),
      insets(0, 0, 0, 0),
      hashKey(0),
      parent(nullptr),
      location(0, 0),
      extents(0, 0, getUnitSize(), getUnitSize()),
      name(componentName ? componentName : ""),
      menuName("KxComponent"),
      visible(true),
      enabled(true),
      xorDraw(false),
      background(0xFFFFFF),
      foreground(0),
      modified(false),
      stretch(0)
{
    flags.set(0, true);
    flags.set(printableFlag, true);
    fetchStockObjects();
    ++iCount;
}

KxComponent::~KxComponent()
{
    // A mouse edit in progress ends with the component it edits; left running, it
    // would move or resize whatever component the next drag events reach.
    if (pCapture == this) {
        // The drag state is class-wide, so it has to be reset here as well as the capture.
        iDragMode = -1;
        bFirstDrag = true;
        ptOffset = CPoint(0, 0);
        releaseCapture(this);
    }
    // These class-wide pointers do not own the component being destroyed, so those that still
    // point to it are cleared.
    for (KxComponent** slot : {&pFocus, &pPrevFocus, &pCapture, &pDrag, &pClip, &pHover,
                               &pMenuTarget, &pToolTipTarget})
        if (*slot == this)
            *slot = nullptr;
    // Nobody keeps a pointer to a deleted listener, and this one leaves the lists
    // of the components it listens to.
    for (KxComponent* listener : listeners)
        std::erase(listener->subjects, this);
    for (KxComponent* subject : subjects)
        subject->listeners.removeElement(this);
    // Walks can be nested through outer. Each one in the chain is marked, so that code still
    // holding a walk can tell that its source is gone.
    for (ActionWalk* walk = actionWalks; walk; walk = walk->outer)
        walk->sourceDeleted = true;
    if (parent)
        parent->remove(this);
    --iCount;
}

bool KxComponent::read(KxFileReader&) { return false; }

void KxComponent::write(KxFileWriter&) {}

// ---- tree ----------------------------------------------------------------------

void KxComponent::create() {}

KxContainer* KxComponent::getCanvas() const { return parent ? parent->getCanvas() : nullptr; }

KxContainer* KxComponent::getParent() const { return parent; }

KxString KxComponent::getLabel() const
{
    return name.IsEmpty() ? KxString(getClassName()) : KxString(name.GetString());
}

// Adds up the locations along the parent chain. The result is where this component's local (0, 0)
// lies, which differs from its top-left corner when the extents do not start at zero.
CPoint KxComponent::getLocationOnCanvas() const
{
    return parent ? parent->getLocationOnCanvas() + location : location;
}

CPoint KxComponent::getLocationOnScreen() const
{
    return parent ? parent->getLocationOnScreen() + location : location;
}

KxComponent* KxComponent::getTopMost()
{
    KxComponent* top = this;
    // Stops at the component directly below the canvas. In a tree without a canvas it ends at the
    // root, and a component without a parent returns itself.
    while (top->parent && top->parent->getCanvas() != top->parent)
        top = top->parent;
    return top;
}

bool KxComponent::isAncestor(const KxComponent* c) const
{
    if (!c)
        return false;
    // Asks whether c lies above this component, not below it. The search starts at the parent, so
    // a component is not its own ancestor.
    for (const KxContainer* p = parent; p; p = p->parent)
        if (p == c)
            return true;
    return false;
}

KxComponent* KxComponent::findAncestor(const char* ancestorName) const
{
    if (!ancestorName || !*ancestorName)
        return nullptr;
    for (KxContainer* p = parent; p; p = p->parent)
        if (p->name == ancestorName)
            return p;
    return nullptr;
}

// ---- geometry ------------------------------------------------------------------

void KxComponent::setLocation(int x, int y) { location.SetPoint(x, y); }

void KxComponent::setLocation(const CPoint& point) { location = point; }

void KxComponent::setExtents(const CRect& rect) { extents = rect; }

CRect KxComponent::getExtents() const { return extents; }

CSize KxComponent::getSize() const { return extents.Size(); }

void KxComponent::setSize(int width, int height)
{
    // The top-left corner of the extents stays put, so the local origin and the location keep
    // their meaning.
    setExtents(CRect(extents.TopLeft(), CSize(width, height)));
}

void KxComponent::setSize(const CSize& size) { setSize(size.cx, size.cy); }

void KxComponent::setBounds(const CRect& rect)
{
    const CPoint topLeft = extents.TopLeft();
    setExtents(CRect(topLeft, rect.Size()));
    // The extents keep their own top-left corner and the location makes up the difference. With
    // extents starting at (-10, -10), bounds (100, 50, 140, 80) give extents (-10, -10, 30, 20)
    // and location (110, 60), which getBounds adds back to the same rectangle.
    location = CPoint(rect.left, rect.top) + CSize(-topLeft);
}

CRect KxComponent::getBounds() const { return extents + location; }

CPoint KxComponent::getOrigin() const { return -extents.TopLeft(); }

void KxComponent::setOrigin(const CPoint& point)
{
    const CPoint old = getOrigin();
    // Location and extents shift by opposite amounts, so the bounds stay where they are. From
    // location (100, 50) and extents (0, 0, 20, 10), origin (5, 5) gives location (105, 55) and
    // extents (-5, -5, 15, 5).
    location += point - old;
    CRect moved = extents;
    moved.OffsetRect(old - point);
    extents = moved;
}

CRect KxComponent::getClientRect() const
{
    CRect client = extents;
    client.DeflateRect(insets.left, insets.top, insets.right, insets.bottom);
    return client;
}

CString KxComponent::getTooltipText(const CPoint&) { return tooltipText; }

CSize KxComponent::getMinimumSize() { return CSize(getUnitSize() / 2, getUnitSize() / 2); }

CSize KxComponent::getMaximumSize() { return CSize(getUnitSize() * 128, getUnitSize() * 128); }

CSize KxComponent::getPreferredSize() { return extents.Size(); }

// ---- flags -----------------------------------------------------------------------

void KxComponent::setVisible(bool show)
{
    // The shown and hidden hooks run on a real change, so repeating a call does not repeat them.
    if (show == visible)
        return;
    visible = show;
    if (show)
        componentShown();
    else
        componentHidden();
}

// A hidden ancestor hides the component even though its own visible flag stays set.
bool KxComponent::isShowing() const { return visible && (!parent || parent->isShowing()); }

bool KxComponent::isPrintable() const { return flags.isSet(printableFlag); }

void KxComponent::setPrintable(bool printable) { flags.set(printableFlag, printable); }

bool KxComponent::isXORDraw() const { return xorDraw || (parent && parent->isXORDraw()); }

void KxComponent::setStretch(int mode)
{
    // Other modes are ignored and the old one stays; Serialize relies on this for values read from
    // an archive.
    if (mode >= 0 && mode <= 3)
        stretch = mode;
}

void KxComponent::setMenu(const char* menu) { menuName = menu ? menu : ""; }

void KxComponent::setMenu(int id)
{
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, id);
    // to_chars writes no terminator, so the length is passed along. Id 120 becomes the menu name
    // "120".
    menuName = CString(digits, int(result.ptr - digits));
}

void KxComponent::setModified(bool isModified)
{
    modified = isModified;
    // Setting the mark climbs to the root; clearing it affects this component alone, because a
    // parent may have other changes.
    if (isModified && parent)
        parent->setModified(true);
}

bool KxComponent::isModified() const { return modified; }

bool KxComponent::isFocusTraversable() { return true; }

bool KxComponent::isDraggable() { return false; }

bool KxComponent::canContain(KxComponent*) { return false; }

bool KxComponent::isEnhancedTooltip() { return false; }

void KxComponent::setStyle(int style)
{
    if (style >= 0 && style <= 2)
        iStyle = style;
}

void KxComponent::layoutAll() { doLayout(); }

void KxComponent::doLayout() {}

bool KxComponent::idle() { return true; }

void KxComponent::componentHidden() {}
void KxComponent::componentMoved() {}
void KxComponent::componentResized() {}
void KxComponent::componentShown() {}
void KxComponent::componentDragging() {}
void KxComponent::focusGained() {}
void KxComponent::focusLost() {}
void KxComponent::resolve(CObject*) {}
void KxComponent::resolveAll(CObject* object) { resolve(object); }

// ---- hit testing -----------------------------------------------------------------

bool KxComponent::contains(const CPoint& point)
{
    // The point is in the parent's coordinates, like the bounds. hitTest below takes local
    // coordinates instead.
    CRect bounds = getBounds();
    bounds.NormalizeRect();
    const int pad = getUnitSize() / 3;
    const bool padsCount = this == pFocus && stretch != 0 && parent &&
                           parent->getLayout()->getDragConstraint() == 2;
    if (padsCount) {
        bounds.InflateRect(pad, pad);
    } else {
        // A horizontal or vertical line has an empty rectangle that PtInRect can never hit, so its
        // flat side is widened by a third of a unit both ways.
        if (bounds.Width() == 0)
            bounds.InflateRect(pad, 0);
        if (bounds.Height() == 0)
            bounds.InflateRect(0, pad);
    }
    return bounds.PtInRect(point);
}

namespace {
bool nearPoint(const CPoint& point, const CPoint& centre, int pad)
{
    // Widened before subtracting, so that far-apart coordinates cannot overflow.
    const long long dx = (long long)point.x - centre.x;
    const long long dy = (long long)point.y - centre.y;
    return dx >= -pad && dx <= pad && dy >= -pad && dy <= pad;
}
} // namespace

// The pad points of a rectangle, numbered clockwise from the top-left corner and
// listed in the order hit testing tries them: the two corners of every stretch
// mode, the other two corners from mode 2, and from mode 3 the edge middles
// where the rectangle is wider (taller) than two pads of half-size h.
int KxComponent::padPoints(const CRect& rect, int stretchMode, int h, PadPoint (&pads)[8])
{
    int count = 0;
    if (stretchMode <= 0)
        return count;
    pads[count++] = {1, rect.TopLeft()};
    pads[count++] = {5, rect.BottomRight()};
    if (stretchMode >= 2) {
        pads[count++] = {7, CPoint(rect.left, rect.bottom)};
        pads[count++] = {3, CPoint(rect.right, rect.top)};
    }
    // With h = 8 a pad is 16 wide: a rectangle 32 wide gets no middle pads on its top and bottom
    // edges, one 33 wide does. The midpoints are summed in 64 bits to avoid overflow.
    if (stretchMode == 3) {
        const int midX = int(((long long)rect.left + rect.right) / 2);
        const int midY = int(((long long)rect.top + rect.bottom) / 2);
        if ((long long)rect.right - rect.left > 4LL * h) {
            pads[count++] = {2, CPoint(midX, rect.top)};
            pads[count++] = {6, CPoint(midX, rect.bottom)};
        }
        if ((long long)rect.bottom - rect.top > 4LL * h) {
            pads[count++] = {4, CPoint(rect.right, midY)};
            pads[count++] = {8, CPoint(rect.left, midY)};
        }
    }
    return count;
}

// Returns -1 for a miss, 0 for the body and 1 to 8 for a pad, the same numbers iDragMode uses.
// Without a stretch mode there are no pads, and the plain extents decide.
int KxComponent::hitTest(const CPoint& point)
{
    CRect e = extents;
    e.NormalizeRect();
    if (stretch == 0)
        return e.PtInRect(point) ? 0 : -1;
    const int h = getUnitSize() / 3;
    // Pads are centred on the edges and reach h to both sides. Points beyond the outer rectangle
    // miss, points in the inner one are body, and the ring between them is checked against the
    // pads.
    CRect outer = e;
    outer.InflateRect(h, h);
    if (!outer.PtInRect(point))
        return -1;
    CRect inner = e;
    inner.DeflateRect(h, h);
    if (inner.PtInRect(point))
        return 0;
    PadPoint pads[8];
    const int count = padPoints(e, stretch, h, pads);
    // The first match wins, so when a small rectangle makes pads overlap, the opposite corners 1
    // and 5 are tried before the others.
    for (int i = 0; i < count; ++i)
        if (nearPoint(point, pads[i].point, h))
            return pads[i].number;
    // A ring point near no pad counts as body. For extents (0, 0, 100, 60), mode 2 and h = 8,
    // point (104, 63) gives 5, while (50, 62) gives 0 although it lies just below the extents.
    return 0;
}

unsigned KxComponent::getProximity(const CPoint&) { return 0; }

// ---- grid and moving -------------------------------------------------------------

int KxComponent::getSnapGrid() { return getUnitSize(); }

void KxComponent::snapToGrid()
{
    const int step = getSnapGrid();
    location.SetPoint(KxInteger::nearest(location.x, step), KxInteger::nearest(location.y, step));
}

void KxComponent::move(int dx, int dy)
{
    const int step = getSnapGrid();
    CPoint moved = location;
    moved.Offset(dx, dy);
    // The sum is put on the grid, not the offset, so a component that was off the grid is aligned
    // by the move as well.
    location.SetPoint(KxInteger::nearest(moved.x, step), KxInteger::nearest(moved.y, step));
    setModified(true);
}

void KxComponent::translate(int dx, int dy)
{
    // Moving changes the location without snapping. Resizing changes the extents, and with no edit
    // in progress nothing happens.
    if (iDragMode == 0) {
        location.Offset(dx, dy);
        return;
    }
    if (iDragMode < 1 || iDragMode > 8)
        return;
    const CRect before = extents;
    CRect after = before;
    const CSize minimum = getMinimumSize();
    const CSize maximum = getMaximumSize();
    const int mode = iDragMode;
    // A corner pad moves two edges and a middle pad one: pad 3, the top-right corner, moves top
    // and right. The opposite edges stay fixed.
    const bool movesLeft = mode == 1 || mode == 7 || mode == 8;
    const bool movesTop = mode == 1 || mode == 2 || mode == 3;
    const bool movesRight = mode == 3 || mode == 4 || mode == 5;
    const bool movesBottom = mode == 5 || mode == 6 || mode == 7;
    // The lower bound wins if the two bounds cross. Arguments are 64-bit, so adding a large offset
    // to an edge cannot overflow.
    auto limit = [](long long value, long long low, long long high) {
        return int(std::max(low, std::min(value, high)));
    };
    // For the left edge the largest size gives the lower bound. With left 0, right 100 and widths
    // from 20 to 200, the range is -100 to 80, so dx = 90 stops at 80 and leaves the minimum
    // width.
    if (movesLeft)
        after.left = limit((long long)before.left + dx, (long long)before.right - maximum.cx,
                           (long long)before.right - minimum.cx);
    if (movesTop)
        after.top = limit((long long)before.top + dy, (long long)before.bottom - maximum.cy,
                          (long long)before.bottom - minimum.cy);
    if (movesRight)
        after.right = limit((long long)before.right + dx, (long long)before.left + minimum.cx,
                            (long long)before.left + maximum.cx);
    if (movesBottom)
        after.bottom = limit((long long)before.bottom + dy, (long long)before.top + minimum.cy,
                             (long long)before.top + maximum.cy);
    setExtents(after);
}

// ---- class-wide interaction state ----------------------------------------------

void KxComponent::setFocus(KxComponent* c)
{
    // A disabled or non-traversable component is refused and the focus stays where it was. Null
    // passes and clears the focus.
    if (c && (!c->isFocusTraversable() || !c->isEnabled()))
        return;
    if (c == pFocus)
        return;
    if (KxComponent* old = pFocus) {
        // The old component is invalidated while it still holds the focus: padExtents then
        // includes its pads, which would otherwise stay on the screen.
        old->focusLost();
        if (old->parent)
            old->invalidate(false);
    }
    // Set before the new component is invalidated, so that its area includes the pads about to
    // appear.
    pFocus = c;
    if (c) {
        c->focusGained();
        if (c->parent)
            c->invalidate(false);
    }
}

namespace {

// Takes c out of its parent into one of the class-wide slots (clip or drag
// object), deleting what the slot held before.
void takeIntoSlot(KxComponent*& slot, KxComponent* c)
{
    // A component already in the slot is left alone, since going on would treat it as the previous
    // content to delete.
    if (!c || c == slot)
        return;
    KxComponent* previous = slot;
    slot = c;
    // Invalidated while c still has its parent; invalidateRect passes requests up through the
    // parent and does nothing without one.
    c->invalidate(false);
    if (KxContainer* from = c->parent) {
        from->remove(c);
        from->invalidate(false);
        from->setModified(true);
    }
    // Deleted after c has left its parent, so that taking a component out of
    // the previous object does not delete it with that object.
    if (previous != c)
        delete previous;
}

} // namespace

// The clip slot owns c from here on. Cutting a second component deletes the first.
void KxComponent::cutClip(KxComponent* c)
{
    takeIntoSlot(pClip, c);
}

KxComponent* KxComponent::pasteClip(KxContainer* container, bool keep)
{
    if (!pClip || !container)
        return nullptr;
    // The clip itself goes into the container, not a copy. The return value is the inserted
    // component, or null when there is no clip, no container or no target.
    KxComponent* clip = pClip;
    if (!container->canContain(clip))
        container->throwError(nullptr, "Component '%s' cannot be pasted intothe container '%s'",
                              clip->getClassName(), container->getClassName());
    // The container may name another container as the target, or return null to decline without an
    // error.
    KxContainer* target = container->componentPasting(clip);
    if (!target)
        return nullptr;
    // Added before the clip changes, so that a refusal by the target's layout
    // leaves the clip as it was.
    target->add(clip, nullptr);
    // With keep, a clone takes the slot so the clip can be pasted again; otherwise the slot
    // empties, because the target now has the component. If add has changed the slot in the
    // meantime, the new content is left alone.
    if (pClip == clip)
        pClip = keep ? dynamic_cast<KxComponent*>(clip->clone()) : nullptr;
    return clip;
}

void KxComponent::clearClip()
{
    // The slot is emptied before the delete, so code run by the destructor does not find a dying
    // clip there.
    KxComponent* clip = pClip;
    pClip = nullptr;
    delete clip;
}

void KxComponent::setDrag(KxComponent* c)
{
    takeIntoSlot(pDrag, c);
}

void KxComponent::clearDrag()
{
    KxComponent* drag = pDrag;
    pDrag = nullptr;
    delete drag;
}

// ---- listeners -------------------------------------------------------------------

void KxComponent::addListener(KxComponent* c)
{
    if (!c || listeners.contains(c))
        return;
    // The link is kept on both sides, listeners here and subjects there. The destructor depends on
    // this to remove the pointers whichever of the two goes first.
    listeners.addElement(c);
    c->subjects.push_back(this);
}

void KxComponent::removeListener(KxComponent* c)
{
    if (!c || !listeners.contains(c))
        return;
    listeners.removeElement(c);
    std::erase(c->subjects, this);
}

void KxComponent::enumListeners(KxVector<KxComponent>& list)
{
    // Any key from an earlier write is dropped here, before assignListenerKeys hands out new ones.
    hashKey = 0;
    for (KxComponent* listener : listeners)
        list.mergeElement(listener);
}

void KxComponent::enumHashTable(KxVector<KxComponent>& list)
{
    // Key 0 means that nobody listed this component as a listener when it was written, so it need
    // not be searched for.
    if (hashKey != 0)
        list.addElement(this);
}

void KxComponent::applyHashTable(KxVector<KxComponent>& list)
{
    // The keys are moved out first, so they are used once and a second call adds nothing.
    const std::vector<std::uint32_t> keys = std::move(pendingListenerKeys);
    pendingListenerKeys.clear();
    for (std::uint32_t key : keys) {
        // Key 0 stands for a listener outside the written tree, and that link is not restored.
        if (key == 0)
            continue;
        for (KxComponent* candidate : list) {
            if (candidate->hashKey == key) {
                addListener(candidate);
                break;
            }
        }
    }
}

// Has to run before the tree is stored, because Serialize writes the keys it finds. For listeners
// A and C inside the tree and B outside, listed as A, B, C, the keys are 1, 0 and 2 and the result
// is 2.
int KxComponent::assignListenerKeys(KxComponent* root)
{
    if (!root)
        return 0;
    KxVector<KxComponent> list;
    root->enumListeners(list);
    std::uint32_t next = 1;
    for (KxComponent* listener : list) {
        // A listener outside the tree writes 0, which matches nothing when read,
        // even if it kept a number from writing another tree.
        if (listener == root || listener->isAncestor(root))
            listener->hashKey = next++;
        else
            listener->hashKey = 0;
    }
    return int(next - 1);
}

// Call this once the whole tree has been read: a listener may come later in the archive than the
// component it listens to, so Serialize just keeps the keys.
void KxComponent::resolveListenerKeys(KxComponent* root)
{
    if (!root)
        return;
    KxVector<KxComponent> list;
    root->enumHashTable(list);
    root->applyHashTable(list);
}

void KxComponent::enumComponents(KxVector<KxComponent>& list, const char* className)
{
    // Compares exact class names; objects of a derived class with its own name are not listed.
    if (className && std::strcmp(getClassName(), className) == 0)
        list.addElement(this);
}

// ---- object --------------------------------------------------------------------

void KxComponent::copy(const KxObject& other)
{
    if (&other == this)
        throwError(nullptr, "Cannot copy component to itself!");
    KxObject::copy(other);
    // If the source is not a KxComponent, just the KxObject part is copied.
    auto* source = dynamic_cast<const KxComponent*>(&other);
    if (!source)
        return;
    // Parent, listeners and the modified mark are not assigned here, so the target keeps its place
    // in its own tree.
    name = source->name;
    location = source->location;
    extents = source->extents;
    visible = source->visible;
    enabled = source->enabled;
    background = source->background;
    foreground = source->foreground;
    commandId = source->commandId;
    stretch = source->stretch;
    clipToExtents = source->clipToExtents;
    insets = source->insets;
    flags = source->flags;
    menuName = source->menuName;
}

KxString KxComponent::paramString() const
{
    const CPoint origin = getOrigin();
    KxString text("Name=\"");
    text += name.GetString();
    char numbers[48];
    // Two numbers of up to 11 characters, 12 fixed characters and the terminator make 35 bytes at
    // most.
    std::snprintf(numbers, sizeof numbers, "\", Origin(%d,%d)", origin.x, origin.y);
    text += numbers;
    return text;
}

void KxComponent::checkGeometry(const CPoint& place, const CRect& area, ULONGLONG offset)
{
    // Far inside the int range, so sums, differences and the view's scaling of
    // sizes cannot overflow; larger than any drawing.
    constexpr LONGLONG limit = maximumCoordinate;
    auto inside = [](LONGLONG v) { return v >= -limit && v <= limit; };
    // Widened first, as the difference of two int coordinates can overflow. It is tested
    // separately because edges at -limit and +limit each pass while the width is twice the limit.
    const LONGLONG width = LONGLONG(area.right) - area.left, height = LONGLONG(area.bottom) - area.top;
    if (!inside(place.x) || !inside(place.y) || !inside(area.left) || !inside(area.top) || !inside(area.right) ||
        !inside(area.bottom) || !inside(width) || !inside(height)) {
        CString detail;
        detail.Format("component '%s' placed at (%ld, %ld) with extents (%ld, %ld, %ld, %ld) is outside the "
                      "drawable range",
                      name.GetString(), long(place.x), long(place.y), long(area.left), long(area.top),
                      long(area.right), long(area.bottom));
        throw new CArchiveException(CArchiveException::generic, detail, offset);
    }
}

void KxComponent::Serialize(CArchive& archive)
{
    KxObject::Serialize(archive);
    if (archive.IsStoring()) {
        // Version 2 ends with the menu name. The order of the fields is the file format, and the
        // reading half below has to follow it exactly.
        archive << 2;
        archive << name << location << extents;
        KxBitSet state;
        state.set(0, visible);
        state.set(1, enabled);
        state.writeObject(archive);
        archive << unsigned(foreground) << unsigned(background) << commandId << stretch;
        archive << insets;
        flags.writeObject(archive);
        // These keys mean something only after assignListenerKeys has run on the tree being
        // written.
        archive << unsigned(hashKey);
        archive << int(listeners.size());
        for (KxComponent* listener : listeners)
            archive << unsigned(listener->hashKey);
        archive << menuName;
        return;
    }

    int version = 0;
    archive >> version;
    // Versions below 1 carry nothing more to read here, and the component keeps its present
    // values.
    if (version < 1)
        return;
    // Taken before the name, so an error about the geometry can point to where this component's
    // data begins. If the position has not moved on, offset 0 is reported instead.
    const ULONGLONG geometryAt = archive.GetPosition();
    archive >> name;
    archive >> location >> extents;
    // Checked before the rest is read, so that impossible coordinates stop the load early; the
    // name is already known for the message.
    checkGeometry(location, extents, archive.GetPosition() > geometryAt ? geometryAt : 0);
    KxBitSet state;
    state.readObject(archive);
    visible = state.isSet(0);
    enabled = state.isSet(1);
    unsigned colour = 0;
    archive >> colour;
    foreground = colour;
    archive >> colour;
    background = colour;
    int stretchRead = 0;
    archive >> commandId >> stretchRead;
    setStretch(stretchRead);
    archive >> insets;
    flags.readObject(archive);
    unsigned key = 0;
    archive >> key;
    hashKey = key;
    int count = 0;
    archive >> count;
    const LONGLONG remaining = archive.GetBytesRemaining();
    // A key takes 4 bytes, so a count of 1000 with 200 bytes left is rejected before memory is
    // reserved for it. A negative remaining size skips that comparison.
    if (count < 0 || (remaining >= 0 && (LONGLONG)count * 4 > remaining))
        throw new CArchiveException(CArchiveException::badCount, "listener count out of range",
                                    archive.GetPosition());
    // Going through removeListener also takes this component off each listener's subjects.
    while (!listeners.isEmpty())
        removeListener(listeners[listeners.size() - 1]);
    pendingListenerKeys.clear();
    pendingListenerKeys.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        archive >> key;
        pendingListenerKeys.push_back(key);
    }
    // Version 1 has no menu name, so the current one stays.
    if (version >= 2)
        archive >> menuName;
}

// Does not return. The message is cut to 255 characters, and the exception is thrown by pointer
// with the class name and the optional cause.
void KxComponent::throwError(CException* cause, const char* fmt, ...) const
{
    char message[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    throw new KxException(getClassName(), message, cause);
}

void KxComponent::trace(const KxComponent*, const char*) {}

void KxComponent::traceMasterList()
{
    if (vMaster.isEmpty())
        return;
    char heading[96];
    std::snprintf(heading, sizeof heading, "KxComponents: %d component(s) still allocated:\n",
                  vMaster.size());
    trace(nullptr, heading);
    for (KxComponent* component : vMaster)
        trace(component, component->toString());
}

HTREEITEM KxComponent::populate(CTreeCtrl& tree, HTREEITEM parentItem)
{
    HTREEITEM item = tree.InsertItem(name, parentItem, TVI_LAST);
    // The item stores a plain pointer, so it must not be used after the component is deleted.
    tree.SetItemData(item, reinterpret_cast<UINT_PTR>(this));
    return item;
}

HTREEITEM KxComponent::populateAll(CTreeCtrl& tree, HTREEITEM parentItem)
{
    return populate(tree, parentItem);
}

void KxComponent::fetchStockObjects()
{
    // Fetched once, by the first component constructed, and shared by the whole class. These are
    // stock objects of the system and are not owned here.
    if (cBlackPen)
        return;
    cBlackPen = dynamic_cast<CPen*>(CGdiObject::FromStock(BLACK_PEN));
    cWhiteBrush = dynamic_cast<CBrush*>(CGdiObject::FromStock(WHITE_BRUSH));
    cNullBrush = dynamic_cast<CBrush*>(CGdiObject::FromStock(NULL_BRUSH));
}

// ---- capture ----------------------------------------------------------------------

void KxComponent::setCapture(KxComponent* c) { pCapture = c; }

bool KxComponent::releaseCapture(KxComponent*)
{
    // The argument is not looked at: whoever holds the capture loses it, along with the system's
    // mouse capture.
    pCapture = nullptr;
    ReleaseCapture();
    return true;
}

// ---- pipeline --------------------------------------------------------------------

bool KxComponent::deliverEvent(KxEvent& e)
{
    // Events arrive in the parent's coordinates and are made local here; dispatchEvent expects a
    // local point.
    e.point -= location;
    return dispatchEvent(e);
}

bool KxComponent::dispatchEvent(KxEvent& e)
{
    if (enabled)
        return processEvent(e);
    // A disabled component undoes the shift and hands the event up, so the parent again gets a
    // point in its own coordinates. The climb ends at an enabled ancestor, or with false at the
    // root.
    e.point += location;
    return parent ? parent->dispatchEvent(e) : false;
}

bool KxComponent::processEvent(KxEvent& e)
{
    switch (e.kind) {
    case KxEvent::COMMAND:
        return onCommand(e);
    case KxEvent::CHARACTER:
    case KxEvent::KEY_ROUTED:
    case KxEvent::KEY_PRESSED:
        return processKeyEvent(e);
    case KxEvent::MOUSE_PRESSED:
    case KxEvent::MOUSE_RELEASED:
    case KxEvent::DOUBLE_CLICK:
        return processMouseEvent(e);
    case KxEvent::MOUSE_MOVED:
    case KxEvent::MOUSE_DRAGGED:
    case KxEvent::MOUSE_WHEEL:
        return processMouseMotionEvent(e);
    case KxEvent::MENU_REQUEST:
        return processMenuEvent(e);
    case KxEvent::TIMER:
        return processTimerEvent(e);
    case KxEvent::TOOLTIP_REQUEST:
        // With CTRL held, the tooltip shows the object's own description instead of its tooltip
        // text.
        if (e.modifiers & KxEvent::CTRL)
            sToolTip = toString();
        else
            sToolTip = getTooltipText(e.point).GetString();
        pToolTipTarget = isEnhancedTooltip() ? this : nullptr;
        return true;
    default:
        return false;
    }
}

bool KxComponent::processMouseEvent(KxEvent& e)
{
    switch (e.kind) {
    case KxEvent::MOUSE_PRESSED:
        mousePressed(e);
        return true;
    case KxEvent::MOUSE_RELEASED:
        // The handler runs before the capture is released, so it can still see that this component
        // holds it.
        mouseReleased(e);
        releaseCapture(this);
        return true;
    case KxEvent::DOUBLE_CLICK:
        open(e);
        return true;
    default:
        return false;
    }
}

bool KxComponent::processMouseMotionEvent(KxEvent& e)
{
    switch (e.kind) {
    case KxEvent::MOUSE_MOVED:
        // The component left is told before the one entered. Both get the same event, whose point
        // is in this component's coordinates, not in those of the one being left.
        if (bHover && pHover != this) {
            if (pHover)
                pHover->mouseExit(e);
            pHover = this;
            mouseEnter(e);
        }
        mouseMoved(e);
        return true;
    case KxEvent::MOUSE_DRAGGED:
        mouseDragged(e);
        return true;
    case KxEvent::MOUSE_WHEEL:
        mouseWheel(e);
        return true;
    default:
        return false;
    }
}

bool KxComponent::processKeyEvent(KxEvent& e)
{
    if ((e.code == 'X' || e.code == 'x') && (e.modifiers & KxEvent::CTRL)) {
        // A copy is turned into the cut command, so the caller's key event stays unchanged.
        KxEvent cut(e);
        cut.kind = KxEvent::COMMAND;
        cut.code = ID_EDIT_CUT;
        return onCommand(cut);
    }
    // Other keys climb the tree, with the point moved into the parent's coordinates at each step.
    e.point += location;
    return parent ? parent->processKeyEvent(e) : false;
}

bool KxComponent::processTimerEvent(KxEvent&) { return false; }


// ==== invalidation, painting, outlines, pads and metafile export ====

namespace {
CDC* deviceOf(KxGraphics& g) { return g.getDC(); }

bool isMetaFileRecorder(KxGraphics& g) { return dynamic_cast<CMetaFileDC*>(deviceOf(g)) != nullptr; }

// Extents grown by half a unit for a focused stretchable component, so that its
// pads are included.
CRect withPads(const KxComponent& c, CRect rect)
{
    rect.NormalizeRect();
    if (KxComponent::inFocus(&c) && c.getStretch() != 0) {
        // Pads reach a third of a unit past the edges, so half a unit covers them with some room
        // for the outline.
        const int half = KxComponent::getUnitSize() / 2;
        rect.InflateRect(half, half);
    }
    return rect;
}

// Black pen, hollow brush and the inverting raster mode, for outlines that a
// second drawing erases; what was selected before comes back at the end.
class InvertingOutline
{
public:
    // The members are initialised in the order of their declaration, so device is set before the
    // selections use it.
    explicit InvertingOutline(CDC* device)
        : device(device),
          oldPen(KxComponent::cBlackPen ? device->SelectObject(KxComponent::cBlackPen) : nullptr),
          oldBrush(KxComponent::cNullBrush ? device->SelectObject(KxComponent::cNullBrush) : nullptr),
          oldMode(device->SetROP2(R2_NOT))
    {
    }
    ~InvertingOutline()
    {
        device->SetROP2(oldMode);
        if (oldBrush)
            device->SelectObject(oldBrush);
        if (oldPen)
            device->SelectObject(oldPen);
    }
    InvertingOutline(const InvertingOutline&) = delete;
    InvertingOutline& operator=(const InvertingOutline&) = delete;

private:
    CDC* device;
    CPen* oldPen;
    CBrush* oldBrush;
    int oldMode;
};
} // namespace

CRect KxComponent::padExtents() const { return withPads(*this, extents); }

KxComponent::ScopedClip::ScopedClip(KxGraphics& g, const CRect& rect, bool active)
{
    // When inactive, the device stays null and the destructor leaves the clipping alone.
    if (!active)
        return;
    device = deviceOf(g);
    auto region = std::make_unique<CRgn>();
    // GetClipRgn returns 1 when a clip region exists. Otherwise saved stays null, and selecting
    // null at the end removes the clipping added here.
    if (device->GetClipRgn(region.get()) == 1)
        saved = std::move(region);
    g.clipRect(rect);
}

KxComponent::ScopedClip::~ScopedClip()
{
    if (device)
        device->SelectClipRgn(saved.get());
}

void KxComponent::invalidateRect(const CRect& rect, int mode)
{
    // A request made from inside a paint could keep the window repainting without end.
    if (bPainting) {
        trace(this, "invalidate() called while painting, call ignored.");
        return;
    }
    // Each level adds its location, so the rectangle climbs in the coordinates of the next parent.
    // A component without a parent has nothing to redraw.
    if (parent)
        parent->invalidateRect(rect + location, mode);
}

void KxComponent::invalidate(bool erase) { invalidateRect(padExtents(), erase ? 3 : 0); }

void KxComponent::update()
{
    KxContainer* canvas = getCanvas();
    // The second test stops a canvas that reaches this method from calling itself again.
    if (canvas && canvas != this)
        canvas->update();
}

void KxComponent::repaintRect(const CRect& rect)
{
    if (!parent)
        return;
    const CRect area = rect + location;
    // One pass per device that the parent hands out; the first null ends the loop.
    for (int index = 0;; ++index) {
        // Owned here, so that a paint that throws does not leak the device.
        const std::unique_ptr<CDC> device(parent->getGraphics(index));
        if (!device)
            break;
        // The parent's device is used, not this component's own, because paintAll adds the
        // location itself. The clip is therefore in the parent's coordinates too.
        device->IntersectClipRect(area);
        if (bDoubleBuffered) {
            KxBufferedContext buffer(device.get(), true);
            KxGraphics g(buffer.getGraphics(), false);
            paintAll(g);
        } else {
            KxGraphics g(device.get(), false);
            paintAll(g);
        }
    }
}

void KxComponent::repaint() { repaintRect(padExtents()); }

std::unique_ptr<CDC> KxComponent::parentDevice(CWnd* window) const
{
    return std::unique_ptr<CDC>(parent ? parent->getGraphics(window) : nullptr);
}

CDC* KxComponent::inLocalCoordinates(CDC* parentDevice) const
{
    // Moves the origin so that local coordinates can be drawn directly: with location (30, 40),
    // local (0, 0) lands where the parent's (30, 40) was. The same device is returned, and
    // releasing it stays with the caller.
    if (parentDevice)
        parentDevice->OffsetWindowOrg(-location.x, -location.y);
    return parentDevice;
}

CDC* KxComponent::getGraphics(CWnd* window)
{
    return parent ? inLocalCoordinates(parent->getGraphics(window)) : nullptr;
}

CDC* KxComponent::getGraphics(int index)
{
    return parent ? inLocalCoordinates(parent->getGraphics(index)) : nullptr;
}

void KxComponent::paintAll(KxGraphics& g)
{
    const bool outline = isXORDraw();
    // A hidden component is still drawn when it or an ancestor is in XOR mode, since that outline
    // is feedback and not content.
    if (!isShowing() && !outline)
        return;
    // Painting happens in local coordinates. The shift is taken back at the end because the caller
    // goes on using the same context.
    g += location;
    if (outline) {
        InvertingOutline inverting(deviceOf(g));
        paintXOR(g);
    } else {
        // Clipping to the extents is skipped when recording a metafile, whatever clipToExtents
        // says.
        ScopedClip clip(g, extents, clipToExtents && !isMetaFileRecorder(g));
        KxGraphics own(g);
        paint(own);
    }
    g -= location;
}

void KxComponent::paint(KxGraphics&) {}

void KxComponent::paintXOR(KxGraphics& g) { g.drawRect(extents); }

void KxComponent::drawEnhancedToolTip(KxGraphics&, const CRect&) {}

void KxComponent::drawFocus(KxGraphics&) {}

void KxComponent::drawRectTracker(KxGraphics& g, const CRect& rect)
{
    InvertingOutline inverting(deviceOf(g));
    deviceOf(g)->Rectangle(rect);
}

void KxComponent::drawPads(KxGraphics& g, const CRect& rect)
{
    if (stretch <= 0)
        return;
    const int h = getUnitSize() / 3;
    COLORREF colour;
    // The colour shows whether the rectangle is turned over: a negative width or height, as after
    // dragging an edge past its opposite, picks another one.
    if (rect.Width() >= 0)
        colour = rect.Height() >= 0 ? 0xFF7FFF : 0xFF7F7F;
    else
        colour = rect.Height() >= 0 ? 0x7FFFFF : 0xFFFF7F;

    PadPoint pads[8];
    const int count = padPoints(rect, stretch, h, pads);

    CDC* device = deviceOf(g);
    CPen pen(PS_SOLID, 0, colour);
    CBrush brush(colour);
    CPen* oldPen = device->SelectObject(&pen);
    CBrush* oldBrush = device->SelectObject(&brush);
    // With XOR, drawing the pads a second time erases them. On white, 0xFF7FFF leaves 0x008000, a
    // mid green.
    const int oldMode = device->SetROP2(R2_XORPEN);
    for (int i = 0; i < count; ++i) {
        const CPoint& p = pads[i].point;
        device->Rectangle(p.x - h, p.y - h, p.x + h, p.y + h);
    }
    // The old pen and brush go back before the local ones are destroyed, since GDI objects should
    // not be deleted while selected.
    device->SetROP2(oldMode);
    device->SelectObject(oldBrush);
    device->SelectObject(oldPen);
}

void KxComponent::createMetaFile(const char* path)
{
    const std::unique_ptr<CDC> reference(getGraphics(0));
    // The picture's frame is the component's bounds, whatever it draws.
    CRect area = getBounds();
    area.NormalizeRect();
    const RECT frame = MetaFileFrame(reference.get(), area.Width(), area.Height());
    CMetaFileDC metaFile;
    if (!reference || !path || !metaFile.CreateEnhanced(reference.get(), path, &frame, nullptr))
        throwError(nullptr, "Unable to create metafile.");
    // The picture starts at the component's top-left corner: paintAll draws in
    // the parent's coordinates, where that corner is the bounds' top-left.
    metaFile.OffsetWindowOrg(area.left, area.top);
    {
        // On a recorder the buffered context passes the drawing straight
        // through, so the file holds lines, fills and text, not one bitmap.
        KxBufferedContext buffer(&metaFile, false);
        KxGraphics g(buffer.getGraphics(), false);
        paintAll(g);
    }
    // The block above has ended, so the graphics and the buffered context are gone before the
    // recording is closed.
    HENHMETAFILE handle = metaFile.CloseEnhanced();
    if (!handle)
        throwError(nullptr, "Unable to create metafile.");
    // This frees the handle; the metafile on disk stays.
    DeleteEnhMetaFile(handle);
}
