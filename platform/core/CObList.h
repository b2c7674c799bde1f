#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"

// Doubly linked list of object pointers, iterated by POSITION. The list never
// owns the objects; it owns only its nodes. A null position or an empty list
// gives null elements instead of failing.
class WAVEMILL_EXPORT CObList : public CObject
{
    DECLARE_SERIAL(CObList)
public:
    CObList() = default;
    ~CObList() override;
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    CObject*& GetHead();
    CObject* GetHead() const;
    CObject*& GetTail();
    CObject* GetTail() const;

    // Null when the list is empty.
    CObject* RemoveHead();
    CObject* RemoveTail();
    POSITION AddHead(CObject* object);
    POSITION AddTail(CObject* object);
    void AddHead(const CObList* other);
    void AddTail(const CObList* other);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // Element at position, which moves to the next (previous) one or null.
    CObject*& GetNext(POSITION& position);
    CObject* GetNext(POSITION& position) const;
    CObject*& GetPrev(POSITION& position);
    CObject* GetPrev(POSITION& position) const;

    CObject*& GetAt(POSITION position);
    CObject* GetAt(POSITION position) const;
    void SetAt(POSITION position, CObject* object);
    void RemoveAt(POSITION position);
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, CObject* object);
    POSITION InsertAfter(POSITION position, CObject* object);

    // First position holding object, searching after startAfter (from the head when null).
    POSITION Find(const CObject* object, POSITION startAfter = nullptr) const;
    // Position of the index-th element, null when out of range.
    POSITION FindIndex(INT_PTR index) const;

    // A count, then each element as an object reference; loading appends.
    void Serialize(CArchive& ar) override;

private:
    struct Node;
    static Node* node(POSITION position);
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
    CObject* m_pSpare = nullptr; // what reference accessors return for no element
};
