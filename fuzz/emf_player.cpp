// Enhanced metafiles come from outside (files, the clipboard): playing any bytes
// into an image device, and into a recording device, must never crash.
#include "platform/gdi/CMetaFileDC.h"

#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Font look-ups for face names made up by the fuzzer fill fontconfig's own
// caches, which it never frees; those are not leaks of the player.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    HENHMETAFILE metaFile = SetEnhMetaFileBits(UINT(size), data);
    if (!metaFile)
        return 0;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    CDC dc;
    dc.attachImage(&image);
    const CRect bounds(0, 0, 64, 48);
    dc.PlayMetaFile(metaFile, &bounds);
    CMetaFileDC recorder;
    recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr);
    recorder.PlayMetaFile(metaFile, &bounds);
    DeleteEnhMetaFile(recorder.CloseEnhanced());
    DeleteEnhMetaFile(metaFile);
    return 0;
}
