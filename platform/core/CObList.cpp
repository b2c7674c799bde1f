/*
 * Implements a doubly linked list whose POSITION values are node pointers under another type,
 * converted by node() and positionOf(). InsertBefore, InsertAfter and RemoveAt do the linking for
 * single nodes, and the operations at either end go through them, so head, tail and count change
 * together. A POSITION stays valid until its own node is removed, whatever happens to the others.
 * Serialize stores elements from head to tail, and loading with AddTail restores that order.
 */
#include "platform/core/CObList.h"
#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

struct CObList::Node
{
    // A null next marks the tail and a null prev the head; the linking code relies on this to know
    // when to update m_pTail or m_pHead.
    Node* next;
    Node* prev;
    CObject* data;
};

CObList::Node* CObList::node(POSITION position)
{
    return reinterpret_cast<Node*>(position);
}

// Takes void* because Node is private to CObList and this free function cannot name it.
static POSITION positionOf(void* node)
{
    return reinterpret_cast<POSITION>(node);
}

CObList::~CObList()
{
    RemoveAll();
}

CObject*& CObList::GetHead()
{
    if (m_pHead)
        return m_pHead->data;
    // Callers may assign through the reference, so the spare is cleared each time to keep an
    // earlier write from showing up as an element.
    m_pSpare = nullptr;
    return m_pSpare;
}

CObject* CObList::GetHead() const
{
    return m_pHead ? m_pHead->data : nullptr;
}

CObject*& CObList::GetTail()
{
    if (m_pTail)
        return m_pTail->data;
    m_pSpare = nullptr;
    return m_pSpare;
}

CObject* CObList::GetTail() const
{
    return m_pTail ? m_pTail->data : nullptr;
}

CObject* CObList::RemoveHead()
{
    // Read before RemoveAt, which deletes the node holding the pointer.
    CObject* object = GetHead();
    if (m_pHead)
        RemoveAt(positionOf(m_pHead));
    return object;
}

CObject* CObList::RemoveTail()
{
    CObject* object = GetTail();
    if (m_pTail)
        RemoveAt(positionOf(m_pTail));
    return object;
}

POSITION CObList::AddHead(CObject* object)
{
    return InsertBefore(nullptr, object);
}

POSITION CObList::AddTail(CObject* object)
{
    return InsertAfter(nullptr, object);
}

void CObList::AddHead(const CObList* other)
{
    if (!other)
        return;
    // Walking backwards keeps the other list's order; safe when other is this list
    // because only as many elements as it had are copied.
    POSITION position = other->GetTailPosition();
    // Prepending {A, B} to itself copies B, then A, and gives {A, B, A, B}.
    for (INT_PTR left = other->GetCount(); left > 0 && position; --left)
        AddHead(other->GetPrev(position));
}

void CObList::AddTail(const CObList* other)
{
    if (!other)
        return;
    POSITION position = other->GetHeadPosition();
    // The count is fixed before the first insertion. Without it, a list of two or more elements
    // appended to itself would keep following its own new nodes.
    for (INT_PTR left = other->GetCount(); left > 0 && position; --left)
        AddTail(other->GetNext(position));
}

void CObList::RemoveAll()
{
    for (Node* current = m_pHead; current;) {
        // Fetched first, since the node cannot be read after the delete.
        Node* next = current->next;
        delete current;
        current = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

POSITION CObList::GetHeadPosition() const
{
    return positionOf(m_pHead);
}

POSITION CObList::GetTailPosition() const
{
    return positionOf(m_pTail);
}

CObject*& CObList::GetNext(POSITION& position)
{
    Node* current = node(position);
    if (!current) {
        m_pSpare = nullptr;
        return m_pSpare;
    }
    // The position moves on before the element is returned, so a caller that kept the old position
    // may remove that node and continue the walk.
    position = positionOf(current->next);
    return current->data;
}

CObject* CObList::GetNext(POSITION& position) const
{
    Node* current = node(position);
    if (!current)
        return nullptr;
    position = positionOf(current->next);
    return current->data;
}

CObject*& CObList::GetPrev(POSITION& position)
{
    Node* current = node(position);
    if (!current) {
        m_pSpare = nullptr;
        return m_pSpare;
    }
    position = positionOf(current->prev);
    return current->data;
}

CObject* CObList::GetPrev(POSITION& position) const
{
    Node* current = node(position);
    if (!current)
        return nullptr;
    position = positionOf(current->prev);
    return current->data;
}

CObject*& CObList::GetAt(POSITION position)
{
    if (Node* current = node(position))
        return current->data;
    m_pSpare = nullptr;
    return m_pSpare;
}

CObject* CObList::GetAt(POSITION position) const
{
    Node* current = node(position);
    return current ? current->data : nullptr;
}

void CObList::SetAt(POSITION position, CObject* object)
{
    if (Node* current = node(position))
        current->data = object;
}

void CObList::RemoveAt(POSITION position)
{
    // Each neighbour is linked past the node; where a neighbour is absent, the head or tail
    // pointer is updated in its place. Removing the only node therefore sets both to null.
    Node* current = node(position);
    if (!current)
        return;
    (current->prev ? current->prev->next : m_pHead) = current->next;
    (current->next ? current->next->prev : m_pTail) = current->prev;
    delete current;
    --m_nCount;
}

POSITION CObList::InsertBefore(POSITION position, CObject* object)
{
    Node* next = position ? node(position) : m_pHead;
    // In an empty list next and prev are both null, so the new node becomes head and tail at once.
    Node* prev = next ? next->prev : m_pTail;
    // Allocated before any relinking, so a throwing new leaves the list unchanged.
    Node* inserted = new Node{next, prev, object};
    (prev ? prev->next : m_pHead) = inserted;
    (next ? next->prev : m_pTail) = inserted;
    ++m_nCount;
    return positionOf(inserted);
}

POSITION CObList::InsertAfter(POSITION position, CObject* object)
{
    Node* prev = position ? node(position) : m_pTail;
    // Inserting X after A in {A, B} gives prev A and next B. With a null position prev is the
    // tail, whose next is null, so X becomes the new tail.
    Node* next = prev ? prev->next : m_pHead;
    Node* inserted = new Node{next, prev, object};
    (prev ? prev->next : m_pHead) = inserted;
    (next ? next->prev : m_pTail) = inserted;
    ++m_nCount;
    return positionOf(inserted);
}

POSITION CObList::Find(const CObject* object, POSITION startAfter) const
{
    // Passing the previous result as startAfter steps through duplicates, because the search
    // begins one node later.
    Node* current = startAfter ? node(startAfter)->next : m_pHead;
    for (; current; current = current->next)
        if (current->data == object)
            return positionOf(current);
    return nullptr;
}

POSITION CObList::FindIndex(INT_PTR index) const
{
    if (index < 0 || index >= m_nCount)
        return nullptr;
    Node* current = m_pHead;
    // Follows index links from the head, so index 2 takes two steps. The range check above keeps
    // current from becoming null.
    while (index-- > 0)
        current = current->next;
    return positionOf(current);
}

void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_nCount));
        for (Node* current = m_pHead; current; current = current->next)
            ar.WriteObject(current->data);
    } else {
        DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i)
            AddTail(ar.ReadObject(nullptr));
    }
}
