/*
 * Guards a std::ostream that someone else owns: each write checks ready() first, so output to a
 * null or failed stream vanishes without an error. Callers that must know test ready() themselves.
 */
#include "io/KxOutputStream.h"
#include "foundation/KxException.h"
#include "io/KxStreamText.h"

#include <cstring>
#include <ostream>
#include <string>

KxOutputStream::KxOutputStream(std::ostream* stream) : stream(stream) {}

KxOutputStream::~KxOutputStream() = default;

void KxOutputStream::write(int byte)
{
    if (ready())
        stream->put(char(byte));
}

void KxOutputStream::write(const char* text)
{
    if (text)
        write(text, 0, int(std::strlen(text)));
}

void KxOutputStream::write(const char* buffer, int offset, int length)
{
    // A null buffer, a negative offset or a length of 0 or less writes nothing.
    if (buffer && offset >= 0 && length > 0 && ready())
        stream->write(buffer + offset, length);
}

bool KxOutputStream::ready() const { return stream && stream->good(); }

void KxOutputStream::throwError(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    const std::string message = kxstream::formatV(format, args);
    va_end(args);
    throw new KxException("Output Stream Error", message.c_str(), nullptr);
}
