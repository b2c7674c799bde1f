#pragma once
#include "foundation/KxArrayBuffer.h"

#include <type_traits>

// A typed front over KxArrayBuffer for plain values (copied as bytes). Indexing
// at or beyond the capacity yields a spare value, reset to T() on every such
// access, so that reading past the end never fails.
template <class T>
class KxArray : public KxArrayBuffer
{
    static_assert(std::is_trivially_copyable_v<T>, "KxArray copies its elements as bytes");

public:
    explicit KxArray(int initialCapacity = 0, int increment = 0)
        : KxArrayBuffer(int(sizeof(T)), initialCapacity, increment), spare()
    {
    }

    T& operator[](int i) const
    {
        if (void* slot = KxArrayBuffer::elementAt(i))
            return *static_cast<T*>(slot);
        spare = T();
        return spare;
    }
    T* elementAt(int i) const { return static_cast<T*>(KxArrayBuffer::elementAt(i)); }
    T* getData() const { return static_cast<T*>(KxArrayBuffer::getData()); }

    int addElement(const T& element) { return KxArrayBuffer::addElement(&element); }
    void copy(const T* elements, int n) { KxArrayBuffer::copy(elements, n); }
    void copy(const KxArray& other) { KxArrayBuffer::copy(other); }

    T* begin() const { return getData(); }
    T* end() const { return getData() + size(); }

private:
    mutable T spare;
};
