/*
 * Parses a token text file from the inherited stream. Strings, points and rectangles rely on
 * skip(text) for their quotes and commas, integers on the stream's own operator>>, and reals on a
 * word collected here. The parsing looks one character ahead with peek() and takes a character
 * only once it fits, so the next call starts at the first one not accepted. The read position
 * lives in the shared stream, so copies of a reader advance together.
 */
#include "io/KxFileReader.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "foundation/KxException.h"
#include "io/KxFile.h"
#include "io/KxStreamText.h"
#include "platform/core/CPoint.h"
#include "platform/core/CRect.h"

#include <istream>
#include <string>

namespace {

constexpr int kEnd = std::char_traits<char>::eof();

// The exception is thrown as a pointer, so a handler has to catch KxException*.
[[noreturn]] void readerError(const std::string& message)
{
    throw new KxException("Reader Error", message.c_str(), nullptr);
}

} // namespace

KxFileReader::KxFileReader(const KxFile& file)
{
    const char* path = file.getPath().c_str();
    if (file.getPath().isEmpty())
        throw new KxException("File Reader Error", "No input file has been specified", nullptr);
    if (!file.isFile())
        throw new KxException("File Reader Error",
                              kxstream::format("Input file '%s' does not exist", path).c_str(), nullptr);
    if (!openFile(file.getSystemPath().c_str(), false))
        throw new KxException("File Reader Error",
                              kxstream::format("Unable to open file '%s'", path).c_str(), nullptr);
}

KxFileReader::KxFileReader(std::unique_ptr<std::istream> source) : KxInputStream(std::move(source)) {}

// Peeking at the end sets the stream's eof flag, so ready() is false from then on; skip(text) then
// returns 0 instead of throwing.
int KxFileReader::peek() { return stream ? stream->peek() : kEnd; }

KxString KxFileReader::readLine()
{
    if (!stream)
        return KxString();
    char* line = buffer.get();
    int n = 0;
    bool sawLineFeed = false;
    while (n < BUFFER_SIZE - 1) {
        const int c = stream->get();
        if (c == kEnd)
            break;
        if (c == '\n') {
            sawLineFeed = true;
            break;
        }
        line[n++] = char(c);
    }
    // A line of exactly the buffer's length keeps its own line feed.
    if (!sawLineFeed && n == BUFFER_SIZE - 1 && peek() == '\n') {
        // With 4095 characters stored and the line feed next, taking it here keeps the following
        // call from returning an extra empty line.
        stream->get();
        sawLineFeed = true;
    }
    // Only a carriage return directly before the line feed goes; one at the very end of the stream
    // stays in the text.
    if (sawLineFeed && n > 0 && line[n - 1] == '\r')
        --n;
    return KxString(line, 0, unsigned(n));
}

// The result is n as passed, not a count of the bytes skipped, even when there is no stream or it
// ends sooner.
int KxFileReader::skip(int n)
{
    if (!stream)
        return n;
    if (n > 0)
        stream->ignore(n);
    else if (n < 0)
        stream->seekg(n, std::ios::cur);
    return n;
}

int KxFileReader::skip(const char* text)
{
    if (!text || !ready())
        return 0;
    int matched = 0;
    // The count is of characters in text, not in the stream: " ," against "  ,7" takes both spaces
    // and the comma, returns 2 and leaves the 7 next. What was matched before a throw stays
    // consumed.
    for (const char* expected = text; *expected; ++expected, ++matched) {
        int c = peek();
        if (c == kEnd)
            readerError(kxstream::format("Expecting '%s', encountered end of stream", text));
        if (kxstream::isWhite(static_cast<unsigned char>(*expected))) {
            while (c != kEnd && kxstream::isWhite(c)) {
                stream->get();
                c = peek();
            }
        } else if (c != static_cast<unsigned char>(*expected)) {
            readerError(kxstream::format("Expecting '%s', found '%c'", text, c));
        } else {
            stream->get();
        }
    }
    return matched;
}

// On a mismatch the search restarts at the differing character without taking it. Looking for "ab"
// in "xaab", x is taken, the first a matches, the second a differs from b and restarts the
// attempt, then matches itself, and b completes it. The position is then just after the b.
bool KxFileReader::seek(const char* text)
{
    if (!text || !*text || !stream)
        return false;
    const char* expected = text;
    bool tookAny = false; // whether this attempt has consumed a character
    for (;;) {
        if (!*expected)
            return true;
        int c = peek();
        if (kxstream::isWhite(static_cast<unsigned char>(*expected))) {
            while (c != kEnd && kxstream::isWhite(c)) {
                stream->get();
                tookAny = true;
                c = peek();
            }
            // White space may match nothing, so expected can move on while tookAny is still false.
            // The mismatch branch tests both, or text such as " x" would loop forever on the same
            // character.
            ++expected;
            continue;
        }
        if (c == kEnd)
            return false;
        if (c == static_cast<unsigned char>(*expected)) {
            stream->get();
            tookAny = true;
            ++expected;
            continue;
        }
        // Restart at the differing character; when this attempt took nothing,
        // take it so the search always moves on.
        if (expected == text || !tookAny)
            stream->get();
        expected = text;
        tookAny = false;
    }
}

