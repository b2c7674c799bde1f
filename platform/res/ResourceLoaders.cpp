// Connects the drawing and window layers to the resources: bitmaps for
// CBitmap::LoadBitmap and named cursors for LoadCursor.
#include "platform/gdi/CBitmap.h"
#include "platform/res/ResourceImages.h"
#include "platform/ui/CCursor.h"

#include <QBuffer>

#include <cctype>
#include <map>
#include <mutex>
#include <string>

namespace {

struct EncodedCursor {
    QByteArray png;
    QPoint hotSpot;
};

bool loadCursorResource(LPCTSTR name, const unsigned char** bytes, unsigned* size, int* hotX, int* hotY)
{
    if (!name)
        return false;
    static std::mutex mutex;
    static std::map<std::string, EncodedCursor> cache; // the bytes handed out stay valid
    std::string key(name);
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    std::lock_guard lock(mutex);
    auto found = cache.find(key);
    if (found == cache.end()) {
        QPoint hotSpot;
        const QImage image = wavemill::res::loadCursorImage(name, &hotSpot);
        if (image.isNull())
            return false;
        EncodedCursor encoded;
        QBuffer buffer(&encoded.png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        encoded.hotSpot = hotSpot;
        found = cache.emplace(key, std::move(encoded)).first;
    }
    *bytes = reinterpret_cast<const unsigned char*>(found->second.png.constData());
    *size = unsigned(found->second.png.size());
    *hotX = found->second.hotSpot.x();
    *hotY = found->second.hotSpot.y();
    return true;
}

bool lookupBitmap(const char* name, std::vector<unsigned char>& fileBytes)
{
    if (!name)
        return false;
    fileBytes = wavemill::res::bitmapFileBytes(name);
    return !fileBytes.empty();
}

struct Installer {
    Installer()
    {
        SetCursorResourceLoader(&loadCursorResource);
        CBitmap::SetResourceLookup(&lookupBitmap);
    }
};

const Installer installer;

} // namespace
