#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "io/KxInputStream.h"

class CPoint;
class CRect;
class KxBitSet;
class KxFile;

// Reads a token file: decimal numbers, points and rectangles with comma
// separators, bit sets as decimal words and quoted strings with backslash
// escapes, or whole lines. Reading past the end gives -1 or empty lines;
// only skip() throws, with a "Reader Error".
class WAVEMILL_EXPORT KxFileReader : public KxInputStream
{
public:
    static constexpr int MAX_WORD = 255; // longest word read as a real number

    // Throws "File Reader Error" when the path is empty, names no file or the
    // file cannot be opened.
    explicit KxFileReader(const KxFile& file);
    // Reads text from source (for memory streams); adopts it.
    explicit KxFileReader(std::unique_ptr<std::istream> source);

    // Up to the next line feed (at most BUFFER_SIZE - 1 characters; the rest of
    // a longer line is left for the next call). The line feed, and a carriage
    // return before it, are consumed and not returned. Empty at the end.
    KxString readLine();
    // Moves the read position n bytes on; returns n.
    int skip(int n);
    // Expects text: white space in text matches any run of white space (also
    // none), every other character must come next. Returns the characters of
    // text matched, 0 when the stream is not ready.
    int skip(const char* text);
    // Advances past the next occurrence of text; false when the stream ended first.
    bool seek(const char* text);

    void extract(double& value);
    void extract(KxBitSet& bits);
    void extract(CPoint& point);
    void extract(CRect& rect);
    void extract(KxString& text);

    KxFileReader& operator>>(int& value);
    KxFileReader& operator>>(long& value);
    KxFileReader& operator>>(double& value);
    KxFileReader& operator>>(KxBitSet& bits);
    KxFileReader& operator>>(CPoint& point);
    KxFileReader& operator>>(CRect& rect);
    KxFileReader& operator>>(KxString& text);
    // skip(text)
    KxFileReader& operator>>(const char* text);

private:
    int peek();
    template <class Integer>
    void extractInteger(Integer& value);
};
