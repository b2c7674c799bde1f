#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CException.h"
#include "platform/core/CString.h"

// A resource (dialog template, menu, bitmap, string) that could not be found or loaded.
class WAVEMILL_EXPORT CResourceException : public CException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    explicit CResourceException(const char* resourceName = nullptr);

    // "Resource Error: '<name>' not found", or "Resource Error" without a name.
    BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) override;

    CString m_strResourceName;
};
