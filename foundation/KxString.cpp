/*
 * Holds text as a buffer with a length and a capacity, so it may contain zero bytes while
 * text[len] still ends it for C functions. Copies and joins run through assignBytes and
 * appendBytes; setSize does the allocating, and ensureCapacity calls it to grow in steps. Strings
 * without a buffer share szEmpty. Searches report NULL_INDEX and cutting methods an empty string
 * when nothing fits. Case mapping touches ASCII letters only, and the growth step and case setting
 * are shared by all strings.
 */
#include "foundation/KxString.h"

#include "platform/core/CArchive.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

char KxString::szEmpty[1] = {0};
unsigned KxString::iIncrement = 256;
unsigned KxString::iMaxSize = 65535;
unsigned KxString::iCount = 0;
bool KxString::bCaseSensitive = false;
char KxString::chDummy = 0;
KxString KxString::szDelim(" \t\n");
const char* const KxString::szClass = "KxString";

namespace {

constexpr unsigned minimumIncrement = 16;
constexpr unsigned defaultIncrement = 256;
constexpr unsigned largestMaxSize = 65535;
constexpr unsigned formatBufferSize = 1024;
constexpr unsigned archiveVersion = 1;
// Archived text is read in pieces of this size, so a corrupt length cannot make
// the reader allocate more than the archive actually holds.
constexpr unsigned archiveReadChunk = 64 * 1024;

// Case mapping of the "C" locale, whatever locale the process runs in.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool isAlnumAscii(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The search goes by length, so a zero byte held in the set counts as a member.
bool inSet(const KxString& set, char c)
{
    return set.length() != 0 && std::memchr(set.c_str(), c, set.length()) != nullptr;
}

// Strings are made on worker threads too; the live count must not race.
void countLive(int delta)
{
    // A delta of -1 becomes the largest unsigned value, and adding that wraps round to one less.
    std::atomic_ref<unsigned>(KxString::iCount).fetch_add(unsigned(delta), std::memory_order_relaxed);
}

bool isBlankByte(char c)
{
    // Signed reading: space, control characters and every byte from 128 up.
    return static_cast<signed char>(c) <= 32;
}

} // namespace

KxString::KxString() : text(szEmpty), len(0), cap(0)
{
    countLive(1);
}

KxString::KxString(const char* source) : KxString()
{
    assign(source);
}

KxString::KxString(const KxString& other) : KxString()
{
    assignBytes(other.text, other.len);
}

KxString::KxString(KxString&& other) noexcept : text(other.text), len(other.len), cap(other.cap)
{
    // The emptied source still runs its own destructor, which counts down, so this object needs a
    // count of its own.
    countLive(1);
    other.text = szEmpty;
    other.len = 0;
    other.cap = 0;
}

KxString::KxString(const char* source, unsigned offset, unsigned n) : KxString()
{
    // The caller must keep offset within the source; only the count is limited below.
    if (source == nullptr || n == 0)
        return;
    // Stop at a terminator so a count beyond the source's end cannot read past it.
    const unsigned available = unsigned(strnlen(source + offset, n));
    appendBytes(source + offset, available);
}

// Adopts the buffer instead of copying it. It must come from malloc, since it is later passed to
// std::free or std::realloc, and must have room for n + 1 bytes because the terminator is written
// at once.
KxString::KxString(int n, char* buffer) : KxString()
{
    if (buffer == nullptr)
        return;
    const unsigned size = n < 0 ? 0u : unsigned(n);
    text = buffer;
    len = size;
    cap = size;
    text[size] = 0;
}

KxString::~KxString()
{
    if (ownsBuffer())
        std::free(text);
    countLive(-1);
}

KxString& KxString::assign(const char* source)
{
    if (source == text)
        return *this;
    if (source == nullptr || *source == 0) {
        setSize(0);
        return *this;
    }
    const std::size_t length = std::strlen(source);
    // The limit leaves room for the terminator within the unsigned range.
    if (length > UINT_MAX - 1)
        throw std::bad_alloc();
    assignBytes(source, unsigned(length));
    return *this;
}

