/*
 * Writes and reads the object graphs that the archive tests check. Each Serialize serves both
 * directions, branching on IsStoring, and must read its fields in the order it wrote them.
 * storeObjects puts several roots into one archive, so an object shared between them is written
 * once.
 */
#include "ArchiveTestClasses.h"
#include "platform/core/CMemFile.h"

int LiveCount::count = 0;

IMPLEMENT_SERIAL(ArPoint, CObject, 0)
IMPLEMENT_SERIAL(ArBox, CObject, 0)
IMPLEMENT_DYNCREATE(ArTransient, CObject)
IMPLEMENT_SERIAL(ArFaulty, CObject, 0)

void ArPoint::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
        ar << x << y;
    else
        ar >> x >> y;
}

ArBox::~ArBox()
{
    delete child;
    for (CObject* item : items)
        delete item;
    --LiveCount::count;
}

void ArBox::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << name << child << link;
        ar.WriteCount(DWORD(items.size()));
        for (const CObject* item : items)
            ar << item;
    } else {
        ar >> name;
        // Storing writes child and link alike; the difference between owned and linked shows only
        // on loading.
        child = ar.ReadOwnedObject(nullptr);
        link = ar.ReadLinkedObject(nullptr);
        DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i)
            items.push_back(ar.ReadOwnedObject(nullptr));
    }
    labels.Serialize(ar);
}

void ArFaulty::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << child << value;
        return;
    }
    // The child goes straight into the member, so that the destructor can free it if the throw
    // below ends the load.
    child = ar.ReadOwnedObject(nullptr);
    ar >> value;
    if (value == 13)
        throw new CArchiveException(CArchiveException::generic, "unlucky value", ar.GetPosition());
}

std::vector<BYTE> storeObjects(const std::vector<const CObject*>& objects)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    for (const CObject* object : objects)
        ar << object;
    ar.Close();
    return file.GetBytes();
}
