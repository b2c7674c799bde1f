/*
 * Changes and tests single flags through a mask built from the index, and archives the whole word
 * at once.
 */
#include "foundation/KxBitSet.h"

#include "platform/core/CArchive.h"

#include <cstdint>

void KxBitSet::set(int i, bool on)
{
    // Unsigned arithmetic lets flag 31, the sign bit, behave like the others.
    const unsigned word = unsigned(bits);
    bits = int(on ? word | mask(i) : word & ~mask(i));
}

void KxBitSet::toggle(int i)
{
    bits = int(unsigned(bits) ^ mask(i));
}

bool KxBitSet::isSet(int i) const
{
    return (unsigned(bits) & mask(i)) != 0;
}

void KxBitSet::writeObject(CArchive& archive) const
{
    archive << std::int32_t(bits);
}

void KxBitSet::readObject(CArchive& archive)
{
    std::int32_t word = 0;
    archive >> word;
    bits = word;
}