void KxString::assignBytes(const char* bytes, unsigned n)
{
    if (n == 0) {
        setSize(0);
        return;
    }
    // The bytes must move before setSize runs, as reallocating could free the memory they lie in.
    // With "abcdef" and a source at index 2, "cdef" slides to the front, len becomes 4 and then
    // the buffer shrinks.
    if (pointsInside(bytes)) {
        // A tail of our own text: it fits where it is.
        std::memmove(text, bytes, n);
        len = n;
        text[n] = 0;
        setSize(n);
    } else {
        setSize(n);
        std::memcpy(text, bytes, n);
        len = n;
        text[n] = 0;
    }
}

KxString& KxString::operator=(const KxString& other)
{
    // By length, as the copy constructor does, so an archived text holding a
    // zero byte survives assignment whole.
    if (&other != this)
        assignBytes(other.text, other.len);
    return *this;
}

KxString& KxString::operator=(KxString&& other) noexcept
{
    if (&other != this) {
        // The old buffer is released before the other one is taken over. The live count stays,
        // since both objects existed before and both remain.
        if (ownsBuffer())
            std::free(text);
        text = other.text;
        len = other.len;
        cap = other.cap;
        other.text = szEmpty;
        other.len = 0;
        other.cap = 0;
    }
    return *this;
}

KxString& KxString::operator=(const char* source)
{
    return assign(source);
}

void KxString::appendBytes(const char* bytes, unsigned n)
{
    if (n == 0)
        return;
    // Subtracting on the right keeps the test itself from wrapping, which len + n could do.
    if (n > UINT_MAX - 1 - len)
        throw std::bad_alloc();
    // When a string is appended to itself, growing may move the buffer and leave bytes dangling.
    // The offset is therefore saved first and the pointer rebuilt afterwards.
    const bool inside = pointsInside(bytes);
    const std::size_t offset = inside ? std::size_t(bytes - text) : 0;
    ensureCapacity(len + n);
    if (inside)
        bytes = text + offset;
    std::memmove(text + len, bytes, n);
    len += n;
    text[len] = 0;
}

KxString& KxString::append(const char* source)
{
    if (source != nullptr) {
        const std::size_t length = std::strlen(source);
        if (length > UINT_MAX - 1)
            throw std::bad_alloc();
        appendBytes(source, unsigned(length));
    }
    return *this;
}

KxString& KxString::append(char c)
{
    // A zero character is ignored, whereas appendBytes keeps zero bytes that arrive as part of a
    // longer text.
    if (c != 0)
        appendBytes(&c, 1);
    return *this;
}

KxString& KxString::operator+=(const KxString& other)
{
    appendBytes(other.text, other.len);
    return *this;
}

KxString& KxString::operator+=(const char* source)
{
    return append(source);
}

KxString& KxString::operator+=(char c)
{
    return append(c);
}

KxString KxString::concat(const char* source) const
{
    KxString result(*this);
    result.append(source);
    return result;
}

KxString KxString::concat(char c) const
{
    KxString result(*this);
    result.append(c);
    return result;
}

KxString KxString::operator+(const KxString& other) const
{
    // Joining by length keeps zero bytes of both operands; the overload for a C string stops at
    // the first one in its argument.
    KxString result(*this);
    result += other;
    return result;
}

KxString KxString::operator+(const char* source) const
{
    return concat(source);
}

KxString KxString::operator+(char c) const
{
    return concat(c);
}

// Sets the capacity, not the length. Growing keeps the text and len, so callers fill in the bytes
// and raise len themselves; shrinking cuts len to n. Zero gives the buffer back and returns to
// szEmpty.
void KxString::setSize(unsigned n)
{
    if (n == 0) {
        if (ownsBuffer())
            std::free(text);
        text = szEmpty;
        len = 0;
        cap = 0;
        return;
    }
    const std::size_t bytes = std::size_t(n) + 1;
    char* buffer = static_cast<char*>(ownsBuffer() ? std::realloc(text, bytes) : std::malloc(bytes));
    // A failed realloc leaves the old block alone, and text has not been changed yet, so the
    // string survives the exception.
    if (buffer == nullptr)
        throw std::bad_alloc();
    if (!ownsBuffer())
        buffer[0] = 0;
    text = buffer;
    cap = n;
    if (len > n)
        len = n;
    text[n] = 0;
    text[len] = 0;
}

