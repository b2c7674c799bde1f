#pragma once
// Binary object stream over a CFile, little-endian throughout.
//
// Object framing: a null reference is the tag 0x0000; an object already in
// this archive is its index (16-bit below 0x7FFF, else 0x7FFF and a 32-bit
// index); a new object is its class reference followed by what its Serialize
// writes. A class appears first as 0xFFFF, 16-bit schema, 16-bit name length
// and the name, later as 0x8000 | index (or 0x7FFF and 0x80000000 | index).
// Classes and objects share one index sequence starting at 1.
//
// Loading treats the stream as outside input: every malformed item ends the
// load with a CArchiveException* naming the problem and its byte offset.
#include "platform/core/WavemillExport.h"
#include "platform/core/CArchiveException.h"
#include "platform/core/CFile.h"
#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/CTime.h"
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

class WAVEMILL_EXPORT CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2, // the destructor does not flush a storing archive
    };
    // Objects nested deeper than this end a load with CArchiveException::tooDeep.
    static constexpr int nMaxObjectDepth = 256;

    // file must outlive the archive. The archive reads and writes from the
    // file's current position.
    CArchive(CFile* file, UINT mode, int bufferSize = 65536);
    ~CArchive(); // flushes a storing archive unless bNoFlushOnDelete; never throws
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return !m_bLoading; }
    BOOL IsLoading() const { return m_bLoading; }
    CFile* GetFile() const { return m_pFile; }
    void* m_pDocument = nullptr; // for hosts: the document being loaded or saved

    // Writes buffered bytes to the file.
    void Flush();
    // Flushes and detaches from the file (the file stays open).
    void Close();
    // Detaches without flushing.
    void Abort();

    // Byte offset in the stream (from where the archive started).
    ULONGLONG GetPosition() const;
    // Bytes left to read when the file's length is known, else -1.
    LONGLONG GetBytesRemaining() const;

    // Raw bytes. Read delivers all count bytes or throws endOfFile.
    void Write(const void* buffer, UINT count);
    UINT Read(void* buffer, UINT count);

    CArchive& operator<<(BYTE value) { return writeValue(value); }
    CArchive& operator<<(char value) { return writeValue(value); }
    CArchive& operator<<(signed char value) { return writeValue(value); }
    CArchive& operator<<(WORD value) { return writeValue(value); }
    CArchive& operator<<(short value) { return writeValue(value); }
    CArchive& operator<<(int value) { return writeValue(value); }
    CArchive& operator<<(unsigned value) { return writeValue(value); }
    CArchive& operator<<(long long value) { return writeValue(value); }
    CArchive& operator<<(unsigned long long value) { return writeValue(value); }
    CArchive& operator<<(float value) { return writeValue(value); }
    CArchive& operator<<(double value) { return writeValue(value); }
    CArchive& operator<<(bool value) { return writeValue(int(value ? 1 : 0)); }

    CArchive& operator>>(BYTE& value) { return readValue(value); }
    CArchive& operator>>(char& value) { return readValue(value); }
    CArchive& operator>>(signed char& value) { return readValue(value); }
    CArchive& operator>>(WORD& value) { return readValue(value); }
    CArchive& operator>>(short& value) { return readValue(value); }
    CArchive& operator>>(int& value) { return readValue(value); }
    CArchive& operator>>(unsigned& value) { return readValue(value); }
    CArchive& operator>>(long long& value) { return readValue(value); }
    CArchive& operator>>(unsigned long long& value) { return readValue(value); }
    CArchive& operator>>(float& value) { return readValue(value); }
    CArchive& operator>>(double& value) { return readValue(value); }
    CArchive& operator>>(bool& value);

    // Counts: 16-bit below 0xFFFF, else 0xFFFF and 32-bit. ReadCount rejects a
    // count larger than the bytes left.
    void WriteCount(DWORD count);
    DWORD ReadCount();

    // For readers of their own length-prefixed forms: ends the load with
    // badCount ("<what> <needed> larger than the <n> bytes left", at offset)
    // when the stream's length is known and fewer than needed bytes are left.
    void CheckBytesLeft(ULONGLONG needed, const char* what, ULONGLONG offset)
    {
        requireBytes(needed, what, offset);
    }

    // Arrays of numbers as one block of little-endian values, the same bytes
    // the values would give one by one, moved in one piece (large blocks go
    // straight between the caller's memory and the file). No count is written:
    // the caller stores what it needs to read the block back. ReadArray ends
    // the load with badCount when the stream's length is known and fewer bytes
    // are left, with endOfFile when the stream ends inside the block.
    template <class T>
    void WriteArray(const T* values, size_t count);
    template <class T>
    void ReadArray(T* values, size_t count);
    // A vector as its count (WriteCount) and one block of values. ReadVector
    // checks the count against the bytes left before it allocates.
    template <class T>
    void WriteVector(const std::vector<T>& values);
    template <class T>
    void ReadVector(std::vector<T>& values);

    // Strings: length as one byte below 255, else 0xFF and 16-bit below 0xFFFE,
    // else 0xFF, 0xFFFF and 32-bit; then the characters without terminator.
    void WriteString(const char* text); // null writes the empty string
    void WriteString(const char* text, DWORD length);
    void WriteString(const CString& text);
    CString ReadString();
    void ReadString(CString& text) { text = ReadString(); }
    CArchive& operator<<(const CString& text)
    {
        WriteString(text);
        return *this;
    }
    CArchive& operator<<(const char* text)
    {
        WriteString(text);
        return *this;
    }
    CArchive& operator>>(CString& text)
    {
        text = ReadString();
        return *this;
    }

    // Object references (see the framing above). A class with schema 0xFFFF
    // cannot be written (badSchema).
    void WriteObject(const CObject* object);
    // Reads one reference; null for the null reference. With expected given,
    // the object must be of that class or derived from it. A new object that
    // fails inside its Serialize is deleted before the exception goes on.
    CObject* ReadObject(const CRuntimeClass* expected);
    // As ReadObject, but a back-reference is refused (badIndex): for owning
    // links, so that no object can end up with two owners or own itself.
    CObject* ReadOwnedObject(const CRuntimeClass* expected);
    // As ReadObject, but only null or a back-reference is accepted (badIndex
    // otherwise): for non-owning links, so that a link never brings in an
    // object nobody owns. The writer must store the target before the link.
    CObject* ReadLinkedObject(const CRuntimeClass* expected);
    CArchive& operator<<(const CObject* object)
    {
        WriteObject(object);
        return *this;
    }
    CArchive& operator>>(CObject*& object)
    {
        object = ReadObject(nullptr);
        return *this;
    }
    CArchive& operator>>(const CObject*& object)
    {
        object = ReadObject(nullptr);
        return *this;
    }

    // A class reference on its own. ReadClass checks the schema and, with
    // expected given, that the class derives from it; schema receives the
    // stored schema when not null.
    void WriteClass(const CRuntimeClass* runtimeClass);
    CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, UINT* schema = nullptr);
    // WriteClass or ReadClass, by direction.
    void SerializeClass(const CRuntimeClass* runtimeClass);

    // Name of the file for messages ("" for memory files).
    CString GetFileName() const;

