/*
 * Implements deletion and message reporting for the base exception: ReportError prints whatever
 * the virtual GetErrorMessage supplies, or a fixed text when that returns FALSE, and CopyMessage
 * gives overrides shared truncation and termination.
 */
#include "platform/core/CException.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException(BOOL autoDelete) : m_bAutoDelete(autoDelete) {}

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(char* buffer, UINT size, UINT*)
{
    CopyMessage("", buffer, size);
    return FALSE;
}

int CException::ReportError(UINT, UINT)
{
    char message[512];
    if (!GetErrorMessage(message, sizeof message))
        std::snprintf(message, sizeof message, "%s", "An unknown error occurred.");
    std::fprintf(stderr, "%s\n", message);
    return 1;
}

BOOL CException::CopyMessage(const char* text, char* buffer, UINT size)
{
    if (!text)
        text = "";
    if (buffer && size > 0) {
        // One byte is kept for the terminator, so "Memory Error" with size 4 becomes "Mem".
        size_t length = std::min<size_t>(std::strlen(text), size - 1);
        std::memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    return *text != '\0';
}
