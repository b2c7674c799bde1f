#pragma once
#include "platform/core/WavemillExport.h"
#include <iosfwd>
#include <memory>

// A byte stream over a platform input stream. Copies share the stream and the
// line buffer; the last copy releases them.
class WAVEMILL_EXPORT KxInputStream
{
public:
    static constexpr int BUFFER_SIZE = 4096;

    // A stream that is never ready.
    KxInputStream();
    // Adopts source (may be null).
    explicit KxInputStream(std::unique_ptr<std::istream> source);
    KxInputStream(const KxInputStream& other) = default;
    KxInputStream& operator=(const KxInputStream& other) = default;
    virtual ~KxInputStream();

    // The next byte (0..255), -1 at the end of the stream.
    int read();
    // Up to length bytes into buffer + offset: the number read, -1 at the end.
    int read(char* buffer, int offset, int length);
    // The stream exists and has met neither its end nor an error.
    bool ready() const;
    // Throws a KxException "Input Stream Error" with the formatted message.
    [[noreturn]] void throwError(const char* format, ...) const
        __attribute__((format(printf, 2, 3)));

protected:
    // Opens the file at path for reading in the "C" locale, without line-end
    // translation when binary. True when the stream is ready; otherwise the
    // stream is released (no file stays open).
    bool openFile(const char* path, bool binary);

    std::shared_ptr<std::istream> stream;
    std::shared_ptr<char[]> buffer; // BUFFER_SIZE bytes
};