private:
    template <class T>
    CArchive& writeValue(T value)
    {
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
            value = byteSwap(value);
        if (m_pFile && !m_bLoading && m_nBufferUsed + sizeof(T) <= m_buffer.size()) {
            std::memcpy(m_buffer.data() + m_nBufferUsed, &value, sizeof(T));
            m_nBufferUsed += sizeof(T);
        } else {
            Write(&value, UINT(sizeof(T)));
        }
        return *this;
    }
    template <class T>
    CArchive& readValue(T& value)
    {
        if (m_pFile && m_bLoading && m_nBufferRead + sizeof(T) <= m_nBufferUsed) {
            std::memcpy(&value, m_buffer.data() + m_nBufferRead, sizeof(T));
            m_nBufferRead += sizeof(T);
        } else {
            Read(&value, UINT(sizeof(T)));
        }
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
            value = byteSwap(value);
        return *this;
    }
    template <class T>
    static T byteSwap(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    // Whole blocks per call to Write/Read (their counts are 32-bit).
    static constexpr size_t maxBlockBytes = size_t(1) << 30;
    template <class T>
    static constexpr bool isArrayValue = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

    struct LoadEntry
    {
        enum Kind : BYTE { classEntry, objectEntry, deadEntry } kind;
        void* pointer;
    };
    // What one reference tag read from the stream stands for.
    struct Reference
    {
        CRuntimeClass* newOrKnownClass = nullptr; // a class reference
        DWORD objectIndex = 0;                    // a back-reference (0 = null)
        UINT schema = 0;
    };

    [[noreturn]] void fail(int cause, const CString& detail, ULONGLONG offset) const;
    void requireStoring() const;
    void requireLoading() const;
    void fillBuffer();
    void writeReferenceTag(DWORD index, bool isClass);
    Reference readReference();
    CRuntimeClass* checkedClass(const Reference& reference, const CRuntimeClass* expected,
                                ULONGLONG offset);
    enum class Link { any, owned, linked };
    CObject* readObject(const CRuntimeClass* expected, Link link);
    void requireBytes(ULONGLONG needed, const char* what, ULONGLONG offset);

    CFile* m_pFile;
    bool m_bLoading;
    bool m_bNoFlushOnDelete;
    std::vector<BYTE> m_buffer;
    size_t m_nBufferUsed = 0; // storing: bytes waiting; loading: bytes in the buffer
    size_t m_nBufferRead = 0; // loading: bytes of the buffer consumed
    ULONGLONG m_nBufferStart = 0; // stream offset of m_buffer[0]
    LONGLONG m_nStreamLength = -1; // loading: bytes in the stream from the start, -1 unknown
    ULONGLONG m_nFileStart = 0;    // file position where the archive began
    bool m_bFileAtEnd = false;

    std::unordered_map<const void*, DWORD> m_storeMap; // classes and objects written
    std::vector<LoadEntry> m_loadMap;                   // index -> class or object read
    DWORD m_nMapCount = 1;                              // next index of the shared sequence
    int m_nDepth = 0;
};

