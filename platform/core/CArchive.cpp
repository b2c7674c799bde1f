/*
 * Moves bytes between a CFile and the caller through one buffer, in a direction fixed at
 * construction, and builds counts, strings and whole graphs of objects on top of that. Classes and
 * objects share one numbering: each is written in full the first time and as its number after
 * that. m_storeMap turns pointers into numbers while storing and m_loadMap turns numbers into
 * pointers while loading, so both sides must add entries at the same steps. Format and usage
 * errors go through fail, which adds the file name and an archive offset. Storing code should call
 * Close, since the destructor swallows write errors.
 */
#include "platform/core/CArchive.h"
#include <algorithm>
#include <memory>

namespace {
constexpr WORD nullTag = 0x0000;
constexpr WORD bigObjectTag = 0x7FFF;   // escape: a 32-bit reference follows
constexpr WORD classTag = 0x8000;       // 16-bit class reference flag
constexpr DWORD bigClassTag = 0x80000000; // 32-bit class reference flag
constexpr WORD newClassTag = 0xFFFF;
constexpr WORD bigCountTag = 0xFFFF;
constexpr BYTE longStringTag = 0xFF;
constexpr WORD hugeStringTag = 0xFFFF;
constexpr WORD wideStringMarker = 0xFFFE; // marks 16-bit characters; never written here
constexpr UINT notPersistent = 0xFFFF;
constexpr DWORD maxIndex = 0x7FFFFFFF;
constexpr size_t stringChunk = 1 << 20;

// Class names read from a stream may hold anything; messages show them tamed.
CString printableName(const std::string& name)
{
    CString shown;
    size_t shownLength = std::min<size_t>(name.size(), 64);
    for (size_t i = 0; i < shownLength; ++i) {
        unsigned char ch = (unsigned char)name[i];
        shown += (ch >= 0x20 && ch < 0x7F) ? char(ch) : '?';
    }
    if (name.size() > shownLength)
        shown += "...";
    return shown;
}

CString quoted(const char* text)
{
    return CString("'") + text + "'";
}
} // namespace

// The buffer holds at least 4096 bytes, so a zero or negative bufferSize works as well. Archive
// offsets count from where the file stands now, so an archive may begin in the middle of a file.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_bLoading((mode & load) != 0), m_bNoFlushOnDelete((mode & bNoFlushOnDelete) != 0),
      m_buffer(size_t(std::max(bufferSize, 4096)))
{
    m_loadMap.push_back({LoadEntry::deadEntry, nullptr}); // index 0 is the null reference
    if (!m_pFile)
        fail(CArchiveException::generic, "archive without a file", 0);
    // Files that cannot tell their position or length (pipes) leave the length unknown.
    try {
        m_nFileStart = m_pFile->GetPosition();
        if (m_bLoading) {
            ULONGLONG length = m_pFile->GetLength();
            m_nStreamLength = length > m_nFileStart ? LONGLONG(length - m_nFileStart) : 0;
        }
    } catch (CException* error) {
        // A length of -1 means unknown: requireBytes then lets counts pass, and a false one shows
        // up when Read runs out of data.
        error->Delete();
        m_nFileStart = 0;
        m_nStreamLength = -1;
    }
}

// An exception leaving a destructor would end the program, so write errors are dropped here. A
// loading archive is not flushed: its read-ahead goes back to the file through Flush or Close.
CArchive::~CArchive()
{
    if (m_pFile && !m_bLoading && !m_bNoFlushOnDelete) {
        try {
            Flush();
        } catch (CException* error) {
            error->Delete();
        } catch (...) {
        }
    }
}

// Throws by pointer, and the handler releases the exception with Delete. Callers rely on this not
// returning: the code after a call uses the values just checked.
void CArchive::fail(int cause, const CString& detail, ULONGLONG offset) const
{
    auto* error = new CArchiveException(cause, detail, offset);
    error->m_strFileName = GetFileName();
    throw error;
}

CString CArchive::GetFileName() const
{
    return m_pFile ? m_pFile->GetFilePath() : CString();
}

void CArchive::requireStoring() const
{
    if (!m_pFile)
        fail(CArchiveException::generic, "archive is closed", GetPosition());
    if (m_bLoading)
        fail(CArchiveException::readOnly, "storing into an archive opened for loading", GetPosition());
}

