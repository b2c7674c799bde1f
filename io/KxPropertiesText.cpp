// The text form of KxProperties, kept beside the reader and writer it uses.
#include "foundation/KxProperties.h"
#include "io/KxFileReader.h"
#include "io/KxFileWriter.h"

KxProperties::KxProperties(KxFileReader& reader) { read(reader); }

bool KxProperties::read(KxFileReader& reader)
{
    while (reader.ready()) {
        KxString line = reader.readLine();
        // Tested before trimming, so the mark must be in the first column. A later header line
        // replaces an earlier one.
        if (line.startsWith("#") || line.startsWith("!")) {
            headerText = line;
            continue;
        }
        // The cut applies inside a value too: "a = b // c" leaves "a = b".
        const unsigned comment = line.indexOf(KxString("//"));
        if (comment != KxString::NULL_INDEX)
            line = line.substring(0, comment);
        line = line.trim();
        if (line.isEmpty())
            continue;
        const KxString key = line.token(0, '=').trim();
        const KxString value = line.token(1, '=').trim();
        // Both lists grow together, because write() pairs a key with its value by index.
        keys.add(key);
        values.add(value);
    }
    return true;
}

void KxProperties::write(KxFileWriter& writer)
{
    // Without a header an empty line goes first, which read() passes over.
    if (headerText.isEmpty())
        writer.writeLine("");
    else
        writer.writeLine(KxString("#") + headerText);
    for (int i = 0; i < keys.size(); ++i) {
        KxString line(keys.get(i));
        line += " = ";
        line += values.get(i);
        writer.writeLine(line);
    }
}
