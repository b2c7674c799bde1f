#pragma once
#include "foundation/KxArrayBuffer.h"
#include "platform/core/CArchive.h"

#include <algorithm>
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

    // Arrays of numbers in an archive: the count (CArchive::WriteCount) and the
    // values in one block of little-endian values. Reading replaces the
    // contents; a count larger than the bytes left ends the load (badCount).
    void writeValues(CArchive& ar) const
    {
        ar.WriteCount(DWORD(size()));
        ar.WriteArray(getData(), size_t(size()));
    }
    void readValues(CArchive& ar)
    {
        const ULONGLONG start = ar.GetPosition();
        const DWORD count = ar.ReadCount();
        ar.CheckBytesLeft(ULONGLONG(count) * sizeof(T), "array of bytes", start);
        if (count > DWORD(0x7FFFFFFF / sizeof(T)))
            throw new CArchiveException(CArchiveException::badCount, "array too long", start);
        removeAll();
        // With the stream's length unknown, grow piece by piece, so a false
        // count fails at the end of the stream instead of allocating up front.
        const int piece = ar.GetBytesRemaining() >= 0 ? int(count) : int((1u << 20) / sizeof(T));
        while (size() < int(count)) {
            const int old = size();
            const int more = std::min(int(count) - old, piece);
            resize(old + more);
            ar.ReadArray(getData() + old, size_t(more));
        }
    }

private:
    mutable T spare;
};
