// A host of the platform layer alone: it archives a string array and reads it
// back through the platform's own classes, without the library above it.
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/CStringArray.h"
#include "platform/core/WavemillVersion.h"

#include <cstdio>

int main()
{
    CStringArray names;
    names.Add("IA");
    names.Add("VB");
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        names.Serialize(out);
    }
    file.SeekToBegin();
    CStringArray back;
    {
        CArchive in(&file, CArchive::load);
        back.Serialize(in);
    }
    std::printf("wavemill platform %s: %d names\n", wavemillVersion(), int(back.GetSize()));
    return back.GetSize() == 2 && back[1] == "VB" ? 0 : 1;
}
