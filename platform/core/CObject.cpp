/*
 * Keeps the registry of runtime class records and the default behaviour of CObject. A
 * CClassRegistration adds its record when constructed and removes it when destroyed, so the list
 * follows the lifetime of those objects. FromName searches the list by name, whereas IsDerivedFrom
 * does not use it and follows the m_pBaseClass links.
 */
#include "platform/core/CObject.h"
#include "platform/core/CArchive.h"
#include <algorithm>
#include <cstring>

namespace {
// Function-local so that registrations from static objects of any library or
// program, in any load order, find it constructed.
std::vector<CRuntimeClass*>& registry()
{
    static std::vector<CRuntimeClass*> classes;
    return classes;
}
} // namespace

// The null base ends the walk in IsDerivedFrom, and schema 0xFFFF makes IsSerializable return
// FALSE.
CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const CClassRegistration wavemillRegistration_CObject(RUNTIME_CLASS(CObject));

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at this class, so a class counts as derived from itself; a null base never
    // matches and gives FALSE.
    for (const CRuntimeClass* runtimeClass = this; runtimeClass; runtimeClass = runtimeClass->m_pBaseClass)
        if (runtimeClass == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    // If two records share a name, the one registered first is found, since Register rejects only
    // a repeated pointer.
    for (CRuntimeClass* runtimeClass : registry())
        if (std::strcmp(runtimeClass->m_lpszClassName, className) == 0)
            return runtimeClass;
    return nullptr;
}

const std::vector<CRuntimeClass*>& CRuntimeClass::All()
{
    return registry();
}

void CRuntimeClass::Register(CRuntimeClass* runtimeClass)
{
    auto& classes = registry();
    if (runtimeClass && std::find(classes.begin(), classes.end(), runtimeClass) == classes.end())
        classes.push_back(runtimeClass);
}

void CRuntimeClass::Unregister(CRuntimeClass* runtimeClass)
{
    auto& classes = registry();
    classes.erase(std::remove(classes.begin(), classes.end(), runtimeClass), classes.end());
}

CClassRegistration::CClassRegistration(CRuntimeClass* runtimeClass) : m_pClass(runtimeClass)
{
    CRuntimeClass::Register(runtimeClass);
}

CClassRegistration::~CClassRegistration()
{
    CRuntimeClass::Unregister(m_pClass);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

// Does nothing, so overrides such as CObArray::Serialize can call it first without affecting the
// archive.
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump() const {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

BOOL CObject::IsSerializable() const
{
    const CRuntimeClass* runtimeClass = GetRuntimeClass();
    // Both parts are required: a schema other than 0xFFFF and a function that can create the
    // object.
    return runtimeClass->m_wSchema != 0xFFFF && runtimeClass->m_pfnCreateObject != nullptr;
}

CObject* ReadObjectFromArchive(CArchive& ar, const CRuntimeClass* expected)
{
    return ar.ReadObject(expected);
}
