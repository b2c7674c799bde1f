/*
 * Implements CFile over a byte vector and a separate position, so that code written against CFile
 * can work in memory. The position may lie past the end: Read then returns 0, while Write first
 * extends the vector through grow. Failed allocation there surfaces as a CFileException with cause
 * diskFull.
 */
#include "platform/core/CMemFile.h"
#include "platform/core/CFileException.h"
#include <cerrno>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(const BYTE* data, UINT size)
{
    if (data && size > 0)
        m_bytes.assign(data, data + size);
}

CMemFile::CMemFile(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

BOOL CMemFile::Open(const char*, UINT, CFileException* error)
{
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_lOsError = -1;
    }
    return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // This test also protects the subtraction below, which would wrap if the position were past
    // the end.
    if (m_nPosition >= m_bytes.size() || count == 0)
        return 0;
    // With 10 bytes, position 8 and count 5, available is 2 and only 2 bytes are copied.
    size_t available = m_bytes.size() - size_t(m_nPosition);
    size_t taken = count < available ? count : available;
    std::memcpy(buffer, m_bytes.data() + m_nPosition, taken);
    m_nPosition += taken;
    return UINT(taken);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    ULONGLONG endPosition = m_nPosition + count;
    if (endPosition > m_bytes.max_size())
        throw new CFileException(CFileException::diskFull, ENOSPC);
    const auto* bytes = static_cast<const BYTE*>(buffer);
    try {
        if (m_nPosition == m_bytes.size()) {
            // Appending: no zero fill before the copy.
            m_bytes.insert(m_bytes.end(), bytes, bytes + count);
            m_nPosition = endPosition;
            return;
        }
    } catch (const std::bad_alloc&) {
        throw new CFileException(CFileException::diskFull, ENOMEM);
    }
    // With 4 bytes, position 6 and count 2, the vector grows to 8 and bytes 4 and 5 stay zero. A
    // write inside the existing length does not change it.
    if (endPosition > m_bytes.size())
        grow(endPosition);
    std::memcpy(m_bytes.data() + m_nPosition, bytes, count);
    m_nPosition = endPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    switch (from) {
    case begin: base = 0; break;
    case current: base = LONGLONG(m_nPosition); break;
    case end: base = LONGLONG(m_bytes.size()); break;
    default: throw new CFileException(CFileException::badSeek, EINVAL);
    }
    LONGLONG position;
    // The position is assigned only after both checks, so a failed Seek leaves it where it was.
    if (__builtin_add_overflow(base, offset, &position) || position < 0)
        throw new CFileException(CFileException::badSeek, EINVAL);
    m_nPosition = ULONGLONG(position);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > m_bytes.max_size())
        throw new CFileException(CFileException::diskFull, ENOSPC);
    // Despite its name, grow also shrinks, since it is a plain resize.
    grow(newLength);
    if (m_nPosition > newLength)
        m_nPosition = newLength;
}

void CMemFile::grow(ULONGLONG newLength)
{
    try {
        m_bytes.resize(size_t(newLength));
    } catch (const std::bad_alloc&) {
        throw new CFileException(CFileException::diskFull, ENOMEM);
    }
}

std::vector<BYTE> CMemFile::Detach()
{
    std::vector<BYTE> bytes = std::move(m_bytes);
    // A moved-from vector has unspecified contents; clearing it makes the file reliably empty.
    m_bytes.clear();
    m_nPosition = 0;
    return bytes;
}
