/*
 * Turns a -1 result into a thrown exception pointer, so handlers must catch KxException*.
 */
#include "foundation/KxRuntimeAssert.h"

#include "foundation/KxException.h"

const KxRuntimeAssert KxRuntimeAssert::value;

const KxRuntimeAssert& KxRuntimeAssert::operator=(int result) const
{
    if (result == -1)
        throw new KxException("System Error", "Non-zero return value", nullptr);
    return *this;
}
