#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"

// An int value with rounding to multiples (used for tick and grid steps).
class WAVEMILL_EXPORT KxInteger
{
public:
    static constexpr int MINIMUM = -2147483647 - 1;
    static constexpr int MAXIMUM = 2147483647;
    static const char* const szClass;

    KxInteger(int value = 0) : value(value) {}
    // 0 for a null or empty text, else the decimal conversion.
    KxInteger(const char* text);
    KxInteger& operator=(int newValue)
    {
        value = newValue;
        return *this;
    }
    operator int() const { return value; }

    KxString toString() const;
    // Decimal conversion (blanks, sign, digits); no digits give 0 and values
    // outside the int range are clamped to MINIMUM and MAXIMUM.
    static int parseInt(const char* text);
    static KxInteger valueOf(const char* text);

    // The smallest / largest multiple of step at or above / below a; a step
    // <= 0 counts as 1.
    static int ceil(int a, int step);
    static int floor(int a, int step);
    // The nearest multiple of step, ties toward zero; a step <= 0 counts as 1.
    static int nearest(int a, int step);

private:
    int value;
};
