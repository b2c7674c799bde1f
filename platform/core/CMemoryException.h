/*
 * Replaces CException's empty message with a fixed text; objects keep the base's default of
 * autoDelete TRUE.
 */
#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CException.h"

// Memory ran out.
class WAVEMILL_EXPORT CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();

    // "Memory Error".
    BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) override;
};
