/*
 * Gives the root class its default behaviour. Cloning and printing both start from the run-time
 * class record, so a derived class takes part by overriding copy and paramString.
 */
#include "foundation/KxObject.h"

IMPLEMENT_SERIAL(KxObject, CObject, 0)

void KxObject::Serialize(CArchive& archive)
{
    CObject::Serialize(archive);
}

void KxObject::AssertValid() const
{
}

void KxObject::Dump() const
{
}

void KxObject::copy(const KxObject&)
{
}

KxObject* KxObject::clone() const
{
    CObject* created = GetRuntimeClass()->CreateObject();
    if (created == nullptr)
        return nullptr;
    auto* object = dynamic_cast<KxObject*>(created);
    if (object == nullptr) {
        // The record made an object outside this hierarchy, which no caller will receive, so it is
        // released here.
        delete created;
        return nullptr;
    }
    // The call is virtual on the new object, so the most derived copy runs.
    object->copy(*this);
    return object;
}

KxString KxObject::toString() const
{
    KxString text(getClassName());
    text += '(';
    text += paramString();
    text += ')';
    return text;
}

KxString KxObject::paramString() const
{
    return KxString();
}

std::uintptr_t KxObject::hashCode() const
{
    return reinterpret_cast<std::uintptr_t>(this);
}

const char* KxObject::getClassName() const
{
    return GetRuntimeClass()->m_lpszClassName;
}

KxObject& KxObject::operator=(const KxObject& other)
{
    if (&other != this)
        copy(other);
    return *this;
}
