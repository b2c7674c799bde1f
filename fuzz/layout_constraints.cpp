// Constraint strings reach layouts from archives and from host code. The input is
// split at NUL bytes into constraint texts; each names a child added to a
// border-layout container (a refused constraint must leave the container and its
// layout as they were), then the container is laid out, a child removed, and the
// layout written and read back.
//
// A first byte of 0xA5 marks the other kind of input: the rest is an archive
// holding a container tree with border, flow and grid layouts (margins, gaps,
// rows and columns as an archive may hold them), which must either be refused
// with an archive exception or lay out at several sizes without overflowing.
#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxFlowLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool sameRegions(const KxBorderLayout& a, const KxBorderLayout& b)
{
    for (int r = 0; r < KxBorderLayout::RegionCount; ++r)
        if (a.names[r] != b.names[r])
            return false;
    return true;
}

void exercise(const std::vector<std::string>& constraints, int margin)
{
    KxContainer panel("panel");
    panel.setExtents(CRect(0, 0, 200, 100));
    auto* layout = new KxBorderLayout(margin, margin / 2, margin, margin / 2);
    panel.setLayout(layout);
    int index = 0;
    for (const std::string& constraint : constraints) {
        const std::string name = constraint.substr(0, 8) + std::to_string(index++);
        auto* child = new KxComponent(name.c_str());
        const KxBorderLayout before(*layout);
        const int count = panel.getComponentCount();
        try {
            panel.add(child, constraint.c_str());
        } catch (KxException* e) {
            e->Delete();
            if (child->getParent() != nullptr || panel.getComponentCount() != count ||
                !sameRegions(before, *layout))
                std::abort();
            delete child;
            continue;
        }
        if (KxBorderLayout::regionOf(constraint.c_str()) < 0)
            std::abort();
    }
    panel.layoutAll();
    if (KxComponent* first = panel.getComponent(0)) {
        panel.remove(first);
        delete first;
        panel.layoutAll();
    }

    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        archive.WriteObject(layout);
        archive.Close();
    }
    const std::vector<BYTE> bytes = file.Detach();
    CMemFile input(bytes.data(), UINT(bytes.size()));
    CArchive archive(&input, CArchive::load);
    CObject* read = archive.ReadObject(RUNTIME_CLASS(KxBorderLayout));
    if (!read || !sameRegions(*layout, *static_cast<KxBorderLayout*>(read)))
        std::abort();
    delete read;
}

constexpr uint8_t archiveMarker = 0xA5;

void layOutArchive(const uint8_t* data, size_t size)
{
    CMemFile input(data, UINT(size));
    KxContainer* read = nullptr;
    try {
        CArchive archive(&input, CArchive::load);
        read = static_cast<KxContainer*>(archive.ReadObject(RUNTIME_CLASS(KxContainer)));
    } catch (CException* e) {
        e->Delete();
        return;
    }
    if (!read)
        return;
    KxComponent::resolveListenerKeys(read);
    for (const CRect& extents : {CRect(0, 0, 200, 100), CRect(-50, -40, 10, 5), CRect(0, 0, 0, 0),
                                 CRect(-2147483647 - 1, 0, 2147483647, 10)}) {
        read->setExtents(extents);
        read->layoutAll();
    }
    delete read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    if (data[0] == archiveMarker) {
        layOutArchive(data + 1, size - 1);
        return 0;
    }
    const int margin = int(int8_t(data[0]));
    std::vector<std::string> constraints;
    std::string current;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            constraints.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    constraints.push_back(current);
    if (constraints.size() > 64)
        constraints.resize(64);
    try {
        exercise(constraints, margin);
    } catch (CException* e) {
        e->Delete();
        std::abort(); // nothing here may fail but the constraints themselves
    }
    return 0;
}
