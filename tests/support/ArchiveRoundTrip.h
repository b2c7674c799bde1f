#pragma once
// An archive round trip through memory for objects written by hand (Serialize,
// writeObject) rather than through WriteObject/ReadObject.
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <vector>

namespace wavemill_test {

// Runs store on an archive writing to memory, then load on an archive reading
// those bytes back; returns the bytes, for tests that check the layout too.
// Throws what the archives throw.
template <class Store, class Load>
std::vector<BYTE> archiveRoundTrip(Store&& store, Load&& load)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        store(archive);
        archive.Close();
    }
    std::vector<BYTE> bytes = file.GetBytes();
    CMemFile input(bytes);
    CArchive archive(&input, CArchive::load);
    load(archive);
    archive.Close();
    return bytes;
}

} // namespace wavemill_test