template <class T>
void CArchive::WriteArray(const T* values, size_t count)
{
    static_assert(isArrayValue<T>, "WriteArray takes arrays of numbers");
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        for (size_t i = 0; i < count; ++i)
            writeValue(values[i]);
    } else {
        const auto* bytes = reinterpret_cast<const BYTE*>(values);
        size_t left = count * sizeof(T);
        while (left > 0) {
            const size_t piece = std::min(left, maxBlockBytes);
            Write(bytes, UINT(piece));
            bytes += piece;
            left -= piece;
        }
    }
}

template <class T>
void CArchive::ReadArray(T* values, size_t count)
{
    static_assert(isArrayValue<T>, "ReadArray takes arrays of numbers");
    requireBytes(ULONGLONG(count) * sizeof(T), "array of bytes", GetPosition());
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        for (size_t i = 0; i < count; ++i)
            readValue(values[i]);
    } else {
        auto* bytes = reinterpret_cast<BYTE*>(values);
        size_t left = count * sizeof(T);
        while (left > 0) {
            const size_t piece = std::min(left, maxBlockBytes);
            Read(bytes, UINT(piece));
            bytes += piece;
            left -= piece;
        }
    }
}

template <class T>
void CArchive::WriteVector(const std::vector<T>& values)
{
    if (values.size() > 0xFFFFFFFFu)
        fail(CArchiveException::badCount, "vector too long for a count", GetPosition());
    WriteCount(DWORD(values.size()));
    WriteArray(values.data(), values.size());
}

template <class T>
void CArchive::ReadVector(std::vector<T>& values)
{
    const ULONGLONG start = GetPosition();
    const DWORD count = ReadCount();
    requireBytes(ULONGLONG(count) * sizeof(T), "array of bytes", start);
    values.clear();
    if (GetBytesRemaining() >= 0) {
        values.resize(count);
        ReadArray(values.data(), count);
        return;
    }
    // Unknown length: grow piece by piece, so a false count fails at the end
    // of the stream instead of allocating the claimed amount up front.
    const size_t piece = maxBlockBytes / 1024 / sizeof(T);
    while (values.size() < count) {
        const size_t old = values.size();
        const size_t more = std::min<size_t>(count - old, piece);
        values.resize(old + more);
        ReadArray(values.data() + old, more);
    }
}

// Geometry as raw 32-bit fields in declaration order; times as 64-bit seconds.
WAVEMILL_EXPORT CArchive& operator<<(CArchive& ar, const POINT& point);
WAVEMILL_EXPORT CArchive& operator>>(CArchive& ar, POINT& point);
WAVEMILL_EXPORT CArchive& operator<<(CArchive& ar, const SIZE& size);
WAVEMILL_EXPORT CArchive& operator>>(CArchive& ar, SIZE& size);
WAVEMILL_EXPORT CArchive& operator<<(CArchive& ar, const RECT& rect);
WAVEMILL_EXPORT CArchive& operator>>(CArchive& ar, RECT& rect);
WAVEMILL_EXPORT CArchive& operator<<(CArchive& ar, const CTime& time);
WAVEMILL_EXPORT CArchive& operator>>(CArchive& ar, CTime& time);
