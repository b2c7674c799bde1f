/*
 * Keeps parsed scripts and their decoded images in modules, and answers lookups across a
 * process-wide list of them. The free find functions wrap a member lookup and pass it to
 * searchModules, which asks the registered modules from the latest to the earliest, then the
 * library's own, and stops at the first hit. One mutex guards both the list and the switch for the
 * library module. Results point into a module, so they last no longer than the module and its
 * stored data.
 */
#include "platform/res/ResourceModule.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace wavemill::res {

std::shared_ptr<ResourceModule> ResourceModule::fromScript(std::string_view text, std::string_view fileName,
                                                           ScriptError* error)
{
    std::optional<ResourceScript> script = parseResourceScript(text, fileName, error);
    if (!script)
        return nullptr;
    auto module = std::make_shared<ResourceModule>();
    module->script_ = std::move(*script);
    return module;
}

// Parses the script first, then copies the images in beside it. The result is not null: when the
// script fails to parse, the images still go into an otherwise empty module.
std::shared_ptr<ResourceModule> ResourceModule::fromEmbedded(const EmbeddedResources& embedded)
{
    ScriptError error;
    const std::string_view text(reinterpret_cast<const char*>(embedded.script), embedded.scriptSize);
    std::shared_ptr<ResourceModule> module = fromScript(text, embedded.fileName, &error);
    if (!module) {
        // The compiler checked this text at build time; reaching here means a
        // mismatch between compiler and library, so say so and carry on empty.
        std::fprintf(stderr, "%s\n", error.toString().c_str());
        module = std::make_shared<ResourceModule>();
    }
    for (std::size_t i = 0; i < embedded.imageCount; ++i) {
        const EmbeddedImage& image = embedded.images[i];
        if (image.width <= 0 || image.height <= 0 || !image.pixels)
            continue;
        ImageData data;
        data.width = image.width;
        data.height = image.height;
        data.hotX = image.hotX;
        data.hotY = image.hotY;
        // Reads width times height pixels, so the source array must hold at least that many. The
        // product is formed in size_t, where two large int sizes do not overflow as they could in
        // int.
        data.pixels.assign(image.pixels, image.pixels + std::size_t(image.width) * std::size_t(image.height));
        module->addImage(image.kind, ResourceId::parse(image.name), std::move(data));
    }
    return module;
}

const DialogTemplate* ResourceModule::findDialog(const ResourceId& id) const
{
    for (const DialogTemplate& dialog : script_.dialogs) {
        if (dialog.name.matches(id))
            return &dialog;
    }
    return nullptr;
}

const MenuTemplate* ResourceModule::findMenu(const ResourceId& id) const
{
    for (const MenuTemplate& menu : script_.menus) {
        if (menu.name.matches(id))
            return &menu;
    }
    return nullptr;
}

const std::string* ResourceModule::findString(int id) const
{
    auto it = script_.strings.find(id);
    return it == script_.strings.end() ? nullptr : &it->second;
}

const ImageData* ResourceModule::findImage(ImageKind kind, const ResourceId& id) const
{
    for (const Image& image : images_) {
        if (image.kind == kind && image.id.matches(id))
            return &image.data;
    }
    return nullptr;
}

// Keeps one image per kind and id: a second one with a matching id replaces the data of the first
// in place. Adding may move the stored images, so pointers from earlier findImage calls must not
// be kept across it.
void ResourceModule::addImage(ImageKind kind, const ResourceId& id, ImageData image)
{
    auto it = std::find_if(images_.begin(), images_.end(),
                           [&](const Image& existing) { return existing.kind == kind && existing.id.matches(id); });
    if (it != images_.end())
        it->data = std::move(image);
    else
        images_.push_back(Image{kind, id, std::move(image)});
}

const ResourceModule& libraryResources()
{
    // Built on first use; C++ runs the initialisation of a local static once, even when several
    // threads arrive together.
    static const std::shared_ptr<ResourceModule> module = ResourceModule::fromEmbedded(wavemillEmbeddedResources());
    return *module;
}

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<const ResourceModule>> modules; // latest last
    bool librarySearched = true;
};

Registry& registry()
{
    // Created on the first call, so a static initialiser in another source file can register a
    // module whatever order the initialisers run in.
    static Registry instance;
    return instance;
}

// The find argument takes a module and returns a pointer, with null meaning "not here". It runs
// with the mutex held for registered modules, so it must not call back into the registry: the
// mutex is not recursive.
template <typename Find>
auto searchModules(Find find) -> decltype(find(libraryResources()))
{
    {
        Registry& reg = registry();
        std::lock_guard lock(reg.mutex);
        for (auto it = reg.modules.rbegin(); it != reg.modules.rend(); ++it) {
            if (auto found = find(**it))
                return found;
        }
        if (!reg.librarySearched)
            return decltype(find(libraryResources()))(nullptr);
    }
    // Reached after the lock is released, so building the library module on first use does not
    // block the registry.
    return find(libraryResources());
}

} // namespace

void registerModule(std::shared_ptr<const ResourceModule> module)
{
    // Dropping null here lets searchModules dereference the entries without a test.
    if (!module)
        return;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.modules.push_back(std::move(module));
}

void unregisterModule(const ResourceModule* module)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    // Removes every entry for the module, so one call undoes repeated registrations; an unknown
    // pointer changes nothing.
    std::erase_if(reg.modules, [&](const auto& entry) { return entry.get() == module; });
}

void setLibraryModuleSearched(bool searched)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.librarySearched = searched;
}

const DialogTemplate* findDialog(std::string_view nameOrNumber)
{
    const ResourceId id = ResourceId::parse(nameOrNumber);
    return searchModules([&](const ResourceModule& m) { return m.findDialog(id); });
}

const DialogTemplate* findDialog(int number)
{
    const ResourceId id = ResourceId::fromNumber(number);
    return searchModules([&](const ResourceModule& m) { return m.findDialog(id); });
}

const MenuTemplate* findMenu(std::string_view nameOrNumber)
{
    const ResourceId id = ResourceId::parse(nameOrNumber);
    return searchModules([&](const ResourceModule& m) { return m.findMenu(id); });
}

const MenuTemplate* findMenu(int number)
{
    const ResourceId id = ResourceId::fromNumber(number);
    return searchModules([&](const ResourceModule& m) { return m.findMenu(id); });
}

const std::string* findString(int id)
{
    return searchModules([&](const ResourceModule& m) { return m.findString(id); });
}

namespace {
const ImageData* findImage(ImageKind kind, std::string_view nameOrNumber)
{
    const ResourceId id = ResourceId::parse(nameOrNumber);
    return searchModules([&](const ResourceModule& m) { return m.findImage(kind, id); });
}
} // namespace

const ImageData* findBitmap(std::string_view nameOrNumber)
{
    return findImage(ImageKind::Bitmap, nameOrNumber);
}

const ImageData* findCursor(std::string_view nameOrNumber)
{
    return findImage(ImageKind::Cursor, nameOrNumber);
}

const ImageData* findIcon(std::string_view nameOrNumber)
{
    return findImage(ImageKind::Icon, nameOrNumber);
}

} // namespace wavemill::res
