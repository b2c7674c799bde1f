/*
 * Keeps pairs in two parallel string lists, where index i in keys belongs to index i in values.
 * Lookup by key is a linear search through getKeyIndex, and the methods that add, replace or load
 * pairs must keep both lists the same length.
 */
#include "foundation/KxProperties.h"
#include "platform/core/CArchive.h"

#include <cstring>

int KxProperties::getKeyIndex(const char* key) const
{
    if (!key || !*key)
        return -1;
    for (int i = 0; i < keys.size(); ++i)
        if (std::strcmp(keys.get(i), key) == 0)
            return i;
    return -1;
}

KxString KxProperties::getProperty(const char* key) const
{
    const int i = getKeyIndex(key);
    return i < 0 ? KxString() : KxString(values.get(i));
}

void KxProperties::addProperty(const char* key, const char* value)
{
    // A null or empty key is never found, so each such call appends another pair with an empty
    // key.
    if (getKeyIndex(key) >= 0) {
        setProperty(key, value);
        return;
    }
    keys.add(key ? key : "");
    values.add(value ? value : "");
}

void KxProperties::setProperty(const char* key, const char* value)
{
    const int i = getKeyIndex(key);
    if (i >= 0)
        values.set(i, value ? value : "");
}

void KxProperties::copy(const KxProperties& other)
{
    if (&other == this)
        return;
    keys.copy(other.keys);
    values.copy(other.values);
}

void KxProperties::writeObject(CArchive& archive) const
{
    archive << int(1);
    // The order is fixed: readObject expects all the keys, then all the values, each list with its
    // own count.
    for (const KxStringArray* list : {&keys, &values}) {
        archive.WriteCount(DWORD(list->size()));
        for (int i = 0; i < list->size(); ++i)
            archive.WriteString(list->get(i));
    }
}

void KxProperties::readObject(CArchive& archive)
{
    int version = 0;
    archive >> version;
    if (version > 1)
        return;
    // Read both lists whole before adding, so a truncated archive adds nothing
    // and the two lists stay parallel.
    KxStringArray readKeys, readValues;
    for (KxStringArray* list : {&readKeys, &readValues}) {
        const DWORD count = archive.ReadCount();
        for (DWORD i = 0; i < count; ++i)
            list->add(archive.ReadString());
    }
    // Lists of unequal length are cut to the shorter one. Pairs are appended without a key search,
    // so a key already present stays first and keeps winning lookups.
    const int pairs = readKeys.size() < readValues.size() ? readKeys.size() : readValues.size();
    for (int i = 0; i < pairs; ++i) {
        keys.add(readKeys.get(i));
        values.add(readValues.get(i));
    }
}