void CArchive::requireLoading() const
{
    if (!m_pFile)
        fail(CArchiveException::generic, "archive is closed", GetPosition());
    if (!m_bLoading)
        fail(CArchiveException::writeOnly, "loading from an archive opened for storing", GetPosition());
}

ULONGLONG CArchive::GetPosition() const
{
    // m_nBufferStart is the archive offset of the first byte in the buffer. When it is 4096 and
    // 100 bytes are consumed, the position is 4196, however much has been read ahead.
    return m_nBufferStart + (m_bLoading ? m_nBufferRead : m_nBufferUsed);
}

LONGLONG CArchive::GetBytesRemaining() const
{
    if (!m_bLoading || m_nStreamLength < 0)
        return -1;
    ULONGLONG position = GetPosition();
    // A file that grew after the length was measured can be read past it, so the result is held at
    // 0 instead of wrapping.
    return position < ULONGLONG(m_nStreamLength) ? LONGLONG(ULONGLONG(m_nStreamLength) - position) : 0;
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (!m_bLoading) {
        if (m_nBufferUsed > 0) {
            m_pFile->Write(m_buffer.data(), UINT(m_nBufferUsed));
            // The counters move after the write, so bytes whose write threw still count as
            // pending.
            m_nBufferStart += m_nBufferUsed;
            m_nBufferUsed = 0;
        }
        m_pFile->Flush();
    } else if (m_nBufferUsed > m_nBufferRead) {
        // Give read-ahead back, so the file stands right after what was consumed.
        m_pFile->Seek(LONGLONG(m_nFileStart + GetPosition()), CFile::begin);
        // GetPosition adds m_nBufferRead, so the new start must be taken before the counters are
        // cleared.
        m_nBufferStart = GetPosition();
        m_nBufferUsed = m_nBufferRead = 0;
    }
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    if (m_bLoading) {
        try {
            Flush();
        } catch (CException* error) {
            error->Delete(); // an unseekable file simply keeps its read-ahead consumed
        }
    } else {
        // A write error reaches the caller here, and m_pFile then stays set.
        Flush();
    }
    // The archive lets go of the file without closing it. From here storing and loading fail as
    // closed, and another Close does nothing.
    m_pFile = nullptr;
}

// Drops the file without flushing: bytes still in the buffer are lost, and the destructor has
// nothing left to write.
void CArchive::Abort()
{
    m_pFile = nullptr;
}

void CArchive::Write(const void* buffer, UINT count)
{
    requireStoring();
    if (count == 0)
        return;
    const auto* bytes = static_cast<const BYTE*>(buffer);
    // Pending bytes go out first, to keep the stream in order. With a 4096-byte buffer holding
    // 4000, a block of 200 does not fit in the 96 free bytes, so the buffer is flushed and the
    // block copied into it; a block of 5000 goes straight to the file.
    if (count > m_buffer.size() - m_nBufferUsed) {
        Flush();
        if (count >= m_buffer.size()) {
            m_pFile->Write(bytes, count);
            m_nBufferStart += count;
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_nBufferUsed, bytes, count);
    m_nBufferUsed += count;
}

// Slides the unread bytes to the front and reads into the space behind them. m_nBufferStart grows
// by what m_nBufferRead loses, so GetPosition gives the same value before and after.
void CArchive::fillBuffer()
{
    size_t unread = m_nBufferUsed - m_nBufferRead;
    if (m_nBufferRead > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_nBufferRead, unread);
        m_nBufferStart += m_nBufferRead;
        m_nBufferRead = 0;
        m_nBufferUsed = unread;
    }
    if (m_bFileAtEnd || m_nBufferUsed == m_buffer.size())
        return;
    UINT got = m_pFile->Read(m_buffer.data() + m_nBufferUsed, UINT(m_buffer.size() - m_nBufferUsed));
    // A shorter read than asked for does not mark the end here; it takes a read of no bytes.
    if (got == 0)
        m_bFileAtEnd = true;
    m_nBufferUsed += got;
}

