#pragma once
#include "platform/core/WavemillExport.h"

// A growable array of fixed-size elements, copied in and out as bytes. An
// increment of 0 makes the capacity double. Running out of memory throws the
// plain text "Memory Error" (a const char*).
class WAVEMILL_EXPORT KxArrayBuffer
{
public:
    KxArrayBuffer(int elementSize, int initialCapacity = 0, int increment = 0);
    // Independent copies: element size, increment and contents.
    KxArrayBuffer(const KxArrayBuffer& other);
    KxArrayBuffer& operator=(const KxArrayBuffer& other);
    KxArrayBuffer(KxArrayBuffer&& other) noexcept;
    KxArrayBuffer& operator=(KxArrayBuffer&& other) noexcept;
    ~KxArrayBuffer();

    int size() const { return count; }
    int capacity() const { return slotCount; }
    bool isEmpty() const { return count == 0; }
    void* getData() const { return data; }
    int getElementSize() const { return elementSize; }
    int getIncrement() const { return increment; }

    // Copies one element from the pointer into slot count; returns the new count.
    int addElement(const void* element);
    // Slot i when 0 <= i < capacity, else null.
    void* elementAt(int i) const;
    void removeAll();
    // Replaces the contents with n elements read from the pointer (nothing when
    // it is null).
    void copy(const void* elements, int n);
    // As above from other, only when both have the same element size.
    void copy(const KxArrayBuffer& other);

    // Storage of exactly n elements; count is cut to n when larger. New slots
    // are zero.
    void setSize(int n);
    void ensureCapacity(int n);
    // Makes the count exactly n (a negative n counts as 0), growing the storage
    // to exactly n when it is smaller; elements from the old count on are zero.
    // For filling the array in one block (an archive read).
    void resize(int n);

private:
    bool holds(const void* p) const;

    unsigned char* data;
    int elementSize;  // bytes
    int count;
    int slotCount;        // capacity, in elements
    int increment;    // elements; 0 doubles
};
