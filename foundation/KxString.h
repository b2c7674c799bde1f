#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxSerializable.h"

#include <cstdarg>
#include <functional>

// An 8-bit character string with searching and tokenising. Positions are
// unsigned; a failed search gives NULL_INDEX (all bits set, -1 as an int).
// Comparisons ignore case unless bCaseSensitive is set. Empty strings share one
// static buffer, so making and dropping them allocates nothing.
class WAVEMILL_EXPORT KxString : public KxSerializable
{
public:
    static constexpr unsigned NULL_INDEX = ~0u;

    static unsigned iIncrement;    // growth step of appends (default 256)
    static unsigned iMaxSize;      // advisory upper size (default 65535), not enforced
    static unsigned iCount;        // live KxString objects
    static bool bCaseSensitive;    // false: every comparison ignores case
    static char chDummy;           // what out-of-range indexing refers to
    static KxString szDelim;       // default blank set for token(n, set): " \t\n"
    static const char* const szClass;

    KxString();
    KxString(const char* text);
    KxString(const KxString& other);
    KxString(KxString&& other) noexcept;
    // The n characters of source starting at offset (n = 0 gives empty).
    KxString(const char* source, unsigned offset, unsigned n);
    // Adopts a buffer from the standard allocator (malloc) holding at least n + 1
    // bytes and terminates it at n; a negative n counts as 0, a null buffer gives empty.
    KxString(int n, char* buffer);
    ~KxString() override;

    KxString& assign(const char* text);
    KxString& operator=(const KxString& other);
    KxString& operator=(KxString&& other) noexcept;
    KxString& operator=(const char* text);

    KxString& append(const char* text);
    KxString& append(char c);
    // A string argument would otherwise be ambiguous between the two above.
    KxString& append(const KxString& other) { return *this += other; }
    KxString& operator+=(const KxString& other);
    KxString& operator+=(const char* text);
    KxString& operator+=(char c);

    KxString concat(const char* text) const;
    KxString concat(char c) const;
    KxString concat(const KxString& other) const { return *this + other; }
    KxString operator+(const KxString& other) const;
    KxString operator+(const char* text) const;
    KxString operator+(char c) const;

    void setSize(unsigned n);
    void ensureCapacity(unsigned n);

    static void setIncrement(unsigned n);
    static unsigned getIncrement();
    static void setMaxSize(unsigned n);
    static unsigned getMaxSize();

    // Queries
    unsigned length() const { return len; }
    unsigned capacity() const { return cap; }
    bool isEmpty() const { return len == 0; }
    operator bool() const { return len != 0; }
    bool operator!() const { return len == 0; }
    const char* c_str() const { return text; }
    operator const char*() const { return text; }
    bool isAlphaNumeric() const;

    char& charAt(unsigned i);
    const char& charAt(unsigned i) const;
    char& operator[](unsigned i) { return charAt(i); }
    const char& operator[](unsigned i) const { return charAt(i); }

    int compareTo(const char* other) const;
    // Byte-wise comparison of two texts with the "C" locale's case folding,
    // whatever bCaseSensitive says; neither may be null.
    static int compareIgnoringCase(const char* a, const char* b);
    bool equals(const char* other) const { return compareTo(other) == 0; }
    bool equals(const KxString& other) const { return compareTo(other.text) == 0; }
    // != comes from these through the language's rewriting, also with a text on the left.
    bool operator==(const KxString& other) const { return compareTo(other.text) == 0; }
    bool operator==(const char* other) const { return compareTo(other) == 0; }
    bool operator<(const KxString& other) const { return compareTo(other.text) < 0; }
    bool operator<(const char* other) const { return compareTo(other) < 0; }
    bool operator<=(const KxString& other) const { return compareTo(other.text) <= 0; }
    bool operator<=(const char* other) const { return compareTo(other) <= 0; }
    bool operator>(const KxString& other) const { return compareTo(other.text) > 0; }
    bool operator>(const char* other) const { return compareTo(other) > 0; }
    bool operator>=(const KxString& other) const { return compareTo(other.text) >= 0; }
    bool operator>=(const char* other) const { return compareTo(other) >= 0; }

    unsigned enumerate(char c) const;
    unsigned indexOf(char c, unsigned from = 0) const;
    unsigned NthChar(char c, unsigned n) const;
    unsigned lastIndexOf(char c, unsigned from = 0) const;
    unsigned findCharOf(const KxString& set, unsigned from = 0) const;
    unsigned findCharNotOf(const KxString& set, unsigned from = 0) const;
    unsigned lastIndexOf(const KxString& set, unsigned from) const;
    unsigned lastIndexNotOf(const KxString& set, unsigned from = 0) const;
    // Substring search, always ignoring case.
    unsigned indexOf(const KxString& sub) const;
    bool startsWith(const char* prefix, unsigned at = 0) const;
    bool endsWith(const char* suffix) const;

    KxString substring(unsigned start, unsigned n = NULL_INDEX) const;
    KxString operator()(unsigned start, unsigned n = NULL_INDEX) const { return substring(start, n); }
    KxString token(int n, char separator) const;
    KxString token(int n, const KxString& blanks = szDelim) const;
    KxString token(int n, char open, char close) const;
    KxString trim() const;
    KxString toDos() const;
    KxString toUnix() const;
    KxString toString() const { return *this; }

    // In-place edits
    KxString& toUpperCase();
    KxString& toLowerCase();
    KxString& replace(char from, char to);
    KxString& replace(const char* set, char to);
    KxString& replace(const KxString& set, char to) { return replace(set.c_str(), to); }
    // printf-style; the result is cut at 1023 characters.
    KxString& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    KxString& vformat(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

    void writeObject(CArchive& archive) const override;
    void readObject(CArchive& archive) override;

private:
    static char szEmpty[1];

    bool ownsBuffer() const { return text != szEmpty; }
    bool pointsInside(const char* p) const
    {
        // std::less orders pointers into unrelated buffers too.
        const std::less<const char*> before;
        return !before(p, text) && before(p, text + len);
    }
    void appendBytes(const char* bytes, unsigned n);
    // The n characters from start (both within the text).
    KxString piece(unsigned start, unsigned n) const;
    // Replaces the text with n bytes (which may lie inside it), fitting the buffer exactly.
    void assignBytes(const char* bytes, unsigned n);

    char* text;
    unsigned len;
    unsigned cap;
};

// A text on the left concatenates and compares as a string would (without these
// the text would meet the string's conversions and do pointer arithmetic).
inline KxString operator+(const char* a, const KxString& b) { return KxString(a) += b; }
inline KxString operator+(char a, const KxString& b) { return KxString().append(a) += b; }
inline bool operator<(const char* a, const KxString& b) { return b > a; }
inline bool operator<=(const char* a, const KxString& b) { return b >= a; }
inline bool operator>(const char* a, const KxString& b) { return b < a; }
inline bool operator>=(const char* a, const KxString& b) { return b <= a; }
