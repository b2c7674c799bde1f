#pragma once
// The platform's 8-bit string. Indices are character positions; searches that
// fail give -1; out-of-range arguments are clamped, never fatal.
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"
#include <compare>
#include <concepts>
#include <cstdarg>
#include <functional>
#include <iosfwd>
#include <string>

// Concatenation, declared here so that the friend declarations below name
// exported functions.
class CString;
WAVEMILL_EXPORT CString operator+(const CString& a, const CString& b);
WAVEMILL_EXPORT CString operator+(const CString& a, const char* b);
WAVEMILL_EXPORT CString operator+(const char* a, const CString& b);
WAVEMILL_EXPORT CString operator+(const CString& a, char b);
WAVEMILL_EXPORT CString operator+(char a, const CString& b);

class WAVEMILL_EXPORT CString
{
public:
    CString() = default;
    CString(const char* text); // null gives the empty string
    CString(const char* text, int length); // the first length characters
    CString(char ch, int repeat = 1);
    CString(const std::string& text) : m_text(text) {}
    CString(std::string&& text) : m_text(std::move(text)) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const { return int(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    // Character at index, 0 when out of range.
    char GetAt(int index) const;
    // Ignored when out of range.
    void SetAt(int index, char ch);
    template <std::integral Index>
    char operator[](Index index) const
    {
        return GetAt(int(index));
    }

    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b)
    {
        return a.Compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b)
    {
        return a.Compare(b) <=> 0;
    }

    // Byte-wise comparison: negative, 0 or positive.
    int Compare(const char* text) const;
    // Comparison ignoring ASCII case.
    int CompareNoCase(const char* text) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    // Drop white space (or the given characters) at the start or end.
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* chars);
    CString& Trim();
    // Number of replacements made.
    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // printf-style formatting into a buffer sized to the result.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Room for at least minLength characters for C interfaces that write into
    // a buffer; ReleaseBuffer(-1) ends the string at the first terminator.
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_text;
};

WAVEMILL_EXPORT std::ostream& operator<<(std::ostream& out, const CString& text);

template <>
struct std::hash<CString>
{
    std::size_t operator()(const CString& text) const noexcept
    {
        return std::hash<std::string>()(text.str());
    }
};
