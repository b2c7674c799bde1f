#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CException.h"
#include "platform/core/CString.h"

// A failed file operation, with the file's name and the system's error number.
class WAVEMILL_EXPORT CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG osError = -1,
                            const char* fileName = nullptr);

    // "File Error: <what went wrong> '<file name>'", the reason from the error number.
    BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) override;
    CString GetMessageText() const;

    // The cause that an errno value stands for.
    static int ErrnoToCause(int errorNumber);
    // Throws a new CFileException for errno value errorNumber.
    [[noreturn]] static void ThrowErrno(int errorNumber, const char* fileName = nullptr);

    int m_cause;
    LONG m_lOsError; // errno value, -1 when none
    CString m_strFileName;
};
