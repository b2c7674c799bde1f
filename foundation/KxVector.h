/*
 * Lets callers store and fetch T* without casts while the untyped base does the work. Methods
 * forward to their KxVectorBuffer namesakes, and element access and iteration view the base's
 * slots as T* in place.
 */
#pragma once
#include "foundation/KxVectorBuffer.h"

// A typed front over KxVectorBuffer holding T* elements. It adds no state and
// owns nothing: destroying a vector frees only its slot array.
template <class T>
class KxVector : public KxVectorBuffer
{
public:
    explicit KxVector(int initialCapacity = 0, int increment = 8)
        : KxVectorBuffer(initialCapacity, increment)
    {
    }
    // Declaring the moves removes the implicit copy operations, so duplicating a vector takes an
    // explicit copy() or append().
    KxVector(KxVector&&) noexcept = default;
    KxVector& operator=(KxVector&&) noexcept = default;

    // Returns the slot itself, so assigning through it replaces the stored pointer, even on a
    // const vector.
    T*& getElement(int i) const { return reinterpret_cast<T*&>(KxVectorBuffer::getElement(i)); }
    T*& operator[](int i) const { return getElement(i); }
    T* elementAt(int i) const { return getElement(i); }

    int indexOf(const T* p, int from = 0) const { return KxVectorBuffer::indexOf(p, from); }
    bool contains(const T* p) const { return KxVectorBuffer::contains(p); }
    int addElement(T* p) { return KxVectorBuffer::addElement(p); }
    bool mergeElement(T* p) { return KxVectorBuffer::mergeElement(p); }
    void insertElementAt(T* p, int i) { KxVectorBuffer::insertElementAt(p, i); }
    void removeElement(const T* p) { KxVectorBuffer::removeElement(p); }
    bool raise(const T* p) { return KxVectorBuffer::raise(p); }
    bool lower(const T* p) { return KxVectorBuffer::lower(p); }
    bool toHead(const T* p) { return KxVectorBuffer::toHead(p); }
    bool toTail(const T* p) { return KxVectorBuffer::toTail(p); }
    void append(const KxVector& other) { KxVectorBuffer::append(other); }
    void copy(const KxVector& other) { KxVectorBuffer::copy(other); }

    // begin and end allow range-based for; the end is taken from size() when the loop starts, so
    // the vector should not change during it.
    T** begin() const { return reinterpret_cast<T**>(getData()); }
    T** end() const { return begin() + size(); }
};
