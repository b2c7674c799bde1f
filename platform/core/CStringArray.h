#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include <vector>

// Growable array of strings. Out-of-range reads give the empty string; writes
// out of range are ignored.
class WAVEMILL_EXPORT CStringArray : public CObject
{
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray() = default;
    CStringArray(const CStringArray&) = default;
    CStringArray& operator=(const CStringArray&) = default;

    INT_PTR GetSize() const { return INT_PTR(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // Negative sizes count as 0; new elements are empty.
    void SetSize(INT_PTR newSize);

    CString GetAt(INT_PTR index) const;
    void SetAt(INT_PTR index, const char* text);
    // Index of the new element.
    INT_PTR Add(const CString& text);
    INT_PTR Append(const CStringArray& other);
    void Copy(const CStringArray& other);
    // Inserts count copies; an index past the end appends.
    void InsertAt(INT_PTR index, const char* text, INT_PTR count = 1);
    void RemoveAt(INT_PTR index, INT_PTR count = 1);
    void RemoveAll() { m_items.clear(); }

    // An out-of-range index refers to a spare element that is emptied first.
    CString& operator[](INT_PTR index);
    CString operator[](INT_PTR index) const { return GetAt(index); }
    CString& ElementAt(INT_PTR index) { return (*this)[index]; }

    // A count, then each element as a string.
    void Serialize(CArchive& ar) override;

private:
    std::vector<CString> m_items;
    CString m_spare;
};
