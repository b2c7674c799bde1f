#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"

#include <vector>

class KxCanvas;
class CObject;
class CTreeCtrl;
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

// A persistent list of canvases with an active one: what a host's document
// keeps and writes to its archive. The document owns its canvases.
class WAVEMILL_EXPORT KxDocument : public CObject
{
    DECLARE_SERIAL(KxDocument)
public:
    KxDocument();
    ~KxDocument() override;
    KxDocument(const KxDocument&) = delete;
    KxDocument& operator=(const KxDocument&) = delete;

    // Appends a live canvas (the same one may be added twice); others are ignored.
    void add(KxCanvas* canvas);
    // Takes the canvas out of the list without deleting it.
    void remove(KxCanvas* canvas);
    // Deletes every canvas, the last first, and empties the list.
    void removeAll();
    int findIndex(const KxCanvas* canvas) const;
    int getCanvasCount() const { return int(canvases.size()); }
    KxCanvas* getCanvas(int i) const;
    void setActiveCanvas(KxCanvas* canvas) { activeCanvas = canvas; }
    // The active canvas while it is in the list, else null.
    KxCanvas* getActiveCanvas() const;

    void setModified(bool modified);
    bool isModified() const;
    void populateAll(CTreeCtrl& tree, HTREEITEM parentItem);
    // Lets every canvas's tree bind to the record producer after reading (curves
    // bind to the producer whose source they name).
    void resolveAll(CObject* producer = nullptr);

    // The canvases as an object array: a count, then each canvas as an object.
    // Reading replaces the list only when the whole array was read; a damaged
    // archive leaves the document as it was and the error goes on.
    void Serialize(CArchive& archive) override;

private:
    // The listed canvases that are still alive: a host may have deleted one
    // it handed over, and the document must not touch it then.
    std::vector<KxCanvas*> liveCanvases() const;

    std::vector<KxCanvas*> canvases; // owned
    KxCanvas* activeCanvas;          // not owned, may be null
};
