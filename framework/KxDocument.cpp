/*
 * Keeps a document's list of canvases and passes document-wide work, such as the modified flag,
 * tree filling, resolving and storing, on to them. The list holds plain pointers that can outlast
 * their canvases, so this work goes through liveCanvases(), while index lookups merely compare
 * addresses. Reading builds a separate list and installs it once it is complete.
 */
#include "framework/KxDocument.h"

#include "framework/KxCanvas.h"
#include "platform/core/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxDocument, CObject, 0)

KxDocument::KxDocument() : activeCanvas(nullptr) {}

KxDocument::~KxDocument() { removeAll(); }

void KxDocument::add(KxCanvas* canvas)
{
    if (KxCanvas::isValid(canvas))
        canvases.push_back(canvas);
}

void KxDocument::remove(KxCanvas* canvas)
{
    // Takes out the first matching entry only: a canvas added twice is still listed once after one
    // call.
    auto at = std::find(canvases.begin(), canvases.end(), canvas);
    if (at != canvases.end())
        canvases.erase(at);
}

void KxDocument::removeAll()
{
    // Each canvas leaves the list and the active slot before its delete, so its destructor finds
    // neither here. With A, B, A listed, A goes first and then B.
    while (!canvases.empty()) {
        KxCanvas* last = canvases.back();
        canvases.pop_back();
        // The same canvas may be listed twice; it is deleted once.
        std::erase(canvases, last);
        if (activeCanvas == last)
            activeCanvas = nullptr;
        // A canvas the host deleted itself is not deleted again.
        if (KxCanvas::isValid(last))
            delete last;
    }
}

int KxDocument::findIndex(const KxCanvas* canvas) const
{
    auto at = std::find(canvases.begin(), canvases.end(), canvas);
    return at == canvases.end() ? -1 : int(at - canvases.begin());
}

KxCanvas* KxDocument::getCanvas(int i) const
{
    return i >= 0 && i < getCanvasCount() ? canvases[size_t(i)] : nullptr;
}

std::vector<KxCanvas*> KxDocument::liveCanvases() const
{
    std::vector<KxCanvas*> live;
    for (KxCanvas* canvas : canvases)
        if (KxCanvas::isValid(canvas))
            live.push_back(canvas);
    return live;
}

KxCanvas* KxDocument::getActiveCanvas() const
{
    // The stored pointer is compared, not dereferenced, so one left behind by remove() reads as
    // null.
    return findIndex(activeCanvas) >= 0 ? activeCanvas : nullptr;
}

void KxDocument::setModified(bool modified)
{
    for (KxCanvas* canvas : liveCanvases())
        canvas->setModified(modified);
}

bool KxDocument::isModified() const
{
    const std::vector<KxCanvas*> live = liveCanvases();
    return std::any_of(live.begin(), live.end(), [](const KxCanvas* canvas) { return canvas->isModified(); });
}

void KxDocument::populateAll(CTreeCtrl& tree, HTREEITEM parentItem)
{
    for (KxCanvas* canvas : liveCanvases())
        canvas->populateAll(tree, parentItem);
}

void KxDocument::resolveAll(CObject* producer)
{
    for (KxCanvas* canvas : liveCanvases())
        canvas->resolveAll(producer);
}

void KxDocument::Serialize(CArchive& archive)
{
    CObject::Serialize(archive);
    if (archive.IsStoring()) {
        const std::vector<KxCanvas*> live = liveCanvases();
        // Counts the live canvases rather than the listed ones, so the number matches the objects
        // that follow.
        archive.WriteCount(DWORD(live.size()));
        for (const KxCanvas* canvas : live)
            archive.WriteObject(canvas);
        return;
    }
    DWORD count = archive.ReadCount();
    std::vector<KxCanvas*> read;
    try {
        for (DWORD i = 0; i < count; ++i) {
            CObject* object = archive.ReadOwnedObject(RUNTIME_CLASS(KxCanvas));
            // Null entries are dropped, so the new list may be shorter than the count.
            if (object)
                read.push_back(static_cast<KxCanvas*>(object));
        }
    } catch (...) {
        // Until they are installed, the canvases read so far belong to this function.
        for (KxCanvas* canvas : read)
            delete canvas;
        throw;
    }
    removeAll();
    canvases = std::move(read);
}
