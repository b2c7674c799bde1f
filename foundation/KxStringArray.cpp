/*
 * Keeps a list of heap-duplicated C strings in an untyped pointer buffer. Insertions go through
 * add, which duplicates the text; set, dump and clear free what they replace or drop, so a stored
 * pointer belongs to one array only. The merge family first looks the text up with match, ignoring
 * case, and adds it only when it is absent. Token splitting cuts a writable buffer in place and
 * hands the pieces to add or merge.
 */
#include "foundation/KxStringArray.h"

#include "platform/core/CArchive.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

const char* const KxStringArray::szDelim = " \t\n";

namespace {

constexpr std::int32_t archiveVersion = 1;

// Gives malloc memory, so the copies must be released with free and not delete. Text must not be
// null; callers check first.
char* duplicate(const char* text)
{
    char* copy = strdup(text);
    if (copy == nullptr)
        throw std::bad_alloc();
    return copy;
}

// The exact branch uses strcmp and the other one folds case itself, so KxString::bCaseSensitive
// has no influence on either result.
bool sameText(const char* a, const char* b, bool caseSensitive)
{
    return (caseSensitive ? std::strcmp(a, b) : KxString::compareIgnoringCase(a, b)) == 0;
}

} // namespace

KxStringArray::KxStringArray(const KxStringArray& other)
{
    copy(other);
}

KxStringArray& KxStringArray::operator=(const KxStringArray& other)
{
    copy(other);
    return *this;
}

KxStringArray::~KxStringArray()
{
    clear();
}

void KxStringArray::add(const char* text)
{
    if (text == nullptr)
        return;
    char* copy = duplicate(text);
    // Until addElement succeeds the copy has no owner, so it is freed here before the exception
    // travels on.
    try {
        items.addElement(copy);
    } catch (...) {
        std::free(copy);
        throw;
    }
}

bool KxStringArray::merge(const char* text)
{
    if (text == nullptr || *text == 0 || match(text, false) >= 0)
        return false;
    add(text);
    return true;
}

// Each text is matched against the list as grown so far, so duplicates within other collapse too:
// merging {"a", "A"} into an empty array leaves just "a".
void KxStringArray::merge(const KxStringArray& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < other.size(); ++i)
        merge(other.get(i));
}

template <class Each>
void KxStringArray::forEachToken(char* text, const char* delims, Each each)
{
    if (text == nullptr)
        return;
    if (delims == nullptr)
        delims = szDelim;
    char* rest = text;
    // strsep overwrites each delimiter it meets with a terminator and sets rest to null after the
    // last piece, which ends the loop. Adjacent delimiters yield empty pieces: "a,,b" cut at ","
    // gives "a", "" and "b", and the middle one is skipped.
    while (char* piece = strsep(&rest, delims)) {
        if (*piece != 0)
            each(piece);
    }
}

void KxStringArray::addTokens(char* text, const char* delims)
{
    forEachToken(text, delims, [this](const char* piece) { add(piece); });
}

void KxStringArray::mergeTokens(char* text, const char* delims)
{
    forEachToken(text, delims, [this](const char* piece) { merge(piece); });
}

void KxStringArray::mergeTokens(const KxString& text, const char* delims)
{
    // A private copy, cut in place.
    char* pieces = duplicate(text.c_str());
    // Passing a char* selects the overload that cuts its argument. The merged elements are
    // duplicates of their own, so the buffer can go afterwards.
    try {
        mergeTokens(pieces, delims);
    } catch (...) {
        std::free(pieces);
        throw;
    }
    std::free(pieces);
}

const char* KxStringArray::get(int i) const
{
    return (i >= 0 && i < items.size()) ? element(i) : nullptr;
}

void KxStringArray::set(int i, const char* text)
{
    if (i < 0 || i >= items.size())
        return;
    if (text == nullptr)
        return;
    // Duplicated before the old element is freed: text may be that very element, and a failed
    // allocation leaves the array unchanged.
    char* copy = duplicate(text);
    std::free(element(i));
    items.getElement(i) = copy;
}

int KxStringArray::match(const char* text, bool caseSensitive) const
{
    if (text == nullptr)
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (sameText(element(i), text, caseSensitive))
            return i;
    return -1;
}

void KxStringArray::dump(const char* text)
{
    const int i = match(text, false);
    if (i < 0)
        return;
    // The text is not read after match, so a caller may pass a pointer obtained from get.
    std::free(element(i));
    items.removeElementAt(i);
}

void KxStringArray::clear()
{
    for (int i = 0; i < items.size(); ++i)
        std::free(element(i));
    items.removeAll();
}

void KxStringArray::copy(const KxStringArray& other)
{
    // Without this test, copying an array onto itself would clear the source before reading it.
    if (&other == this)
        return;
    clear();
    items.ensureCapacity(other.size());
    for (int i = 0; i < other.size(); ++i)
        add(other.get(i));
}

bool KxStringArray::equals(const KxStringArray& other) const
{
    for (int i = 0; i < items.size(); ++i) {
        const char* theirs = other.get(i);
        if (theirs == nullptr || std::strcmp(element(i), theirs) != 0)
            return false;
    }
    return true;
}

KxString KxStringArray::toString() const
{
    KxString text;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        text += '"';
        text += element(i);
        text += '"';
    }
    return text;
}

void KxStringArray::writeObject(CArchive& archive) const
{
    // The order of version, count and strings must stay the same as in readObject.
    archive << archiveVersion;
    archive.WriteCount(DWORD(items.size()));
    for (int i = 0; i < items.size(); ++i)
        archive.WriteString(element(i));
}

void KxStringArray::readObject(CArchive& archive)
{
    std::int32_t version = 0;
    archive >> version;
    const DWORD count = archive.ReadCount();
    for (DWORD i = 0; i < count; ++i)
        add(archive.ReadString());
}
