// Feeds arbitrary bytes to the document reader: a canvas array whose canvases
// bring component trees, layouts and listener numbers. A damaged archive must
// end in an archive exception with the document unchanged and nothing leaked.
#include "framework/KxCanvas.h"
#include "framework/KxDocument.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool offscreen = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return true;
    }();
    (void)offscreen;
    KxDocument document;
    CMemFile file;
    file.Write(data, UINT(size));
    file.SeekToBegin();
    try {
        CArchive archive(&file, CArchive::load);
        document.Serialize(archive);
    } catch (CException* e) {
        e->Delete();
        if (document.getCanvasCount() != 0)
            std::abort();
        return 0;
    }
    // What was read is a consistent tree: every listener is a live component
    // of the same canvas.
    for (int i = 0; i < document.getCanvasCount(); ++i) {
        KxCanvas* canvas = document.getCanvas(i);
        KxVector<KxComponent> all;
        canvas->getComponentListAll(all);
        for (KxComponent* c : all)
            for (KxComponent* listener : c->getListeners())
                if (!canvas->holds(listener))
                    std::abort();
    }
    return 0;
}
