// Connects the drawing layer to the resources: bitmaps for CBitmap::LoadBitmap.
// (Named cursors are loaded by the window layer, which builds on this one.)
#include "platform/gdi/CBitmap.h"
#include "platform/res/ResourceImages.h"

#include <string>
#include <vector>

namespace {

bool lookupBitmap(const char* name, std::vector<unsigned char>& fileBytes)
{
    if (!name)
        return false;
    fileBytes = wavemill::res::bitmapFileBytes(name);
    return !fileBytes.empty();
}

struct Installer {
    Installer() { CBitmap::SetResourceLookup(&lookupBitmap); }
};

const Installer installer;

} // namespace
