#pragma once
// Base of the platform's exceptions. Exceptions are created on the heap, thrown
// by pointer and released by the catcher with Delete().
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"

class WAVEMILL_EXPORT CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL autoDelete = TRUE);
    ~CException() override = default;

    // Deletes a heap exception; an exception made with autoDelete FALSE is left alone.
    void Delete();

    // Writes the message into buffer (at most size - 1 characters, always
    // terminated, nothing when size is 0). TRUE when there is a message.
    virtual BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr);
    // Tells the user. This version prints the message to stderr and returns 1 (IDOK).
    virtual int ReportError(UINT type = 0, UINT messageId = 0);

    BOOL m_bAutoDelete;

protected:
    // Copies text into a caller's buffer under the GetErrorMessage rules.
    static BOOL CopyMessage(const char* text, char* buffer, UINT size);
};
