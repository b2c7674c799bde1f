/*
 * Keeps equal-sized elements as raw bytes in one block that grows through realloc and is released
 * with free. Two numbers describe it: count, the elements in use, and slotCount, the slots
 * allocated, with count never above slotCount and data null exactly when slotCount is 0.
 * Appending, copying and resizing all get their memory from setSize, which zeroes new slots, and
 * then adjust count themselves. No constructors or destructors run for elements, so they must be
 * plain values.
 */
#include "foundation/KxArrayBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Thrown as a const char*, so a handler for std::exception does not catch it.
const char* const memoryError = "Memory Error";
// Blocks above 4 GiB are refused before asking the allocator, so an absurd size
// (from a corrupt count, say) fails the same way everywhere.
constexpr std::uint64_t largestBlockBytes = std::uint64_t(1) << 32;

} // namespace

// An element size below 1 becomes 1. An initial capacity gives zeroed slots but leaves count at 0;
// an increment of 0 selects growth by doubling.
KxArrayBuffer::KxArrayBuffer(int elementSize, int initialCapacity, int increment)
    : data(nullptr), elementSize(std::max(elementSize, 1)), count(0), slotCount(0),
      increment(std::max(increment, 0))
{
    if (initialCapacity > 0)
        setSize(initialCapacity);
}

// The new block is sized to the other's count, so its spare capacity is not carried over.
KxArrayBuffer::KxArrayBuffer(const KxArrayBuffer& other)
    : data(nullptr), elementSize(other.elementSize), count(0), slotCount(0), increment(other.increment)
{
    copy(other);
}

KxArrayBuffer& KxArrayBuffer::operator=(const KxArrayBuffer& other)
{
    if (&other != this) {
        // The old block goes before elementSize changes, since its slots were laid out with the
        // old size. The sizes must match by the time copy runs, or it would do nothing.
        removeAll();
        elementSize = other.elementSize;
        increment = other.increment;
        copy(other);
    }
    return *this;
}

KxArrayBuffer::KxArrayBuffer(KxArrayBuffer&& other) noexcept
    : data(other.data), elementSize(other.elementSize), count(other.count), slotCount(other.slotCount),
      increment(other.increment)
{
    // The source is left empty but keeps its element size and increment, so it can be filled
    // again.
    other.data = nullptr;
    other.count = 0;
    other.slotCount = 0;
}

KxArrayBuffer& KxArrayBuffer::operator=(KxArrayBuffer&& other) noexcept
{
    if (&other != this) {
        std::free(data);
        data = other.data;
        elementSize = other.elementSize;
        count = other.count;
        slotCount = other.slotCount;
        increment = other.increment;
        other.data = nullptr;
        other.count = 0;
        other.slotCount = 0;
    }
    return *this;
}

KxArrayBuffer::~KxArrayBuffer()
{
    std::free(data);
}

// Returns the new count, not the index: the first element added yields 1. A null element appends a
// zeroed slot.
int KxArrayBuffer::addElement(const void* element)
{
    if (count == INT_MAX)
        throw memoryError;
    const std::size_t bytes = std::size_t(elementSize);
    const auto* source = static_cast<const unsigned char*>(element);
    // An element of this very buffer would move with the reallocation.
    std::vector<unsigned char> saved;
    if (holds(source)) {
        saved.assign(source, source + bytes);
        source = saved.data();
    }
    ensureCapacity(count + 1);
    unsigned char* slot = data + std::size_t(count) * bytes;
    if (source != nullptr)
        std::memcpy(slot, source, bytes);
    else
        std::memset(slot, 0, bytes);
    return ++count;
}

void* KxArrayBuffer::elementAt(int i) const
{
    // The bound is the capacity, not the count: with count 2 and slotCount 4, index 3 still gives
    // a slot and index 4 gives null.
    if (i < 0 || i >= slotCount)
        return nullptr;
    return data + std::size_t(i) * std::size_t(elementSize);
}