// Delivers the full count or throws: what is buffered comes first, then the file, until count is
// reached or nothing more arrives.
UINT CArchive::Read(void* buffer, UINT count)
{
    requireLoading();
    const ULONGLONG start = GetPosition();
    auto* bytes = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        size_t available = m_nBufferUsed - m_nBufferRead;
        if (available > 0) {
            size_t taken = std::min<size_t>(available, count - done);
            std::memcpy(bytes + done, m_buffer.data() + m_nBufferRead, taken);
            m_nBufferRead += taken;
            done += UINT(taken);
            continue;
        }
        UINT wanted = count - done;
        if (wanted >= m_buffer.size() && !m_bFileAtEnd) {
            // Large blocks bypass the buffer.
            m_nBufferStart += m_nBufferRead;
            // The buffer is used up at this point, so dropping it loses nothing and the block can
            // follow directly from the file. After a short read the next round finds m_bFileAtEnd
            // set and leaves through the fillBuffer test.
            m_nBufferRead = m_nBufferUsed = 0;
            UINT got = m_pFile->Read(bytes + done, wanted);
            m_nBufferStart += got;
            done += got;
            if (got < wanted)
                m_bFileAtEnd = true;
            continue;
        }
        fillBuffer();
        if (m_nBufferUsed == m_nBufferRead)
            break;
    }
    if (done < count) {
        // The bytes that did arrive are already consumed; the second number is how many there
        // were, and the offset is where this read began.
        CString detail;
        detail.Format("unexpected end of archive (%u bytes needed, %u left)", count, done);
        fail(CArchiveException::endOfFile, detail, start);
    }
    return done;
}

CArchive& CArchive::operator>>(bool& value)
{
    int stored = 0;
    *this >> stored;
    value = stored != 0;
    return *this;
}

// Refuses a count the stream cannot satisfy before the caller allocates memory for it. With an
// unknown length this check passes.
void CArchive::requireBytes(ULONGLONG needed, const char* what, ULONGLONG offset)
{
    LONGLONG remaining = GetBytesRemaining();
    if (remaining >= 0 && needed > ULONGLONG(remaining)) {
        CString detail;
        detail.Format("%s %llu larger than the %lld bytes left", what,
                      static_cast<unsigned long long>(needed), static_cast<long long>(remaining));
        fail(CArchiveException::badCount, detail, offset);
    }
}

// Counts up to 65534 take one WORD. From 65535 on, the value would look like the escape, so the
// escape is written and the count follows as a DWORD, six bytes in all.
void CArchive::WriteCount(DWORD count)
{
    if (count < bigCountTag) {
        *this << WORD(count);
    } else {
        *this << bigCountTag << count;
    }
}

DWORD CArchive::ReadCount()
{
    const ULONGLONG start = GetPosition();
    WORD shortCount = 0;
    *this >> shortCount;
    DWORD count = shortCount;
    if (shortCount == bigCountTag)
        *this >> count;
    // The count is compared with the bytes left, so this suits elements that take at least one
    // byte each; more elements than bytes are refused.
    requireBytes(count, "count", start);
    return count;
}

void CArchive::WriteString(const char* text)
{
    WriteString(text, text ? DWORD(std::strlen(text)) : 0);
}

void CArchive::WriteString(const CString& text)
{
    WriteString(text.GetString(), DWORD(text.GetLength()));
}

// The length prefix grows with the text: one byte up to 254, a marker byte and a WORD up to 65533,
// and both markers and a DWORD beyond. A text of 300 characters thus takes 303 bytes. 65534 needs
// the longest form because ReadString takes that WORD for the mark of 16-bit characters. No
// terminator is stored, and a null pointer is stored like an empty text.
void CArchive::WriteString(const char* text, DWORD length)
{
    if (!text)
        length = 0;
    if (length < longStringTag) {
        *this << BYTE(length);
    } else if (length < wideStringMarker) {
        *this << longStringTag << WORD(length);
    } else {
        *this << longStringTag << hugeStringTag << length;
    }
    if (length > 0)
        Write(text, length);
}

// Undoes the three length forms of WriteString; each marker value means that a wider length
// follows.
CString CArchive::ReadString()
{
    const ULONGLONG start = GetPosition();
    BYTE shortLength = 0;
    *this >> shortLength;
    DWORD length = shortLength;
    if (shortLength == longStringTag) {
        WORD mediumLength = 0;
        *this >> mediumLength;
        length = mediumLength;
        if (mediumLength == wideStringMarker)
            fail(CArchiveException::badCount, "string of 16-bit characters", start);
        if (mediumLength == hugeStringTag)
            *this >> length;
    }
    requireBytes(length, "string length", start);
    // Read in chunks, so a false length in a stream of unknown size fails at
    // its end instead of allocating the claimed amount up front.
    std::string text;
    while (text.size() < length) {
        size_t piece = std::min<size_t>(length - text.size(), stringChunk);
        size_t old = text.size();
        text.resize(old + piece);
        Read(text.data() + old, UINT(piece));
    }
    return CString(std::move(text));
}

