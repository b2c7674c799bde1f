// Puts arbitrary bytes on the (offscreen) clipboard under one of the types
// other programs offer, then reads them the way the library does: text blocks
// into small and large buffers, pictures as bitmaps and metafiles.
#include "framework/KxClipboard.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/PlatformApplication.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kTypes[] = {
    "text/plain", "text/csv", "text/rtf", "application/rtf", "image/png", "image/emf", "image/x-emf",
    "application/x-qt-windows-mime;value=\"Csv\"",
    "application/x-qt-windows-mime;value=\"Rich Text Format\"",
    "application/x-wavemill-format;value=\"CF_TEXT\"",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsurePlatformApplication("fuzz_clipboard_paste");
    if (size == 0)
        return 0;
    const char* type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    // Offered as another program would: the bytes alone under its MIME type.
    if (!CClipboard::Open(nullptr))
        std::abort();
    CClipboard::Empty();
    CClipboard::SetMimeData(type, data + 1, size - 1);
    CClipboard::Close();

    for (int i = 0; KxClipboard::uFormats[i] != 0; ++i) {
        UINT format = KxClipboard::uFormats[i];
        unsigned length = 0;
        if (KxClipboard::getDataLength(format, &length, nullptr)) {
            std::vector<char> buffer(std::min<unsigned>(length, 1u << 20) + 1);
            if (!KxClipboard::getData(format, buffer.data(), unsigned(buffer.size()), nullptr))
                std::abort();
            if (std::memchr(buffer.data(), '\0', buffer.size()) == nullptr)
                std::abort();  // always terminated
        }
        char tiny[2];
        KxClipboard::getData(format, tiny, sizeof tiny, nullptr);
    }
    CBitmap bitmap;
    CClipboard::GetBitmap(bitmap);
    std::vector<unsigned char> emf;
    if (CClipboard::GetEnhMetaFile(emf) && !emf.empty() && CClipboard::Open(nullptr)) {
        // Offering pasted metafile bytes again renders them for other programs.
        CClipboard::SetEnhMetaFile(emf.data(), emf.size());
        CClipboard::Close();
    }
    return 0;
}
