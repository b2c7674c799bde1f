/*
 * Turns an errno value into a thrown exception and later into readable text. ThrowErrno stores
 * both the coarse cause and the raw number; GetMessageText prefers the number and falls back on
 * the cause only when the number is not positive.
 */
#include "platform/core/CFileException.h"
#include <cerrno>
#include <cstring>
#include <type_traits>

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

int CFileException::ErrnoToCause(int errorNumber)
{
    // Several numbers share one cause, so the number cannot be recovered from it: ENOSPC and EFBIG
    // both give diskFull.
    switch (errorNumber) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    default: return genericException;
    }
}

void CFileException::ThrowErrno(int errorNumber, const char* fileName)
{
    throw new CFileException(ErrnoToCause(errorNumber), errorNumber, fileName);
}

CString CFileException::GetMessageText() const
{
    CString reason;
    if (m_lOsError > 0) {
        char buffer[256];
        // The GNU strerror_r may return a static string instead of filling buffer.
        auto result = strerror_r(int(m_lOsError), buffer, sizeof buffer);
        // The C library decides the return type: a char* is the message itself, an int is a status
        // with the text in buffer.
        if constexpr (std::is_same_v<decltype(result), char*>)
            reason = result;
        else
            reason = result == 0 ? buffer : "unknown error";
    } else if (m_cause == endOfFile) {
        reason = "unexpected end of file";
    } else if (m_cause == badSeek) {
        reason = "invalid seek";
    } else {
        reason = "file operation failed";
    }
    CString text;
    text.Format("File Error: %s '%s'", reason.GetString(), m_strFileName.GetString());
    return text;
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT size, UINT*)
{
    // The temporary CString lives until the call returns, so its text stays valid during the copy.
    return CopyMessage(GetMessageText(), buffer, size);
}
