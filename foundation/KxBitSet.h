#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxSerializable.h"

// 32 flags in one word; flag i is taken modulo 32 (bit 0 the least significant).
// Archived as the 32-bit word alone.
class WAVEMILL_EXPORT KxBitSet : public KxSerializable
{
public:
    KxBitSet(int bits = 0) : bits(bits) {}
    KxBitSet(const KxBitSet& other) = default;
    KxBitSet& operator=(const KxBitSet& other) = default;
    KxBitSet& operator=(int value)
    {
        bits = value;
        return *this;
    }

    // Replaces all 32 flags.
    void set(int value) { bits = value; }
    int getBits() const { return bits; }

    void set(int i, bool on);
    void toggle(int i);
    bool isSet(int i) const;
    bool operator[](int i) const { return isSet(i); }

    void writeObject(CArchive& archive) const override;
    void readObject(CArchive& archive) override;
    virtual bool equals(const KxBitSet& other) const { return bits == other.bits; }
    bool operator==(const KxBitSet& other) const { return equals(other); }
    bool operator!=(const KxBitSet& other) const { return !equals(other); }

private:
    static unsigned mask(int i) { return 1u << (unsigned(i) & 31u); }

    int bits;
};
