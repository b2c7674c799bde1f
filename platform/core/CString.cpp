/*
 * An 8-bit string kept in one std::string, m_text, behind int positions and nullable char
 * pointers. Pointers are tested or passed through orEmpty before std::string sees them, and
 * positions are clamped or rejected before they become size_t. Left, Mid and Right return new
 * strings, while the Make and Trim methods edit in place and return the object for chaining.
 * FormatV does the formatting for both Format and AppendFormat. A caller that writes through
 * GetBuffer must call ReleaseBuffer afterwards to set the length again.
 */
#include "platform/core/CString.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {
// A fixed ASCII set, independent of the locale. Bytes above 0x7F are simply not space, whereas
// std::isspace is undefined for negative char values.
bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}
// ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through unchanged.
char toUpper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}
char toLower(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
}
// Building or searching a std::string with a null pointer is undefined, so null becomes the empty
// text here.
const char* orEmpty(const char* text)
{
    return text ? text : "";
}
} // namespace

CString::CString(const char* text) : m_text(orEmpty(text)) {}

// Takes exactly length bytes, embedded terminators included, so the caller must have that many
// readable. Null text or a length of 0 or less gives the empty string.
CString::CString(const char* text, int length)
{
    if (text && length > 0)
        m_text.assign(text, size_t(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_text.assign(size_t(repeat), ch);
}

CString& CString::operator=(const char* text)
{
    m_text = orEmpty(text);
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    return (index >= 0 && index < GetLength()) ? m_text[size_t(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[size_t(index)] = ch;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    m_text += orEmpty(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.m_text + b.m_text);
}
CString operator+(const CString& a, const char* b)
{
    return CString(a.m_text + orEmpty(b));
}
CString operator+(const char* a, const CString& b)
{
    return CString(orEmpty(a) + b.m_text);
}
CString operator+(const CString& a, char b)
{
    return CString(a.m_text + b);
}
CString operator+(char a, const CString& b)
{
    return CString(std::string(1, a) + b.m_text);
}

int CString::Compare(const char* text) const
{
    // Byte-wise, with embedded terminators taking part like std::string does.
    std::string_view other(orEmpty(text));
    // Bytes compare as unsigned, so 0xE9 sorts after 'z'. The result is reduced to -1, 0 or 1.
    int result = std::string_view(m_text).compare(other);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* text) const
{
    std::string_view a(m_text), b(orEmpty(text));
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII as they do in Compare.
        auto ca = (unsigned char)toLower(a[i]);
        auto cb = (unsigned char)toLower(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With the common part equal, the shorter text sorts first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, size_t(count)));
}

CString CString::Mid(int first) const
{
    // The full length is always enough; the other overload cuts it to what remains after first.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // first is clamped before count because the limit of count depends on it. For "hello", Mid(3,
    // 10) keeps first 3, cuts count to 2 and gives "lo".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(size_t(first), size_t(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(size_t(GetLength() - count)));
}

int CString::Find(char ch, int start) const
{
    // A start equal to the length fails here, since no character stands there. The text overload
    // accepts it, because an empty text can still match at the end.
    if (start < 0 || start >= GetLength())
        return -1;
    size_t found = m_text.find(ch, size_t(start));
    return found == std::string::npos ? -1 : int(found);
}

int CString::Find(const char* text, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    size_t found = m_text.find(orEmpty(text), size_t(start));
    return found == std::string::npos ? -1 : int(found);
}

int CString::ReverseFind(char ch) const
{
    size_t found = m_text.rfind(ch);
    return found == std::string::npos ? -1 : int(found);
}

int CString::FindOneOf(const char* chars) const
{
    size_t found = m_text.find_first_of(orEmpty(chars));
    return found == std::string::npos ? -1 : int(found);
}

CString& CString::MakeUpper()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), toUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), toLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

CString& CString::TrimLeft()
{
    // When everything is white space, first is the end and the whole text is erased.
    auto first = std::find_if_not(m_text.begin(), m_text.end(), isSpace);
    m_text.erase(m_text.begin(), first);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    size_t first = m_text.find_first_not_of(ch);
    // npos means that no other character was found, so everything goes.
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimLeft(const char* chars)
{
    size_t first = m_text.find_first_not_of(orEmpty(chars));
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimRight()
{
    auto last = std::find_if_not(m_text.rbegin(), m_text.rend(), isSpace);
    // base() of the reverse iterator points just past the last character to keep, or at the
    // beginning when there is none.
    m_text.erase(last.base(), m_text.end());
    return *this;
}

CString& CString::TrimRight(char ch)
{
    size_t last = m_text.find_last_not_of(ch);
    // For "abxx" and 'x' the last kept index is 1, so erasing starts at 2; npos erases from 0.
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    size_t last = m_text.find_last_not_of(orEmpty(chars));
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::Trim()
{
    // Trimming the end first leaves TrimLeft fewer characters to move.
    return TrimRight().TrimLeft();
}

int CString::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (char& ch : m_text)
        if (ch == oldChar) {
            ch = newChar;
            ++count;
        }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    std::string_view from(orEmpty(oldText));
    std::string_view to(orEmpty(newText));
    // An empty search text would match without moving start on, and the loop below would not end.
    if (from.empty())
        return 0;
    int count = 0;
    std::string result;
    size_t start = 0;
    // The search goes on behind each match in the old text, so inserted text is not searched
    // again. Replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
    for (size_t found; (found = m_text.find(from, start)) != std::string::npos; start = found + from.size()) {
        result.append(m_text, start, found - start);
        result.append(to);
        ++count;
    }
    // m_text stays untouched until the result is complete, since both arguments may point into it.
    if (count > 0) {
        result.append(m_text, start);
        m_text = std::move(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return int(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(size_t(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(size_t(index), orEmpty(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // The count is cut to the characters that remain; an index outside the text deletes nothing.
    // The length after the call is returned either way.
    if (index >= 0 && index < GetLength() && count > 0)
        m_text.erase(size_t(index), size_t(std::min(count, GetLength() - index)));
    return GetLength();
}

void CString::FormatV(const char* format, va_list args)
{
    if (!format) {
        m_text.clear();
        return;
    }
    char small[256];
    va_list retry;
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
    va_copy(retry, args);
    // The return value is the full length without the terminator, even when the output was cut.
    // 255 characters therefore still fit in small, and 256 need the second pass.
    int needed = std::vsnprintf(small, sizeof small, format, args);
    if (needed < 0) {
        m_text.clear();
    } else if (size_t(needed) < sizeof small) {
        m_text.assign(small, size_t(needed));
    } else {
        // One byte more for the terminator vsnprintf writes; the resize below drops it again.
        std::string large(size_t(needed) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, retry);
        large.resize(size_t(needed));
        m_text = std::move(large);
    }
    va_end(retry);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    // Formatting into a separate string lets the arguments point into this one, which changes only
    // at the final append.
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    m_text += more.m_text;
}

char* CString::GetBuffer(int minLength)
{
    // Grows but never shrinks; added characters are zero. The returned pointer holds until the
    // string is next changed in a way that may reallocate it.
    if (minLength > GetLength())
        m_text.resize(size_t(minLength));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = int(std::strlen(m_text.c_str()));
    // Limited to the current length, so this can only shorten the text.
    m_text.resize(size_t(std::min(newLength, GetLength())));
}

std::ostream& operator<<(std::ostream& out, const CString& text)
{
    return out << text.str();
}
