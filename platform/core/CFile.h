#pragma once
// Binary file on a POSIX descriptor. Failures throw CFileException*, except
// Open, which reports through its optional exception argument and its result.
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CFileException;

class WAVEMILL_EXPORT CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000, // with modeCreate: keep an existing file's contents
        typeText = 0x4000,       // no translation on this platform
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2,
    };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens or throws CFileException*.
    CFile(const char* fileName, UINT openFlags);
    ~CFile() override; // closes without throwing
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, filling *error when given.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    // Bytes read; fewer than asked only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // New position from the start.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    virtual void Close();
    // Closes, ignoring errors.
    virtual void Abort();

    // The name part of the path ("b.wmd" of "/a/b.wmd").
    CString GetFileName() const;
    // The path as given to Open.
    CString GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_hFile != hFileNull; }

    static void Remove(const char* fileName);
    static void Rename(const char* oldName, const char* newName);

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void throwErrno(int errorNumber) const;
    CString m_strFileName;
};
