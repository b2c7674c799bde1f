#pragma once
#include "platform/core/WavemillExport.h"
#include <iosfwd>

// A byte stream over a platform output stream (not owned here). Writes to a
// stream that has failed are dropped.
class WAVEMILL_EXPORT KxOutputStream
{
public:
    explicit KxOutputStream(std::ostream* stream = nullptr);
    virtual ~KxOutputStream();
    KxOutputStream(const KxOutputStream&) = delete;
    KxOutputStream& operator=(const KxOutputStream&) = delete;

    void write(int byte);
    void write(const char* text);
    void write(const char* buffer, int offset, int length);
    bool ready() const;
    // Throws a KxException "Output Stream Error" with the formatted message.
    [[noreturn]] void throwError(const char* format, ...) const
        __attribute__((format(printf, 2, 3)));

protected:
    std::ostream* stream;
};
