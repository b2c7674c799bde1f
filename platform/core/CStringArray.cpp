/*
 * A vector of CString behind signed indices, with serialization through CArchive. Indices are
 * checked or clamped before they reach the vector, where a bad one would be undefined. The
 * writable operator[] must return a reference even for a bad index, and hands out m_spare for
 * that.
 */
#include "platform/core/CStringArray.h"
#include "platform/core/CArchive.h"
#include <algorithm>

IMPLEMENT_SERIAL(CStringArray, CObject, 0)

void CStringArray::SetSize(INT_PTR newSize)
{
    m_items.resize(size_t(std::max<INT_PTR>(newSize, 0)));
}

CString CStringArray::GetAt(INT_PTR index) const
{
    return (index >= 0 && index < GetSize()) ? m_items[size_t(index)] : CString();
}

void CStringArray::SetAt(INT_PTR index, const char* text)
{
    if (index >= 0 && index < GetSize())
        m_items[size_t(index)] = text;
}

INT_PTR CStringArray::Add(const CString& text)
{
    m_items.push_back(text);
    return GetSize() - 1;
}

INT_PTR CStringArray::Append(const CStringArray& other)
{
    INT_PTR first = GetSize();
    if (&other == this) {
        // A vector may not insert a range of itself.
        std::vector<CString> copy = m_items;
        m_items.insert(m_items.end(), copy.begin(), copy.end());
    } else {
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    }
    // The index where the appended elements begin, which is the old size.
    return first;
}

void CStringArray::Copy(const CStringArray& other)
{
    if (&other != this)
        m_items = other.m_items;
}

void CStringArray::InsertAt(INT_PTR index, const char* text, INT_PTR count)
{
    if (count <= 0)
        return;
    index = std::clamp<INT_PTR>(index, 0, GetSize());
    // The CString is built before the vector moves anything, so text may point into one of its own
    // elements.
    m_items.insert(m_items.begin() + index, size_t(count), CString(text));
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count)
{
    if (index < 0 || index >= GetSize() || count <= 0)
        return;
    count = std::min(count, GetSize() - index);
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}

CString& CStringArray::operator[](INT_PTR index)
{
    if (index >= 0 && index < GetSize())
        return m_items[size_t(index)];
    // Bad indices share this one element, so a value written through it is lost at the next bad
    // access.
    m_spare.Empty();
    return m_spare;
}

void CStringArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_items.size()));
        for (const CString& text : m_items)
            ar.WriteString(text);
    } else {
        DWORD count = ar.ReadCount();
        std::vector<CString> items;
        // Only the reservation is capped. A larger count still loads, with the vector growing as
        // strings are read.
        items.reserve(std::min<DWORD>(count, 4096)); // the count is outside input
        for (DWORD i = 0; i < count; ++i)
            items.push_back(ar.ReadString());
        // Replacing the elements last means that an exception while reading leaves the old ones in
        // place.
        m_items = std::move(items);
    }
}
