// Constraint strings of the grid-bag layout come from host code and from
// archives. Whatever the input, adding a child either succeeds or throws the
// layout's KxException, reading an archive either succeeds or throws, and
// laying out never crashes, loops or overflows.
//
// The first byte chooses the mode: even, the rest is container size,
// divisions and a constraint text; odd, the rest is an archive holding one
// object: a layout, which then places three named children, or a component
// tree (panels, frames, labels, buttons and controls placed by layouts),
// which is laid out, cloned and written back.
#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "framework/KxLayout.h"
#include "layouts/KxGridBagLayout.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void fuzzText(const uint8_t* data, size_t size)
{
    // Container size and divisions first, the rest is the text.
    int32_t width = 0, height = 0;
    uint8_t divisions[2] = {100, 100};
    if (size >= 10) {
        std::memcpy(&width, data, 4);
        std::memcpy(&height, data + 4, 4);
        std::memcpy(divisions, data + 8, 2);
        data += 10;
        size -= 10;
    }
    std::string text(reinterpret_cast<const char*>(data), size);

    double box[4];
    KxGridBagLayout::parseBox(text.c_str(), box);

    KxContainer container("grid");
    // Added while the plain layout is in place: the archived entry below is
    // the grid-bag's only record of it.
    container.add(new KxComponent("archived"));
    try {
        container.setLayout(new KxGridBagLayout(divisions[0], divisions[1]));
    } catch (KxException* e) {
        e->Delete();
    }
    container.setExtents(CRect(0, 0, width, height));
    auto* child = new KxComponent("child");
    try {
        container.add(child, text.c_str());
    } catch (KxException* e) {
        e->Delete();
        delete child;
    }
    // The same text as an archive would bring it, unchecked.
    if (auto* layout = dynamic_cast<KxGridBagLayout*>(container.getLayout()))
        layout->constraints.addProperty("archived", text.c_str());
    container.doLayout();
}

void placeWithLayout(KxLayout* layout)
{
    KxContainer container("grid");
    for (const char* name : {"a", "b", "c"})
        container.add(new KxComponent(name));
    container.setLayout(layout);
    container.setExtents(CRect(0, 0, 640, 480));
    container.doLayout();
}

void exerciseTree(KxComponent* root)
{
    root->setExtents(CRect(0, 0, 640, 480));
    root->layoutAll();
    delete root->clone();
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    archive.WriteObject(root);
    archive.Close();
}

void fuzzArchive(const uint8_t* data, size_t size)
{
    KxObject* object = nullptr;
    try {
        CMemFile file(data, UINT(size));
        CArchive archive(&file, CArchive::load);
        object = static_cast<KxObject*>(archive.ReadObject(RUNTIME_CLASS(KxObject)));
        archive.Close();
    } catch (CException* e) {
        e->Delete();
        return;
    }
    if (auto* layout = dynamic_cast<KxLayout*>(object)) {
        placeWithLayout(layout); // the container owns it now
        return;
    }
    if (auto* component = dynamic_cast<KxComponent*>(object)) {
        try {
            exerciseTree(component);
        } catch (CException* e) {
            e->Delete();
        }
    }
    delete object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        fuzzArchive(data + 1, size - 1);
    else
        fuzzText(data + 1, size - 1);
    return 0;
}
