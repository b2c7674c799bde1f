#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CFile.h"
#include <vector>

// A file held in a growable byte vector. Seeking past the end is allowed; a
// write there fills the gap with zeros.
class WAVEMILL_EXPORT CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    CMemFile() = default;
    CMemFile(const BYTE* data, UINT size);
    explicit CMemFile(std::vector<BYTE> bytes);

    // A memory file has nothing to open; returns FALSE.
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    // Keeps the bytes, so they can be read after an archive is closed.
    void Close() override {}
    void Abort() override {}

    const std::vector<BYTE>& GetBytes() const { return m_bytes; }
    // Hands over the bytes; the file is empty afterwards.
    std::vector<BYTE> Detach();

private:
    void grow(ULONGLONG newLength); // resize; CFileException* when memory runs out
    std::vector<BYTE> m_bytes;
    ULONGLONG m_nPosition = 0;
};
