// Feeds arbitrary bytes to the archive's object reader through a few small
// classes with nested owned objects, links, lists, strings and raw blocks.
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/CStringArray.h"
#include <cstdint>
#include <vector>

namespace {

class FzBase : public CObject
{
    DECLARE_SERIAL(FzBase)
};

// An int, a counted raw block and a class reference of its own.
class FzLeaf : public FzBase
{
    DECLARE_SERIAL(FzLeaf)
public:
    void Serialize(CArchive& ar) override
    {
        FzBase::Serialize(ar);
        if (ar.IsStoring()) {
            ar << value;
            ar.WriteCount(DWORD(block.size()));
            ar.Write(block.data(), UINT(block.size()));
            ar.WriteClass(GetRuntimeClass());
            return;
        }
        ar >> value;
        block.resize(ar.ReadCount());
        ar.Read(block.data(), UINT(block.size()));
        kind = ar.ReadClass(RUNTIME_CLASS(FzBase));
    }
    int value = 0;
    std::vector<BYTE> block;
    CRuntimeClass* kind = nullptr;
};

// Owns its children; the link only refers.
class FzNode : public FzBase
{
    DECLARE_SERIAL(FzNode)
public:
    ~FzNode() override
    {
        for (CObject* child : children)
            delete child;
    }
    void Serialize(CArchive& ar) override
    {
        FzBase::Serialize(ar);
        if (ar.IsStoring()) {
            ar << name << weight << flag;
            tags.Serialize(ar);
            ar.WriteCount(DWORD(children.size()));
            for (const CObject* child : children)
                ar << child;
            ar << link;
            return;
        }
        ar >> name >> weight >> flag;
        tags.Serialize(ar);
        DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i)
            children.push_back(ar.ReadOwnedObject(RUNTIME_CLASS(FzBase)));
        link = ar.ReadLinkedObject(nullptr);
        if (link)
            link->IsKindOf(RUNTIME_CLASS(FzNode)); // touch it: it must be a live object
    }
    CString name;
    double weight = 0;
    bool flag = false;
    CStringArray tags;
    std::vector<CObject*> children;
    CObject* link = nullptr;
};

IMPLEMENT_SERIAL(FzBase, CObject, 0)
IMPLEMENT_SERIAL(FzLeaf, FzBase, 0)
IMPLEMENT_SERIAL(FzNode, FzBase, 0)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file(data, UINT(size));
    std::vector<CObject*> roots;
    try {
        CArchive ar(&file, CArchive::load);
        roots.push_back(ar.ReadObject(RUNTIME_CLASS(FzBase)));
        while (ar.GetBytesRemaining() > 0 && roots.size() < 16)
            roots.push_back(ar.ReadOwnedObject(RUNTIME_CLASS(FzBase)));
    } catch (CException* error) {
        char message[256];
        error->GetErrorMessage(message, sizeof message);
        error->Delete();
    }
    for (CObject* root : roots)
        delete root;
    return 0;
}
