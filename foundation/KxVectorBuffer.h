#pragma once
#include "platform/core/WavemillExport.h"

// A growable list of untyped pointers, compared by identity. The buffer never
// owns what its elements point to; it frees only its slot array. Slots from
// count up to capacity hold null.
class WAVEMILL_EXPORT KxVectorBuffer
{
public:
    // The shared null slot that indexing outside the buffer refers to.
    static void* pNull;

    // A negative initial capacity counts as 0; the increment is at least 8.
    explicit KxVectorBuffer(int initialCapacity = 0, int increment = 8);
    KxVectorBuffer(KxVectorBuffer&& other) noexcept;
    KxVectorBuffer& operator=(KxVectorBuffer&& other) noexcept;
    ~KxVectorBuffer();

    int size() const { return count; }
    int capacity() const { return slotCount; }
    bool isEmpty() const { return count == 0; }
    int getIncrement() const { return increment; }
    void** getData() const { return data; }

    // Slot i for 0 <= i < capacity, else the shared null slot.
    void*& getElement(int i) const;
    void*& operator[](int i) const { return getElement(i); }

    // First index >= from (a negative from counts as 0) holding p; -1 when none.
    int indexOf(const void* p, int from = 0) const;
    bool contains(const void* p) const { return indexOf(p, 0) >= 0; }

    // Appends p; returns the new count.
    int addElement(void* p);
    // Appends p only when it is not present; true when it appended.
    bool mergeElement(void* p);
    // Inserts p before index i (0 <= i <= count; other indices append).
    void insertElementAt(void* p, int i);
    // Removes element i and shrinks the storage to exactly the new count.
    void removeElementAt(int i);
    void removeElement(const void* p);
    void removeAll();

    void append(const KxVectorBuffer& other);
    void copy(const KxVectorBuffer& other);

    // Moves p one place toward the head / toward the tail / to the head / to the
    // tail, keeping the others' order; false (nothing changed) when p is absent
    // or the move would go nowhere.
    bool raise(const void* p);
    bool lower(const void* p);
    bool toHead(const void* p);
    bool toTail(const void* p);

    // The comparison receives pointers to two slots.
    void sort(int (*compare)(const void* a, const void* b));

    void setSize(int n);
    void ensureCapacity(int n);

private:
    KxVectorBuffer(const KxVectorBuffer&) = delete;
    KxVectorBuffer& operator=(const KxVectorBuffer& other);

    bool moveTo(const void* p, int target);

    void** data;
    int count;
    int slotCount;      // capacity
    int increment;  // growth step, at least 8
};
