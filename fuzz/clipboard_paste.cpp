// Puts arbitrary bytes on the (offscreen) clipboard under one of the types
// other programs offer, then reads them the way the library does: text blocks
// into small and large buffers, pictures as bitmaps and metafiles.
#include "framework/KxClipboard.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "fuzz_clipboard_paste";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

const char* const kTypes[] = {
    "text/plain", "text/csv", "text/rtf", "application/rtf", "image/png", "image/emf", "image/x-emf",
    "application/x-qt-windows-mime;value=\"Csv\"",
    "application/x-qt-windows-mime;value=\"Rich Text Format\"",
    "application/x-wavemill-format;value=\"CF_TEXT\"",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    if (size == 0)
        return 0;
    const char* type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(type), QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    QGuiApplication::clipboard()->setMimeData(mime);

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