void KxString::ensureCapacity(unsigned n)
{
    if (cap >= n)
        return;
    const std::uint64_t step = std::max(iIncrement, minimumIncrement);
    // Rounds the shortfall up to whole steps. From cap 100 to n 400 with step 256, (300 + 255) /
    // 256 is 2, so the new capacity is 612. The lower bound on step also rules out division by
    // zero.
    const std::uint64_t steps = (std::uint64_t(n) - cap + step - 1) / step;
    std::uint64_t grown = cap + steps * step;
    // Near the top of the range a whole step no longer fits, so the exact size is requested.
    if (grown > UINT_MAX - 1)
        grown = n;
    setSize(unsigned(grown));
}

void KxString::setIncrement(unsigned n)
{
    iIncrement = n >= defaultIncrement ? n : defaultIncrement;
}

unsigned KxString::getIncrement()
{
    return iIncrement;
}

void KxString::setMaxSize(unsigned n)
{
    iMaxSize = n <= largestMaxSize ? n : largestMaxSize;
}

unsigned KxString::getMaxSize()
{
    return iMaxSize;
}

bool KxString::isAlphaNumeric() const
{
    // An empty string passes, since no character fails the test.
    return std::all_of(text, text + len, isAlnumAscii);
}

char& KxString::charAt(unsigned i)
{
    // An index at or beyond len yields chDummy, so the caller still gets a valid reference and
    // cannot reach the terminator.
    return i < len ? text[i] : chDummy;
}

const char& KxString::charAt(unsigned i) const
{
    return i < len ? text[i] : chDummy;
}

