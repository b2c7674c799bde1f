#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxSerializable.h"
#include "foundation/KxStreamable.h"
#include "foundation/KxString.h"
#include "foundation/KxStringArray.h"

// An ordered list of key and value strings with a header comment. It persists
// in the archive and as a property text file of "key = value" lines.
//
// The text form needs the token reader and writer of io/, so read, write and
// the reading constructor are defined in io/KxPropertiesText.cpp; read is
// declared first so that the class's virtual table is emitted there as well,
// and a build without io/ has no unresolved references from this class.
class WAVEMILL_EXPORT KxProperties : public KxSerializable, public KxStreamable
{
public:
    // Lines beginning with '#' or '!' become the header text, whole; "//"
    // starts a comment; other lines give trimmed key and value split at "=".
    // Always true (also for a reader that is not ready).
    bool read(KxFileReader& reader) override;
    // "#" + header (or an empty line), then "key = value" per pair.
    void write(KxFileWriter& writer) override;
    // Version 1, the keys and the values as platform string arrays. Reading
    // appends the pairs; a later version is left unread.
    void writeObject(CArchive& archive) const override;
    void readObject(CArchive& archive) override;

    KxProperties() = default;
    explicit KxProperties(KxFileReader& reader);
    // Copies the pairs; the header text stays.
    KxProperties(const KxProperties& other) : KxSerializable(), KxStreamable() { copy(other); }
    KxProperties& operator=(const KxProperties& other)
    {
        copy(other);
        return *this;
    }

    int getPropertyCount() const { return keys.size(); }
    const char* getKey(int i) const { return keys.get(i); }
    const char* getProperty(int i) const { return values.get(i); }
    // First key equal to key exactly (case-sensitive); -1 when none or key is empty.
    int getKeyIndex(const char* key) const;
    // The value of key, empty when absent.
    KxString getProperty(const char* key) const;
    // Appends the pair, or replaces the value when the key is present.
    void addProperty(const char* key, const char* value);
    // Replaces the value of a present key; nothing otherwise.
    void setProperty(const char* key, const char* value);
    void setHeaderText(const char* text) { headerText = text; }
    const KxString& getHeaderText() const { return headerText; }
    void copy(const KxProperties& other);

private:
    KxStringArray keys;
    KxStringArray values;
    KxString headerText; // a comment line kept with the text form
};
