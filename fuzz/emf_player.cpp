// Enhanced metafiles come from outside (files, the clipboard): playing any bytes
// into an image device, and into a recording device, must never crash.
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/ui/PlatformApplication.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Font look-ups for face names made up by the fuzzer fill fontconfig's own
// caches, which it never frees; those are not leaks of the player.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsurePlatformApplication("fuzz_emf_player");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    HENHMETAFILE metaFile = SetEnhMetaFileBits(UINT(size), data);
    if (!metaFile)
        return 0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(64, 48, 1, 32, nullptr);
    CBitmap* previous = dc.SelectObject(&target);
    const CRect bounds(0, 0, 64, 48);
    dc.FillSolidRect(&bounds, RGB(255, 255, 255));
    dc.PlayMetaFile(metaFile, &bounds);
    dc.SelectObject(previous);
    CMetaFileDC recorder;
    recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr);
    recorder.PlayMetaFile(metaFile, &bounds);
    DeleteEnhMetaFile(recorder.CloseEnhanced());
    DeleteEnhMetaFile(metaFile);
    return 0;
}
