// Builds against the installed package only: a host program outside the tree.
// It uses headers from several folders and round-trips a string through the
// archive, so a missing header, symbol or registration shows here.
#include "foundation/KxString.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/WavemillVersion.h"

#include <cstdio>
#include <cstring>

int main()
{
    KxString text("phase A");
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        text.writeObject(out);
    }
    file.SeekToBegin();
    KxString back;
    {
        CArchive in(&file, CArchive::load);
        back.readObject(in);
    }
    std::printf("wavemill %s: %s\n", wavemillVersion(), back.c_str());
    return std::strcmp(back.c_str(), "phase A") == 0 ? 0 : 1;
}
