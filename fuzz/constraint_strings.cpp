// Constraint strings of the grid-bag layout come from archives and host code:
// whatever the text, adding a child either succeeds or throws the layout's
// KxException, and laying out never crashes, loops or overflows.
#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "layouts/KxGridBagLayout.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first bytes choose the container size and divisions, the rest is the text.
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
    auto* archived = new KxComponent("archived");
    container.add(archived);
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
        child = nullptr;
    }
    // The same text as an archive would bring it, unchecked.
    if (auto* layout = dynamic_cast<KxGridBagLayout*>(container.getLayout()))
        layout->constraints.addProperty("archived", text.c_str());
    container.doLayout();
    return 0;
}
