/*
 * Wraps POSIX descriptor calls in an object whose open state is m_hFile alone. Open stores the
 * descriptor and path only after its checks have passed; the data, position and length operations
 * then test m_hFile first and throw EBADF when the file is closed. Later system failures go
 * through throwErrno, which attaches the stored path, while the static Remove and Rename pass
 * their own argument instead. Reads, writes and seeks share the offset that the kernel keeps for
 * the descriptor.
 */
#include "platform/core/CFile.h"
#include "platform/core/CFileException.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {
// Tells a missing directory (a bad path) from a missing file.
bool parentExists(const char* fileName)
{
    CString path(fileName);
    int slash = path.ReverseFind('/');
    if (slash < 0)
        return true;
    // For "/a.wmd" the slash is at 0 and the part before it is empty, so the root is named
    // explicitly.
    CString parent = slash == 0 ? CString("/") : path.Left(slash);
    struct stat info;
    return ::stat(parent, &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

CFile::CFile(const char* fileName, UINT openFlags)
{
    // The local object only collects details; the thrown one must be a separate heap object
    // because the catcher releases it with Delete().
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    // The previous file is closed before the new name is checked, so a failed Open leaves the
    // object closed.
    Abort();
    if (!fileName || !*fileName) {
        if (error) {
            error->m_cause = CFileException::badPath;
            error->m_lOsError = ENOENT;
            error->m_strFileName = "";
        }
        return FALSE;
    }
    int flags = O_CLOEXEC;
    // The low two bits hold one access mode, not independent flags. For example 0x1002 gives
    // O_RDWR here, then O_CREAT and O_TRUNC below.
    switch (openFlags & 0x3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    int descriptor;
    do
        descriptor = ::open(fileName, flags, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // Saved at once, because the stat call in parentExists may overwrite errno.
        int errorNumber = errno;
        if (error) {
            error->m_cause = CFileException::ErrnoToCause(errorNumber);
            if (errorNumber == ENOENT && !parentExists(fileName))
                error->m_cause = CFileException::badPath;
            error->m_lOsError = errorNumber;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    // A directory opens read-only on POSIX; it is not a file to read.
    struct stat info;
    if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        if (error) {
            error->m_cause = CFileException::accessDenied;
            error->m_lOsError = EISDIR;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_hFile = descriptor;
    m_strFileName = fileName;
    return TRUE;
}

void CFile::throwErrno(int errorNumber) const
{
    CFileException::ThrowErrno(errorNumber, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_hFile == hFileNull)
        throwErrno(EBADF);
    auto* bytes = static_cast<char*>(buffer);
    UINT done = 0;
    // One read may deliver less than asked, so the loop goes on: 100 bytes may arrive as 60 and
    // then 40. Only a result of 0, the end of the file, stops it early.
    while (done < count) {
        ssize_t got = ::read(m_hFile, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (got == 0)
            break;
        done += UINT(got);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_hFile == hFileNull)
        throwErrno(EBADF);
    const auto* bytes = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        // A short write is continued from the first unwritten byte.
        ssize_t put = ::write(m_hFile, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        done += UINT(put);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_hFile == hFileNull)
        throwErrno(EBADF);
    // The value indexes the whence table below, so anything above end (2) must be refused before
    // the lookup.
    if (from > end)
        throw new CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t position = ::lseek(m_hFile, off_t(offset), whence[from]);
    if (position < 0)
        throwErrno(errno);
    return ULONGLONG(position);
}

ULONGLONG CFile::GetLength() const
{
    if (m_hFile == hFileNull)
        throwErrno(EBADF);
    struct stat info;
    if (::fstat(m_hFile, &info) != 0)
        throwErrno(errno);
    return ULONGLONG(info.st_size);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_hFile == hFileNull)
        throwErrno(EBADF);
    // Moving by 0 from the current place reports the offset without changing it.
    off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        throwErrno(errno);
    return ULONGLONG(position);
}

void CFile::SetLength(ULONGLONG newLength)
{
    if (m_hFile == hFileNull)
        throwErrno(EBADF);
    if (::ftruncate(m_hFile, off_t(newLength)) != 0)
        throwErrno(errno);
}

void CFile::Flush()
{
    // Writes go straight to the descriptor; there is nothing buffered here.
    if (m_hFile == hFileNull)
        throwErrno(EBADF);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    int result = ::close(m_hFile);
    // Cleared before the error check, so that a throw still leaves the object closed and the
    // destructor cannot close the same number again, which may by then belong to another file.
    m_hFile = hFileNull;
    if (result != 0 && errno != EINTR)
        throwErrno(errno);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
}

CString CFile::GetFileName() const
{
    int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Remove(const char* fileName)
{
    // With a null name unlink is never called and errno would be stale, so ENOENT is used instead.
    if (!fileName || ::unlink(fileName) != 0)
        CFileException::ThrowErrno(fileName ? errno : ENOENT, fileName);
}

void CFile::Rename(const char* oldName, const char* newName)
{
    if (!oldName || !newName || std::rename(oldName, newName) != 0)
        CFileException::ThrowErrno((oldName && newName) ? errno : ENOENT, oldName);
}