// Numbers below 0x7FFF fit in the tag itself, with the top bit set for a class: class 5 is 0x8005,
// object 5 is 0x0005. 0x7FFF must take the long form, since for an object it equals the escape and
// for a class it would give 0xFFFF, the new-class tag.
void CArchive::writeReferenceTag(DWORD index, bool isClass)
{
    if (index < bigObjectTag) {
        *this << WORD(isClass ? (classTag | index) : index);
    } else {
        *this << bigObjectTag << DWORD(isClass ? (bigClassTag | index) : index);
    }
}

// Writes tag, schema, name length and name the first time, and a reference after that. The checks
// stand before the first byte, so a refused class leaves nothing in the stream.
void CArchive::WriteClass(const CRuntimeClass* runtimeClass)
{
    requireStoring();
    if (!runtimeClass)
        fail(CArchiveException::badClass, "no class to store", GetPosition());
    if (auto found = m_storeMap.find(runtimeClass); found != m_storeMap.end()) {
        writeReferenceTag(found->second, true);
        return;
    }
    if (runtimeClass->m_wSchema == notPersistent)
        fail(CArchiveException::badSchema,
             "class " + quoted(runtimeClass->m_lpszClassName) + " is not persistent", GetPosition());
    if (m_nMapCount > maxIndex)
        fail(CArchiveException::badIndex, "too many objects", GetPosition());
    size_t nameLength = std::strlen(runtimeClass->m_lpszClassName);
    *this << newClassTag << WORD(runtimeClass->m_wSchema) << WORD(nameLength);
    Write(runtimeClass->m_lpszClassName, UINT(nameLength));
    // The number is given after the name is written, just as readReference adds its entry after
    // reading the name.
    m_storeMap.emplace(runtimeClass, m_nMapCount++);
}

// Objects are recognized by address, so they must stay alive until storing is finished: a new
// object at the address of a deleted one would be written as a reference to the old one.
void CArchive::WriteObject(const CObject* object)
{
    requireStoring();
    if (!object) {
        *this << nullTag;
        return;
    }
    if (auto found = m_storeMap.find(object); found != m_storeMap.end()) {
        writeReferenceTag(found->second, false);
        return;
    }
    const CRuntimeClass* runtimeClass = object->GetRuntimeClass();
    if (!runtimeClass->m_pfnCreateObject)
        fail(CArchiveException::badClass,
             "class " + quoted(runtimeClass->m_lpszClassName) + " cannot be created by name",
             GetPosition());
    if (m_nDepth >= nMaxObjectDepth)
        fail(CArchiveException::tooDeep, "objects nested too deeply", GetPosition());
    WriteClass(runtimeClass);
    if (m_nMapCount > maxIndex)
        fail(CArchiveException::badIndex, "too many objects", GetPosition());
    // The object gets its number after its class and before its contents. An object that points
    // back to itself, directly or through others, is then found in the map and written as a
    // reference instead of recursing without end.
    m_storeMap.emplace(object, m_nMapCount++);
    ++m_nDepth;
    try {
        // Serialize is non-const by contract; storing does not change the object.
        const_cast<CObject*>(object)->Serialize(*this);
    } catch (...) {
        --m_nDepth;
        throw;
    }
    --m_nDepth;
}

