// Feeds arbitrary bytes to the archive readers of the foundation value types:
// strings, string arrays and bit sets, read one after another from one stream.
#include "foundation/KxBitSet.h"
#include "foundation/KxString.h"
#include "foundation/KxStringArray.h"
#include "platform/core/CArchive.h"
#include "platform/core/CArchiveException.h"
#include "platform/core/CMemFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemFile file(data, static_cast<UINT>(size));
    CArchive archive(&file, CArchive::load);
    try {
        KxString text;
        text.readObject(archive);
        KxStringArray texts;
        texts.readObject(archive);
        KxBitSet bits;
        bits.readObject(archive);
    } catch (CException* error) {
        error->Delete();
    }
    return 0;
}
