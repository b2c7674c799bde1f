#pragma once
#include "platform/core/WavemillExport.h"

// Checks the result of a system call: assigning -1 to KxRuntimeAssert::value
// throws a heap KxException titled "System Error"; any other value passes.
class WAVEMILL_EXPORT KxRuntimeAssert
{
public:
    static const KxRuntimeAssert value;

    const KxRuntimeAssert& operator=(int result) const;
};