// Reads one tag and resolves it to a class, new or known, or to the index of an earlier object,
// where 0 is the null reference. For an object, a class result means that a new one of that class
// follows in the stream.
CArchive::Reference CArchive::readReference()
{
    const ULONGLONG start = GetPosition();
    Reference reference;
    WORD tag = 0;
    *this >> tag;
    if (tag == newClassTag) {
        WORD schema = 0, nameLength = 0;
        *this >> schema >> nameLength;
        requireBytes(nameLength, "class name length", start);
        std::string name(nameLength, '\0');
        Read(name.data(), nameLength);
        // FromName takes a C string, so a name with a zero byte inside would be looked up by its
        // first part; it counts as unknown instead.
        CRuntimeClass* runtimeClass =
            name.find('\0') == std::string::npos ? CRuntimeClass::FromName(name.c_str()) : nullptr;
        if (!runtimeClass)
            fail(CArchiveException::badClass, "unknown class '" + printableName(name) + "'", start);
        if (runtimeClass->m_wSchema == notPersistent)
            fail(CArchiveException::badSchema, "class " + quoted(name.c_str()) + " is not persistent", start);
        // The schema must match exactly; there is no reading of older or newer ones at this level.
        if (schema != WORD(runtimeClass->m_wSchema)) {
            CString detail;
            detail.Format("class '%s' has schema %u, expected %u", name.c_str(), unsigned(schema),
                          unsigned(runtimeClass->m_wSchema));
            fail(CArchiveException::badSchema, detail, start);
        }
        if (m_loadMap.size() > maxIndex)
            fail(CArchiveException::badIndex, "too many objects", start);
        m_loadMap.push_back({LoadEntry::classEntry, runtimeClass});
        reference.newOrKnownClass = runtimeClass;
        reference.schema = schema;
        return reference;
    }
    // Both forms are brought to the 32-bit layout: the short tag 0x8005 becomes 0x80000005, so the
    // class flag is in the top bit and the index is 5.
    DWORD objectTag = 0;
    if (tag == bigObjectTag)
        *this >> objectTag;
    else
        objectTag = (DWORD(tag & classTag) << 16) | (tag & ~classTag);
    DWORD index = objectTag & ~bigClassTag;
    bool isClass = (objectTag & bigClassTag) != 0;
    if (!isClass && index == 0) {
        reference.objectIndex = 0;
        return reference;
    }
    CString detail;
    // A reference can point just to entries already read. Index 0 is valid as the null object,
    // which was handled above, but not as a class.
    if (index == 0 || index >= m_loadMap.size()) {
        detail.Format("%s index %u not read yet", isClass ? "class" : "object", unsigned(index));
        fail(CArchiveException::badIndex, detail, start);
    }
    // The pointer in an entry is untyped, so its kind must be checked before the casts here and in
    // readObject.
    const LoadEntry& entry = m_loadMap[index];
    if (isClass && entry.kind != LoadEntry::classEntry) {
        detail.Format("index %u is an object, not a class", unsigned(index));
        fail(CArchiveException::badIndex, detail, start);
    }
    if (!isClass && entry.kind == LoadEntry::classEntry) {
        detail.Format("index %u is a class, not an object", unsigned(index));
        fail(CArchiveException::badIndex, detail, start);
    }
    if (!isClass && entry.kind == LoadEntry::deadEntry) {
        detail.Format("object %u was discarded", unsigned(index));
        fail(CArchiveException::badIndex, detail, start);
    }
    if (isClass) {
        reference.newOrKnownClass = static_cast<CRuntimeClass*>(entry.pointer);
        // The stream's schema was compared with this one when the class was first read, so the two
        // are equal.
        reference.schema = reference.newOrKnownClass->m_wSchema;
    } else {
        reference.objectIndex = index;
    }
    return reference;
}

// Accepts the expected class and those derived from it; a null expected accepts any class. The
// reference must hold a class.
CRuntimeClass* CArchive::checkedClass(const Reference& reference, const CRuntimeClass* expected,
                                      ULONGLONG offset)
{
    CRuntimeClass* runtimeClass = reference.newOrKnownClass;
    if (expected && !runtimeClass->IsDerivedFrom(expected))
        fail(CArchiveException::badClass,
             "class " + quoted(runtimeClass->m_lpszClassName) + " where " +
                 quoted(expected->m_lpszClassName) + " was expected",
             offset);
    return runtimeClass;
}

// A null reference gives nullptr and leaves *schema untouched, so callers must test the result
// before using the schema.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, UINT* schema)
{
    requireLoading();
    const ULONGLONG start = GetPosition();
    Reference reference = readReference();
    if (!reference.newOrKnownClass) {
        if (reference.objectIndex == 0)
            return nullptr;
        CString detail;
        detail.Format("object %u where a class was expected", unsigned(reference.objectIndex));
        fail(CArchiveException::badIndex, detail, start);
    }
    CRuntimeClass* runtimeClass = checkedClass(reference, expected, start);
    if (schema)
        *schema = reference.schema;
    return runtimeClass;
}

// One call serves both directions; when loading, it checks that the stream holds this class or a
// derived one and discards the result.
void CArchive::SerializeClass(const CRuntimeClass* runtimeClass)
{
    if (IsStoring())
        WriteClass(runtimeClass);
    else
        ReadClass(runtimeClass);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected)
{
    return readObject(expected, Link::any);
}

