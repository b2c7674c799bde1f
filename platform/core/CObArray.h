#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"
#include <vector>

// Growable array of object pointers. The array never owns the objects.
// Out-of-range reads give null; writes out of range are ignored.
class WAVEMILL_EXPORT CObArray : public CObject
{
    DECLARE_SERIAL(CObArray)
public:
    CObArray() = default;
    CObArray(const CObArray&) = default;
    CObArray& operator=(const CObArray&) = default;

    INT_PTR GetSize() const { return INT_PTR(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // Negative sizes count as 0; new slots are null. growBy is accepted and ignored.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1);
    void FreeExtra() { m_items.shrink_to_fit(); }

    CObject* GetAt(INT_PTR index) const;
    void SetAt(INT_PTR index, CObject* object);
    // Sets the element, growing the array when index is past the end.
    void SetAtGrow(INT_PTR index, CObject* object);
    INT_PTR Add(CObject* object);
    INT_PTR Append(const CObArray& other);
    void Copy(const CObArray& other);
    // Inserts count copies; an index past the end grows the array to it first.
    void InsertAt(INT_PTR index, CObject* object, INT_PTR count = 1);
    void RemoveAt(INT_PTR index, INT_PTR count = 1);
    void RemoveAll() { m_items.clear(); }

    // An out-of-range index refers to a spare slot that is reset to null first.
    CObject*& operator[](INT_PTR index);
    CObject* operator[](INT_PTR index) const { return GetAt(index); }
    CObject*& ElementAt(INT_PTR index) { return (*this)[index]; }
    CObject** GetData() { return m_items.data(); }
    const CObject* const* GetData() const { return m_items.data(); }

    // A count, then each element as an object reference; loading replaces.
    void Serialize(CArchive& ar) override;

private:
    std::vector<CObject*> m_items;
    CObject* m_pSpare = nullptr;
};
