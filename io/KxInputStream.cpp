/*
 * Wraps a shared std::istream for the reading classes. The stream comes from the constructor or
 * from openFile(), and both set the classic locale so that numbers parse alike whatever the global
 * locale is. A null stream is a valid state that reads as ended.
 */
#include "io/KxInputStream.h"
#include "io/KxStreamText.h"
#include "foundation/KxException.h"

#include <cstdarg>
#include <fstream>
#include <istream>
#include <locale>
#include <string>

KxInputStream::KxInputStream() : buffer(new char[BUFFER_SIZE]) {}

KxInputStream::KxInputStream(std::unique_ptr<std::istream> source)
    : stream(std::move(source)), buffer(new char[BUFFER_SIZE])
{
    if (stream)
        stream->imbue(std::locale::classic());
}

KxInputStream::~KxInputStream() = default;

int KxInputStream::read()
{
    if (!stream)
        return -1;
    const int c = stream->get();
    return c == std::char_traits<char>::eof() ? -1 : c;
}

int KxInputStream::read(char* target, int offset, int length)
{
    // The end is tested before the arguments, so at the end even a zero length gives -1, while 0
    // means that nothing was asked for.
    if (!stream || !ready() || stream->peek() == std::char_traits<char>::eof())
        return -1;
    if (!target || offset < 0 || length <= 0)
        return 0;
    stream->read(target + offset, length);
    return int(stream->gcount());
}

bool KxInputStream::openFile(const char* path, bool binary)
{
    auto opened = std::make_unique<std::ifstream>(path, binary ? std::ios::in | std::ios::binary
                                                               : std::ios::in);
    opened->imbue(std::locale::classic());
    // Replaces the stream of this object only; copies made earlier keep the old one.
    stream = std::move(opened);
    if (!ready())
        stream.reset();
    return stream != nullptr;
}

bool KxInputStream::ready() const { return stream && stream->good(); }

void KxInputStream::throwError(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    const std::string message = kxstream::formatV(format, args);
    va_end(args);
    throw new KxException("Input Stream Error", message.c_str(), nullptr);
}
