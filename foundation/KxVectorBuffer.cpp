/*
 * Manages one heap array of pointers that is moved and copied as raw bytes. Additions ask
 * ensureCapacity how far to grow, and setSize is the only place that reallocates; removals also
 * end there, so they give memory back at once. A reallocation may move the array, so a pointer
 * from getData or a reference from getElement holds only until the capacity next changes.
 */
#include "foundation/KxVectorBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

void* KxVectorBuffer::pNull = nullptr;

namespace {
constexpr int minimumIncrement = 8;
}

KxVectorBuffer::KxVectorBuffer(int initialCapacity, int increment)
    : data(nullptr), count(0), slotCount(0), increment(std::max(increment, minimumIncrement))
{
    setSize(std::max(initialCapacity, 0));
}

KxVectorBuffer::KxVectorBuffer(KxVectorBuffer&& other) noexcept
    : data(other.data), count(other.count), slotCount(other.slotCount), increment(other.increment)
{
    other.data = nullptr;
    other.count = 0;
    other.slotCount = 0;
}

// Without the self check, moving a buffer onto itself would free the array and leave the buffer
// empty.
KxVectorBuffer& KxVectorBuffer::operator=(KxVectorBuffer&& other) noexcept
{
    if (&other != this) {
        std::free(data);
        data = other.data;
        count = other.count;
        slotCount = other.slotCount;
        increment = other.increment;
        other.data = nullptr;
        other.count = 0;
        other.slotCount = 0;
    }
    return *this;
}

KxVectorBuffer& KxVectorBuffer::operator=(const KxVectorBuffer& other)
{
    copy(other);
    return *this;
}

KxVectorBuffer::~KxVectorBuffer()
{
    std::free(data);
}

// The bound is the capacity, not the count: a caller may write to a spare slot, but that does not
// raise count and searches do not see it.
void*& KxVectorBuffer::getElement(int i) const
{
    if (i >= 0 && i < slotCount)
        return data[i];
    // Whatever a caller stored through an earlier out-of-range reference is
    // forgotten, so every read outside the buffer sees null.
    pNull = nullptr;
    return pNull;
}

int KxVectorBuffer::indexOf(const void* p, int from) const
{
    for (int i = std::max(from, 0); i < count; ++i)
        if (data[i] == p)
            return i;
    return -1;
}

int KxVectorBuffer::addElement(void* p)
{
    if (count == INT_MAX)
        throw std::bad_alloc();
    ensureCapacity(count + 1);
    data[count++] = p;
    return count;
}

bool KxVectorBuffer::mergeElement(void* p)
{
    if (contains(p))
        return false;
    addElement(p);
    return true;
}

void KxVectorBuffer::insertElementAt(void* p, int i)
{
    if (i < 0 || i > count)
        i = count;
    if (count == INT_MAX)
        throw std::bad_alloc();
    ensureCapacity(count + 1);
    std::memmove(data + i + 1, data + i, std::size_t(count - i) * sizeof(void*));
    data[i] = p;
    ++count;
}

// Removing one of 3 elements held in 8 slots leaves a capacity of 2. An index outside the count is
// ignored, which is how removeElement copes with an absent p.
void KxVectorBuffer::removeElementAt(int i)
{
    if (i < 0 || i >= count)
        return;
    std::memmove(data + i, data + i + 1, std::size_t(count - i - 1) * sizeof(void*));
    --count;
    data[count] = nullptr;
    setSize(count);
}

void KxVectorBuffer::removeElement(const void* p)
{
    removeElementAt(indexOf(p, 0));
}

void KxVectorBuffer::removeAll()
{
    std::free(data);
    data = nullptr;
    count = 0;
    slotCount = 0;
}

void KxVectorBuffer::append(const KxVectorBuffer& other)
{
    const int added = other.count;
    if (added == 0)
        return;
    if (added > INT_MAX - count)
        throw std::bad_alloc();
    ensureCapacity(count + added);
    // other may be this buffer: its data pointer is read after the reallocation.
    std::memcpy(data + count, other.data, std::size_t(added) * sizeof(void*));
    count += added;
}

void KxVectorBuffer::copy(const KxVectorBuffer& other)
{
    if (&other == this)
        return;
    removeAll();
    append(other);
}

// Moving D to target 1 in A, B, C, D shifts B and C up and gives A, D, B, C; moving A to target 2
// gives B, C, A, D.
bool KxVectorBuffer::moveTo(const void* p, int target)
{
    const int i = indexOf(p, 0);
    if (i < 0 || target < 0 || target >= count || target == i)
        return false;
    void* element = data[i];
    if (target < i)
        std::memmove(data + target + 1, data + target, std::size_t(i - target) * sizeof(void*));
    else
        std::memmove(data + i, data + i + 1, std::size_t(target - i) * sizeof(void*));
    data[target] = element;
    return true;
}

bool KxVectorBuffer::raise(const void* p)
{
    return moveTo(p, indexOf(p, 0) - 1);
}

bool KxVectorBuffer::lower(const void* p)
{
    const int i = indexOf(p, 0);
    return i >= 0 && moveTo(p, i + 1);
}

bool KxVectorBuffer::toHead(const void* p)
{
    return moveTo(p, 0);
}

bool KxVectorBuffer::toTail(const void* p)
{
    return moveTo(p, count - 1);
}

void KxVectorBuffer::sort(int (*compare)(const void* a, const void* b))
{
    if (count > 1 && compare != nullptr)
        std::qsort(data, std::size_t(count), sizeof(void*), compare);
}

// Shrinking below count cuts the list. The result of realloc goes to a local first, so a failure
// throws with the old array still in place.
void KxVectorBuffer::setSize(int n)
{
    if (n < 0)
        return;
    if (n == 0) {
        removeAll();
        return;
    }
    auto* grown = static_cast<void**>(std::realloc(data, std::size_t(n) * sizeof(void*)));
    if (grown == nullptr)
        throw std::bad_alloc();
    data = grown;
    if (count > n)
        count = n;
    // realloc leaves added slots undefined, so they are set to null here.
    if (n > slotCount)
        std::fill(data + std::max(slotCount, count), data + n, nullptr);
    slotCount = n;
}

// With 16 slots and an increment of 8, a need of 17 grows to 24 and a need of 40 to exactly 40.
// The 64-bit sum cannot overflow.
void KxVectorBuffer::ensureCapacity(int n)
{
    if (slotCount >= n)
        return;
    std::int64_t grown = increment > 0 ? std::int64_t(slotCount) + increment : std::int64_t(slotCount) * 2;
    if (grown < n)
        grown = n;
    if (grown > INT_MAX)
        grown = n;
    setSize(int(grown));
}