int KxString::compareIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // Going through unsigned char makes bytes from 128 up sort after ASCII. The loop ends at
        // the first difference or at the shared terminator, so "abc" against "ABD" gives -1.
        const int ca = static_cast<unsigned char>(lowerAscii(*a));
        const int cb = static_cast<unsigned char>(lowerAscii(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int KxString::compareTo(const char* other) const
{
    // Null is treated as equal to an empty string.
    if (other == nullptr)
        return len == 0 ? 0 : -1;
    return bCaseSensitive ? std::strcmp(text, other) : compareIgnoringCase(text, other);
}

unsigned KxString::enumerate(char c) const
{
    return unsigned(std::count(text, text + len, c));
}

unsigned KxString::indexOf(char c, unsigned from) const
{
    for (unsigned i = from; i < len; ++i)
        if (text[i] == c)
            return i;
    return NULL_INDEX;
}

unsigned KxString::NthChar(char c, unsigned n) const
{
    unsigned seen = 0;
    // n counts from 0, and seen advances only on a match: in "a,b,c" the comma with n = 1 is at
    // index 3.
    for (unsigned i = 0; i < len; ++i)
        if (text[i] == c && seen++ == n)
            return i;
    return NULL_INDEX;
}

unsigned KxString::lastIndexOf(char c, unsigned from) const
{
    // The test comes before the decrement, so the scan covers len - 1 down to from inclusive and
    // stops correctly at 0 despite the unsigned index. With len 5 and from 2 it visits 4, 3 and 2.
    for (unsigned i = len; i-- > from;)
        if (text[i] == c)
            return i;
    return NULL_INDEX;
}

unsigned KxString::findCharOf(const KxString& set, unsigned from) const
{
    for (unsigned i = from; i < len; ++i)
        if (inSet(set, text[i]))
            return i;
    return NULL_INDEX;
}

unsigned KxString::findCharNotOf(const KxString& set, unsigned from) const
{
    // With an empty set no character is a member, so the result is from itself while that lies
    // inside the text.
    for (unsigned i = from; i < len; ++i)
        if (!inSet(set, text[i]))
            return i;
    return NULL_INDEX;
}

unsigned KxString::lastIndexOf(const KxString& set, unsigned from) const
{
    for (unsigned i = len; i-- > from;)
        if (inSet(set, text[i]))
            return i;
    return NULL_INDEX;
}

unsigned KxString::lastIndexNotOf(const KxString& set, unsigned from) const
{
    for (unsigned i = len; i-- > from;)
        if (!inSet(set, text[i]))
            return i;
    return NULL_INDEX;
}

unsigned KxString::indexOf(const KxString& sub) const
{
    if (sub.len > len)
        return NULL_INDEX;
    // Tries each start position and ignores ASCII case. An empty sub matches at 0, even in an
    // empty string.
    for (unsigned i = 0; i + sub.len <= len; ++i) {
        unsigned k = 0;
        while (k < sub.len && lowerAscii(text[i + k]) == lowerAscii(sub.text[k]))
            ++k;
        if (k == sub.len)
            return i;
    }
    return NULL_INDEX;
}

bool KxString::startsWith(const char* prefix, unsigned at) const
{
    // A position at the end is refused even for an empty prefix, so endsWith with an empty suffix
    // is false.
    if (prefix == nullptr || at >= len)
        return false;
    for (unsigned k = 0; prefix[k] != 0; ++k) {
        if (at + k >= len || lowerAscii(text[at + k]) != lowerAscii(prefix[k]))
            return false;
    }
    return true;
}

bool KxString::endsWith(const char* suffix) const
{
    if (suffix == nullptr)
        return false;
    const std::size_t n = std::strlen(suffix);
    if (n > len)
        return false;
    return startsWith(suffix, len - unsigned(n));
}

// Does no range check: start and n must lie within the text, which substring and trim ensure
// before calling.
KxString KxString::piece(unsigned start, unsigned n) const
{
    // By length: a zero byte inside the text is kept like any other.
    KxString result;
    result.appendBytes(text + start, n);
    return result;
}

KxString KxString::substring(unsigned start, unsigned n) const
{
    if (start >= len)
        return KxString();
    // Comparing n with what is left avoids computing start + n, which could wrap for a large n.
    const unsigned available = len - start;
    return piece(start, n > available ? available : n);
}

KxString KxString::token(int n, char separator) const
{
    if (n < 0)
        return KxString();
    int field = 0;
    unsigned start = 0;
    for (unsigned i = 0; i < len; ++i) {
        if (text[i] != separator)
            continue;
        // Neighbouring separators enclose an empty field: "a,,c" gives "a", an empty string and
        // "c" for n = 0, 1 and 2.
        if (field == n)
            return substring(start, i - start);
        ++field;
        start = i + 1;
    }
    // The last field has no separator after it, so it is taken here, up to the end of the text.
    return field == n ? substring(start) : KxString();
}

KxString KxString::token(int n, const KxString& blanks) const
{
    if (n < 0)
        return KxString();
    int field = 0;
    unsigned i = 0;
    while (i < len) {
        // A run of blanks counts as one separator and leading blanks are skipped, so no field is
        // empty: " a  b" with n = 1 gives "b".
        while (i < len && inSet(blanks, text[i]))
            ++i;
        if (i >= len)
            break;
        const unsigned start = i;
        while (i < len && !inSet(blanks, text[i]))
            ++i;
        if (field++ == n)
            return substring(start, i - start);
    }
    return KxString();
}

KxString KxString::token(int n, char open, char close) const
{
    if (n < 0)
        return KxString();
    int depth = 0;
    int group = -1;
    unsigned start = 0;
    for (unsigned i = 0; i < len; ++i) {
        // Only groups at depth 0 are numbered, and nested ones stay inside their parent:
        // "(a(b))(c)" gives "a(b)" for 0 and "c" for 1. The two marks must differ, because this
        // test comes first and depth would never fall.
        if (text[i] == open) {
            if (depth == 0) {
                ++group;
                start = i + 1;
            }
            // A closing mark with no open group is skipped by the depth test, and a group left
            // open at the end yields an empty string.
            ++depth;
        } else if (text[i] == close && depth > 0) {
            --depth;
            if (depth == 0 && group == n)
                return substring(start, i - start);
        }
    }
    return KxString();
}

KxString KxString::trim() const
{
    unsigned first = 0;
    while (first < len && isBlankByte(text[first]))
        ++first;
    unsigned end = len;
    // Stopping at first keeps an all-blank text from running below its start; the piece then has
    // length 0.
    while (end > first && isBlankByte(text[end - 1]))
        --end;
    return piece(first, end - first);
}

KxString KxString::toDos() const
{
    KxString result;
    // One extra byte per '\n' makes the capacity exact: "a\nb" needs 3 + 1 = 4. len is still 0 and
    // rises as the loop writes.
    result.setSize(len + enumerate('\n'));
    for (unsigned i = 0; i < len; ++i) {
        if (text[i] == '\n')
            result.text[result.len++] = '\r';
        result.text[result.len++] = text[i];
    }
    // With no capacity, text is still the shared szEmpty, which is not written to.
    if (result.cap != 0)
        result.text[result.len] = 0;
    return result;
}

KxString KxString::toUnix() const
{
    KxString result;
    result.setSize(len);
    for (unsigned i = 0; i < len; ++i) {
        // Only a '\r' directly before '\n' is dropped; a lone one is kept. The capacity stays at
        // the source's length even if the result is shorter.
        if (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n')
            continue;
        result.text[result.len++] = text[i];
    }
    if (result.cap != 0)
        result.text[result.len] = 0;
    return result;
}

KxString& KxString::toUpperCase()
{
    std::transform(text, text + len, text, upperAscii);
    return *this;
}

KxString& KxString::toLowerCase()
{
    std::transform(text, text + len, text, lowerAscii);
    return *this;
}

KxString& KxString::replace(char from, char to)
{
    // Refusing zero on either side means zero bytes are neither replaced nor introduced.
    if (from == 0 || to == 0)
        return *this;
    std::replace(text, text + len, from, to);
    return *this;
}

KxString& KxString::replace(const char* set, char to)
{
    if (set == nullptr || *set == 0 || to == 0)
        return *this;
    // strchr would find the set's terminator for a zero byte of the text.
    for (unsigned i = 0; i < len; ++i)
        if (text[i] != 0 && std::strchr(set, text[i]) != nullptr)
            text[i] = to;
    return *this;
}

KxString& KxString::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vformat(fmt, args);
    va_end(args);
    return *this;
}

KxString& KxString::vformat(const char* fmt, va_list args)
{
    // Formatting into a local buffer lets the arguments point at this string's own text, which
    // assign replaces only afterwards. Results longer than 1023 characters are cut.
    char buffer[formatBufferSize];
    buffer[0] = 0;
    // A null format or a formatting error leaves the string empty.
    if (fmt != nullptr && std::vsnprintf(buffer, sizeof buffer, fmt, args) < 0)
        buffer[0] = 0;
    return assign(buffer);
}

void KxString::writeObject(CArchive& archive) const
{
    // The layout is version, length, then the raw bytes without a terminator; readObject relies on
    // this order.
    archive << std::int32_t(archiveVersion) << std::int32_t(len);
    archive.Write(text, len);
}

void KxString::readObject(CArchive& archive)
{
    // The old text goes first, because the loop below appends at len.
    setSize(0);
    std::int32_t version = 0;
    std::int32_t storedLength = 0;
    archive >> version >> storedLength;
    // Steps back over the length just read, so the check receives the position of that field.
    const ULONGLONG lengthOffset = archive.GetPosition() - sizeof storedLength;
    unsigned remaining = unsigned(storedLength);
    archive.CheckBytesLeft(remaining, "string length", lengthOffset);
    // Read in pieces: when the stream's length is unknown a corrupt length ends
    // at the stream's end (Read throws) instead of allocating it up front.
    while (remaining != 0) {
        // A text of 150000 bytes arrives as pieces of 65536, 65536 and 18928.
        const unsigned piece = std::min(remaining, archiveReadChunk);
        ensureCapacity(len + piece);
        archive.Read(text + len, piece);
        // len grows only after Read has returned, so a piece that fails to arrive is not counted
        // as text.
        len += piece;
        text[len] = 0;
        remaining -= piece;
    }
    // The pieces may have grown the buffer in steps; an archived text fits exactly.
    setSize(len);
}
