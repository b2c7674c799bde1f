/*
 * Supplies the out-of-memory text from a literal, so no heap string is needed.
 */
#include "platform/core/CMemoryException.h"

IMPLEMENT_DYNAMIC(CMemoryException, CException)

CMemoryException::CMemoryException() = default;

BOOL CMemoryException::GetErrorMessage(char* buffer, UINT size, UINT*)
{
    return CopyMessage("Memory Error", buffer, size);
}
