#pragma once
// A set of resources (one parsed script and its decoded images) and the search
// across the modules of a process: the library's own, compiled in at build
// time, and any a host or a test registers. Lookups by name ignore case.
#include "platform/core/WavemillExport.h"
#include "platform/res/ResourceScript.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wavemill::res {

// Pixels are 0xAARRGGBB, row by row from the top; alpha 0 is transparent.
struct WAVEMILL_EXPORT ImageData {
    int width = 0;
    int height = 0;
    int hotX = 0; // cursors only
    int hotY = 0;
    std::vector<std::uint32_t> pixels;
};

// The form the resource compiler writes into the library.
struct WAVEMILL_EXPORT EmbeddedImage {
    const char* name; // "#123" for a numbered resource
    ImageKind kind;
    int width;
    int height;
    int hotX;
    int hotY;
    const std::uint32_t* pixels;
};

struct WAVEMILL_EXPORT EmbeddedResources {
    const char* fileName;
    const unsigned char* script;
    std::size_t scriptSize;
    const EmbeddedImage* images;
    std::size_t imageCount;
};

class WAVEMILL_EXPORT ResourceModule {
public:
    // Null when the text is not a valid script (error tells why).
    static std::shared_ptr<ResourceModule> fromScript(std::string_view text, std::string_view fileName,
                                                      ScriptError* error = nullptr);
    static std::shared_ptr<ResourceModule> fromEmbedded(const EmbeddedResources& embedded);

    const DialogTemplate* findDialog(const ResourceId& id) const;
    const MenuTemplate* findMenu(const ResourceId& id) const;
    const std::string* findString(int id) const;
    const ImageData* findImage(ImageKind kind, const ResourceId& id) const;
    void addImage(ImageKind kind, const ResourceId& id, ImageData image);

    const ResourceScript& script() const { return script_; }

private:
    struct Image {
        ImageKind kind;
        ResourceId id;
        ImageData data;
    };
    ResourceScript script_;
    std::vector<Image> images_;
};

// The library's own resources (resources/wavemill.rc).
WAVEMILL_EXPORT const ResourceModule& libraryResources();

// Registered modules are searched before the library's, the latest first. A
// module stays alive while registered; pointers found in it stay valid as long.
WAVEMILL_EXPORT void registerModule(std::shared_ptr<const ResourceModule> module);
WAVEMILL_EXPORT void unregisterModule(const ResourceModule* module);
// Whether the library's own module is searched (on at start). A host that
// brings a complete set of resources may turn it off; tests do, to see what
// happens when a resource is missing.
WAVEMILL_EXPORT void setLibraryModuleSearched(bool searched);

// Search across every module. A text of digits (or "#" and digits) names a number.
WAVEMILL_EXPORT const DialogTemplate* findDialog(std::string_view nameOrNumber);
WAVEMILL_EXPORT const DialogTemplate* findDialog(int id);
WAVEMILL_EXPORT const MenuTemplate* findMenu(std::string_view nameOrNumber);
WAVEMILL_EXPORT const MenuTemplate* findMenu(int id);
// The string table entry, or null.
WAVEMILL_EXPORT const std::string* findString(int id);
WAVEMILL_EXPORT const ImageData* findBitmap(std::string_view nameOrNumber);
WAVEMILL_EXPORT const ImageData* findCursor(std::string_view nameOrNumber);
WAVEMILL_EXPORT const ImageData* findIcon(std::string_view nameOrNumber);

} // namespace wavemill::res

// Written by the resource compiler into the library.
const wavemill::res::EmbeddedResources& wavemillEmbeddedResources();
