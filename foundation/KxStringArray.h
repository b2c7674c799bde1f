#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxSerializable.h"
#include "foundation/KxString.h"
#include "foundation/KxVectorBuffer.h"

// An owned list of terminated character strings: texts are duplicated on
// insertion and freed on removal.
class WAVEMILL_EXPORT KxStringArray : public KxSerializable
{
public:
    // Default token delimiters: " \t\n".
    static const char* const szDelim;

    KxStringArray() = default;
    KxStringArray(const KxStringArray& other);
    KxStringArray& operator=(const KxStringArray& other);
    ~KxStringArray() override;

    int size() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }

    // Appends a duplicate of text; a null text adds nothing.
    void add(const char* text);
    // Adds text unless it is null, empty or already present ignoring case; true
    // when it added.
    bool merge(const char* text);
    void merge(const KxStringArray& other);
    // Split text at any of the delimiters (null means szDelim), skip empty
    // pieces, add or merge each piece. The char* forms cut the caller's text.
    void addTokens(char* text, const char* delims = nullptr);
    void mergeTokens(char* text, const char* delims = nullptr);
    void mergeTokens(const KxString& text, const char* delims = nullptr);

    // Element i, null outside the array.
    const char* get(int i) const;
    const char* operator[](int i) const { return get(i); }
    // Replaces element i with a duplicate of text; other indices and a null text
    // are ignored.
    void set(int i, const char* text);
    // Index of the first element equal to text (ignoring case unless
    // caseSensitive); -1 for a null text or no match.
    int match(const char* text, bool caseSensitive = false) const;
    // Removes the first element that matches text ignoring case.
    void dump(const char* text);
    void clear();
    void copy(const KxStringArray& other);

    // Every element of this array has an exactly equal counterpart at the same
    // index of other (other's further elements are not looked at).
    bool equals(const KxStringArray& other) const;
    bool operator==(const KxStringArray& other) const { return equals(other); }
    bool operator!=(const KxStringArray& other) const { return !equals(other); }

    // "\"a\",\"b\"".
    KxString toString() const;

    // Version 1, the platform count, each element as a platform string. Reading
    // appends to the present elements.
    void writeObject(CArchive& archive) const override;
    void readObject(CArchive& archive) override;

private:
    char* element(int i) const { return static_cast<char*>(items.getElement(i)); }
    template <class Each>
    static void forEachToken(char* text, const char* delims, Each each);

    KxVectorBuffer items;
};