// For a pointer whose holder will delete the object: the stream must hold a new object or null. A
// back-reference is refused, since two holders would then delete the same object.
CObject* CArchive::ReadOwnedObject(const CRuntimeClass* expected)
{
    return readObject(expected, Link::owned);
}

// For a pointer that does not own its target: the stream must hold null or an object that was read
// before.
CObject* CArchive::ReadLinkedObject(const CRuntimeClass* expected)
{
    return readObject(expected, Link::linked);
}

// Gives null, an object read earlier or a newly created one; link decides which of the last two is
// allowed.
CObject* CArchive::readObject(const CRuntimeClass* expected, Link link)
{
    requireLoading();
    const ULONGLONG start = GetPosition();
    if (m_nDepth >= nMaxObjectDepth)
        fail(CArchiveException::tooDeep, "objects nested too deeply", start);
    Reference reference = readReference();
    if (!reference.newOrKnownClass) {
        if (reference.objectIndex == 0)
            return nullptr;
        CString detail;
        if (link == Link::owned) {
            detail.Format("object %u already has an owner", unsigned(reference.objectIndex));
            fail(CArchiveException::badIndex, detail, start);
        }
        auto* object = static_cast<CObject*>(m_loadMap[reference.objectIndex].pointer);
        if (expected && !object->IsKindOf(expected)) {
            detail.Format("object %u of class '%s' where '%s' was expected",
                          unsigned(reference.objectIndex), object->GetRuntimeClass()->m_lpszClassName,
                          expected->m_lpszClassName);
            fail(CArchiveException::badClass, detail, start);
        }
        return object;
    }
    CRuntimeClass* runtimeClass = checkedClass(reference, expected, start);
    if (link == Link::linked)
        fail(CArchiveException::badIndex,
             "new object of class " + quoted(runtimeClass->m_lpszClassName) + " where a link was expected",
             start);
    // Until release below, the pointer deletes the object if a check or Serialize throws.
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        fail(CArchiveException::badClass,
             "class " + quoted(runtimeClass->m_lpszClassName) + " cannot be created by name", start);
    if (m_loadMap.size() > maxIndex)
        fail(CArchiveException::badIndex, "too many objects", start);
    size_t index = m_loadMap.size();
    // Added before Serialize, at the same step as in WriteObject, so that numbers agree and the
    // contents may refer back to this object. Such a reference yields an object that is still
    // being loaded.
    m_loadMap.push_back({LoadEntry::objectEntry, object.get()});
    ++m_nDepth;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_nDepth;
        // The object goes, and with it whatever it read and owned: no later
        // back-reference may reach any of them.
        for (size_t discarded = index; discarded < m_loadMap.size(); ++discarded)
            if (m_loadMap[discarded].kind == LoadEntry::objectEntry)
                m_loadMap[discarded] = {LoadEntry::deadEntry, nullptr};
        // Entries are marked dead rather than removed, so later numbers keep their meaning. Class
        // entries stay valid, as they do not belong to the object.
        throw;
    }
    --m_nDepth;
    // A new object passes to the caller here, unlike one returned for a back-reference, which was
    // handed out before.
    return object.release();
}

// These pairs store the fields one by one without tags, so each reader must take them in the order
// of its writer.
CArchive& operator<<(CArchive& ar, const POINT& point)
{
    return ar << point.x << point.y;
}

CArchive& operator>>(CArchive& ar, POINT& point)
{
    return ar >> point.x >> point.y;
}

CArchive& operator<<(CArchive& ar, const SIZE& size)
{
    return ar << size.cx << size.cy;
}

CArchive& operator>>(CArchive& ar, SIZE& size)
{
    return ar >> size.cx >> size.cy;
}

CArchive& operator<<(CArchive& ar, const RECT& rect)
{
    return ar << rect.left << rect.top << rect.right << rect.bottom;
}

CArchive& operator>>(CArchive& ar, RECT& rect)
{
    return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}

// Times travel as 64-bit seconds, whatever the width of time_t, and are narrowed to it on loading.
CArchive& operator<<(CArchive& ar, const CTime& time)
{
    return ar << static_cast<long long>(time.GetTime());
}

CArchive& operator>>(CArchive& ar, CTime& time)
{
    long long seconds = 0;
    ar >> seconds;
    time = CTime(std::time_t(seconds));
    return ar;
}
