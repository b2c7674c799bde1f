/*
 * Turns values into text tokens and passes them to the base class's write(), which drops them once
 * the stream is null or has failed. The target is either an ofstream owned through file or a
 * stream borrowed from the caller, and close() tells them apart by whether file is set.
 */
#include "io/KxFileWriter.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxException.h"
#include "io/KxFile.h"
#include "io/KxStreamText.h"

#include <charconv>
#include <fstream>
#include <string>

KxFileWriter::KxFileWriter(const KxFile& target)
    : file(std::make_unique<std::ofstream>(target.getSystemPath().c_str(), std::ios::trunc))
{
    stream = file.get();
    if (!ready()) {
        stream = nullptr;
        file.reset();
        throw new KxException(
            "File Writer Error",
            kxstream::format("Unable to open file '%s'", target.getPath().c_str()).c_str(), nullptr);
    }
}

KxFileWriter::KxFileWriter(std::ostream& target) : KxOutputStream(&target) {}

KxFileWriter::~KxFileWriter() { close(); }

// A borrowed stream is only flushed, since its owner closes it. The destructor comes through here
// too, so a borrowed stream must still exist then unless close() was called before.
void KxFileWriter::close()
{
    if (file)
        file->close();
    else if (stream)
        stream->flush();
    stream = nullptr; // later writes are dropped
}

void KxFileWriter::writeLine(const char* text)
{
    if (!ready())
        return;
    write(text);
    write('\n');
}

void KxFileWriter::put(const KxString& text)
{
    std::string token = "\"";
    // The reader drops this backslash and line feed, so text of several lines can start in the
    // first column without gaining a line.
    if (text.indexOf('\n') != KxString::NULL_INDEX)
        token += "\\\n";
    for (unsigned i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\\')
            token += '\\';
        // The text a"b comes out as "a\"b", and its line feeds are written unescaped.
        token += c;
    }
    token += '"';
    write(token.data(), 0, int(token.size()));
}

KxFileWriter& KxFileWriter::operator<<(char c)
{
    write(static_cast<unsigned char>(c));
    return *this;
}

KxFileWriter& KxFileWriter::operator<<(const char* text)
{
    write(text);
    return *this;
}

KxFileWriter& KxFileWriter::operator<<(int value) { return *this << long(value); }

KxFileWriter& KxFileWriter::operator<<(long value)
{
    char digits[32];
    // to_chars ignores the locale, so no digit grouping gets in. It writes no terminating zero,
    // hence the explicit length.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    write(digits, 0, int(result.ptr - digits));
    return *this;
}

KxFileWriter& KxFileWriter::operator<<(double value)
{
    char digits[64];
    // 1234567.0 is written as 1.23457e+06, so a value with more than 6 significant digits does not
    // read back exactly.
    const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                      std::chars_format::general, 6);
    write(digits, 0, int(result.ptr - digits));
    return *this;
}

KxFileWriter& KxFileWriter::operator<<(const KxBitSet& bits) { return *this << bits.getBits(); }

KxFileWriter& KxFileWriter::operator<<(const KxString& text)
{
    put(text);
    return *this;
}
