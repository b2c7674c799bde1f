/*
 * Registers the exception class without a creation function and builds its message from the
 * resource name, if there is one.
 */
#include "platform/core/CResourceException.h"

IMPLEMENT_DYNAMIC(CResourceException, CException)

CResourceException::CResourceException(const char* resourceName) : m_strResourceName(resourceName) {}

BOOL CResourceException::GetErrorMessage(char* buffer, UINT size, UINT*)
{
    CString text("Resource Error");
    if (!m_strResourceName.IsEmpty())
        text.AppendFormat(": '%s' not found", m_strResourceName.GetString());
    return CopyMessage(text, buffer, size);
}
