#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "io/KxOutputStream.h"

#include <memory>

class KxBitSet;
class KxFile;

// Writes a token file (see KxFileReader): numbers, bit sets as decimal words
// and strings in quotes with backslash escapes. Line ends are line feeds.
class WAVEMILL_EXPORT KxFileWriter : public KxOutputStream
{
public:
    // Empties or creates the file; throws "File Writer Error" when it cannot be opened.
    explicit KxFileWriter(const KxFile& file);
    // Writes to target, which must outlive the writer.
    explicit KxFileWriter(std::ostream& target);
    ~KxFileWriter() override;

    void close();
    // text and a line feed.
    void writeLine(const char* text);
    // A string token: quotes, a backslash before each quote and backslash, and a
    // backslash and line feed after the opening quote when the text holds a line feed.
    void put(const KxString& text);

    KxFileWriter& operator<<(char c);
    KxFileWriter& operator<<(const char* text);
    KxFileWriter& operator<<(int value);
    KxFileWriter& operator<<(long value);
    // General notation with 6 significant digits ("%g").
    KxFileWriter& operator<<(double value);
    KxFileWriter& operator<<(const KxBitSet& bits);
    KxFileWriter& operator<<(const KxString& text);

private:
    std::unique_ptr<std::ofstream> file;
};