void KxArrayBuffer::removeAll()
{
    std::free(data);
    data = nullptr;
    count = 0;
    slotCount = 0;
}

bool KxArrayBuffer::holds(const void* p) const
{
    // std::less orders pointers into unrelated blocks too.
    const std::less<const unsigned char*> before;
    const auto* byte = static_cast<const unsigned char*>(p);
    return data != nullptr && !before(byte, data) &&
           before(byte, data + std::size_t(slotCount) * std::size_t(elementSize));
}

// Null elements leave the contents alone, while a valid pointer with n of 0 or less empties the
// array. Otherwise the capacity becomes exactly n.
void KxArrayBuffer::copy(const void* elements, int n)
{
    if (elements == nullptr)
        return;
    n = std::max(n, 0);
    const std::size_t bytes = std::size_t(n) * std::size_t(elementSize);
    const auto* source = static_cast<const unsigned char*>(elements);
    // Elements of this very buffer are released by removeAll: keep them first.
    std::vector<unsigned char> saved;
    if (holds(source)) {
        saved.assign(source, source + bytes);
        source = saved.data();
    }
    removeAll();
    if (n == 0)
        return;
    setSize(n);
    std::memcpy(data, source, bytes);
    count = n;
}

void KxArrayBuffer::copy(const KxArrayBuffer& other)
{
    if (&other == this || other.elementSize != elementSize)
        return;
    // An empty array may have null data, which the other overload ignores, so the old contents are
    // cleared here.
    if (other.count == 0)
        removeAll();
    else
        copy(other.data, other.count);
}

// Changes the capacity; count moves only when it must be cut to fit. With 8-byte elements, going
// from 4 to 6 slots reallocates to 48 bytes and zeroes bytes 32 to 47.
void KxArrayBuffer::setSize(int n)
{
    if (n < 0)
        return;
    if (n == 0) {
        removeAll();
        return;
    }
    const std::uint64_t bytes = std::uint64_t(n) * std::uint64_t(elementSize);
    if (bytes > largestBlockBytes)
        throw memoryError;
    // Held in a separate pointer because a failed realloc leaves the old block valid; the array is
    // then unchanged when the error is thrown.
    auto* grown = static_cast<unsigned char*>(std::realloc(data, std::size_t(bytes)));
    if (grown == nullptr)
        throw memoryError;
    data = grown;
    if (n > slotCount)
        std::memset(data + std::size_t(slotCount) * std::size_t(elementSize), 0,
                    std::size_t(n - slotCount) * std::size_t(elementSize));
    slotCount = n;
    if (count > n)
        count = n;
}

// Sets count and never gives capacity back. With count 2 and 4 slots, resize(6) has setSize zero
// slots 4 and 5, then clears slots 2 and 3, which may hold values from before an earlier shrink.
void KxArrayBuffer::resize(int n)
{
    n = std::max(n, 0);
    // Slots from the old capacity on are zeroed by setSize; clear only the
    // used-before part between the count and the old capacity.
    const int zeroedFrom = std::min(slotCount, n);
    if (n > slotCount)
        setSize(n);
    if (zeroedFrom > count)
        std::memset(data + std::size_t(count) * std::size_t(elementSize), 0,
                    std::size_t(zeroedFrom - count) * std::size_t(elementSize));
    count = n;
}

void KxArrayBuffer::ensureCapacity(int n)
{
    if (slotCount >= n)
        return;
    std::int64_t grown;
    if (increment > 0) {
        // Rounds up to whole increments: 10 slots, increment 4 and n 15 make 2 steps, so 18 slots.
        const std::int64_t steps = (std::int64_t(n) - slotCount + increment - 1) / increment;
        grown = slotCount + steps * increment;
    } else {
        grown = std::int64_t(slotCount) * 2;
    }
    // Catches doubling that falls short, as from 0 slots, and growth past the int range; both then
    // take exactly n.
    if (grown < n || grown > INT_MAX)
        grown = n;
    setSize(int(grown));
}