void KxFileReader::extract(double& value)
{
    value = 0.0;
    if (!stream)
        return;
    int c = peek();
    while (c != kEnd && kxstream::isWhite(c)) {
        stream->get();
        c = peek();
    }
    char word[MAX_WORD + 1];
    int n = 0;
    // Only white space or the end stops the word, so a comma right behind a number is taken along
    // with it. A word longer than MAX_WORD leaves its rest for the next read.
    while (n < MAX_WORD && c != kEnd && !kxstream::isWhite(c)) {
        word[n++] = char(stream->get());
        c = peek();
    }
    word[n] = 0;
    // A token real is decimal: a hexadecimal form reads as its leading 0 only.
    // ("inf" and "nan" stay readable, since the writer puts them for such values.)
    const int digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
    // For "-0x1F" digits is 1, so the x at index 2 becomes the terminator and "-0" is parsed. The
    // whole word has been consumed all the same.
    if (word[digits] == '0' && (word[digits + 1] == 'x' || word[digits + 1] == 'X'))
        word[digits + 1] = 0;
    value = KxDouble::parse(word);
}

// Text that is no number stores 0 and sets the fail flag, after which the stream is no longer
// ready. With no stream, or nothing but white space left, value keeps what the caller put there,
// which is why the extract methods start from 0.
template <class Integer>
void KxFileReader::extractInteger(Integer& value)
{
    if (stream)
        *stream >> value;
}

void KxFileReader::extract(KxBitSet& bits)
{
    int word = 0;
    extractInteger(word);
    bits.set(word);
}

// "12 , 34" gives (12, 34), and "12 34" throws at the missing comma. When the stream ends after
// "12" the skip does nothing and y stays 0.
void KxFileReader::extract(CPoint& point)
{
    int x = 0, y = 0;
    extractInteger(x);
    skip(" ,");
    extractInteger(y);
    point.SetPoint(x, y);
}

void KxFileReader::extract(CRect& rect)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    extractInteger(left);
    skip(" ,");
    extractInteger(top);
    skip(" ,");
    extractInteger(right);
    skip(" ,");
    extractInteger(bottom);
    // Assigned only after all four numbers, so a throw from skip() leaves the caller's rectangle
    // as it was.
    rect = CRect(left, top, right, bottom);
}

void KxFileReader::extract(KxString& text)
{
    text = "";
    skip(" \"");
    // Collected whole and stored once: appending a long string character by
    // character would copy it over and over.
    std::string collected;
    for (int c = peek(); c != kEnd && c != '"'; c = peek()) {
        stream->get();
        if (c == '\\') {
            c = stream->get();
            if (c == kEnd)
                break;
            if (c == '\n')
                continue; // line continuation
            if (c == '\r' && peek() == '\n') {
                stream->get();
                continue;
            }
        }
        if (c != 0) // a KxString holds no zero bytes
            collected += char(c);
    }
    text = KxString(collected.c_str(), 0, unsigned(collected.size()));
    // The loop leaves the closing quote for this call. If the stream ended first it is not ready,
    // so nothing is thrown and text keeps what was collected.
    skip("\"");
}

KxFileReader& KxFileReader::operator>>(int& value)
{
    extractInteger(value);
    return *this;
}

KxFileReader& KxFileReader::operator>>(long& value)
{
    extractInteger(value);
    return *this;
}

KxFileReader& KxFileReader::operator>>(double& value)
{
    extract(value);
    return *this;
}

KxFileReader& KxFileReader::operator>>(KxBitSet& bits)
{
    extract(bits);
    return *this;
}

KxFileReader& KxFileReader::operator>>(CPoint& point)
{
    extract(point);
    return *this;
}

KxFileReader& KxFileReader::operator>>(CRect& rect)
{
    extract(rect);
    return *this;
}

KxFileReader& KxFileReader::operator>>(KxString& text)
{
    extract(text);
    return *this;
}

KxFileReader& KxFileReader::operator>>(const char* text)
{
    skip(text);
    return *this;
}
