/*
 * Wraps a vector of raw CObject pointers with signed indexes that are checked before use.
 * Removing, replacing or clearing elements touches only the pointers, so the objects, including
 * those obtained while loading, must be released elsewhere.
 */
#include "platform/core/CObArray.h"
#include "platform/core/CArchive.h"
#include <algorithm>

IMPLEMENT_SERIAL(CObArray, CObject, 0)

void CObArray::SetSize(INT_PTR newSize, INT_PTR)
{
    m_items.resize(size_t(std::max<INT_PTR>(newSize, 0)), nullptr);
}

CObject* CObArray::GetAt(INT_PTR index) const
{
    return (index >= 0 && index < GetSize()) ? m_items[size_t(index)] : nullptr;
}

void CObArray::SetAt(INT_PTR index, CObject* object)
{
    if (index >= 0 && index < GetSize())
        m_items[size_t(index)] = object;
}

void CObArray::SetAtGrow(INT_PTR index, CObject* object)
{
    if (index < 0)
        return;
    // Setting index 5 in an array of 2 makes the size 6, with slots 2 to 4 null.
    if (index >= GetSize())
        SetSize(index + 1);
    m_items[size_t(index)] = object;
}

INT_PTR CObArray::Add(CObject* object)
{
    m_items.push_back(object);
    return GetSize() - 1;
}

INT_PTR CObArray::Append(const CObArray& other)
{
    INT_PTR first = GetSize();
    std::vector<CObject*> copy = other.m_items; // other may be this array
    m_items.insert(m_items.end(), copy.begin(), copy.end());
    return first;
}

void CObArray::Copy(const CObArray& other)
{
    if (&other != this)
        m_items = other.m_items;
}

void CObArray::InsertAt(INT_PTR index, CObject* object, INT_PTR count)
{
    if (index < 0 || count <= 0)
        return;
    // Inserting 3 copies at index 4 of an array of 2 pads slots 2 and 3 with null, then fills 4 to
    // 6.
    if (index > GetSize())
        SetSize(index);
    m_items.insert(m_items.begin() + index, size_t(count), object);
}

void CObArray::RemoveAt(INT_PTR index, INT_PTR count)
{
    if (index < 0 || index >= GetSize() || count <= 0)
        return;
    // Clamped to the tail: size 5, index 3 and count 10 remove 2 elements.
    count = std::min(count, GetSize() - index);
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}

CObject*& CObArray::operator[](INT_PTR index)
{
    if (index >= 0 && index < GetSize())
        return m_items[size_t(index)];
    // Reset on each use, because an earlier caller may have written through the returned
    // reference.
    m_pSpare = nullptr;
    return m_pSpare;
}

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_items.size()));
        for (const CObject* object : m_items)
            ar.WriteObject(object);
    } else {
        DWORD count = ar.ReadCount();
        m_items.clear();
        // A count of 1000000 reserves only 4096 slots; push_back grows further as objects are
        // really read.
        m_items.reserve(std::min<DWORD>(count, 4096)); // the count is outside input
        for (DWORD i = 0; i < count; ++i)
            m_items.push_back(ar.ReadObject(nullptr));
    }
}
