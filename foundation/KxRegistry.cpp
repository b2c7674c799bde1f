/*
 * Reads and writes string values below a product key in a settings store. Each operation turns its
 * dotted path into a full key with keyPath, opens a store for the current branch with storeFor and
 * passes the call on. setParent must have succeeded once before that, because the property and
 * listing methods give up while parentPath is empty.
 */
#include "foundation/KxRegistry.h"
#include "foundation/KxProperties.h"
#include "foundation/KxStringArray.h"
#include "platform/core/CSettingsStore.h"

#include <string>

namespace {

CSettingsStore storeFor(int root)
{
    // The store is built anew for each call, so a change by setContext takes effect with the next
    // operation.
    return CSettingsStore(root == 1 ? CSettingsStore::systemScope : CSettingsStore::userScope);
}

std::string text(const char* value) { return value ? std::string(value) : std::string(); }

} // namespace

KxRegistry::KxRegistry(int context, const char* company, const char* product) : root(0)
{
    setContext(context);
    setParent(company, product);
}

void KxRegistry::setContext(int context)
{
    if (context == 0 || context == 1)
        root = context;
}

void KxRegistry::setParent(const char* company, const char* product)
{
    // Without a company the earlier parent path stays in force, so a failed call does not detach
    // the object from its key.
    if (!company || !*company)
        return;
    parentPath = "Software\\";
    parentPath += company;
    if (product && *product) {
        parentPath += "\\";
        parentPath += product;
    }
}

KxString KxRegistry::keyPath(const char* path) const
{
    KxString full(parentPath);
    if (!path)
        return full;
    // Empty pieces (leading, trailing or doubled dots) name no level.
    std::string piece;
    // The terminator is handled like a dot so that the last piece is also added. For
    // ".display..colours" the loop appends "\\display" and then "\\colours"; the empty pieces add
    // nothing.
    for (const char* p = path;; ++p) {
        if (*p == '.' || *p == 0) {
            if (!piece.empty()) {
                full += "\\";
                full += piece.c_str();
            }
            piece.clear();
            if (*p == 0)
                break;
        } else {
            piece += *p;
        }
    }
    return full;
}

bool KxRegistry::exists() const { return isKey(parentPath); }

bool KxRegistry::isKey(const char* fullPath) const
{
    if (!fullPath || !*fullPath)
        return false;
    return storeFor(root).KeyExists(fullPath);
}

bool KxRegistry::addProperty(const char* path, const char* name, const char* value)
{
    if (parentPath.isEmpty())
        return false;
    // The final argument is what separates this call from setProperty: true lets the store create
    // the key.
    return storeFor(root).SetValue(keyPath(path).c_str(), text(name), text(value), true);
}

bool KxRegistry::setProperty(const char* path, const char* name, const char* value)
{
    if (parentPath.isEmpty())
        return false;
    return storeFor(root).SetValue(keyPath(path).c_str(), text(name), text(value), false);
}

KxString KxRegistry::getProperty(const char* path, const char* name) const
{
    std::string value;
    if (parentPath.isEmpty() || !storeFor(root).GetValue(keyPath(path).c_str(), text(name), value))
        return KxString();
    // This constructor stops at a zero byte, so a stored value that contains one is returned only
    // up to it.
    return KxString(value.c_str(), 0, unsigned(value.size()));
}

bool KxRegistry::removeProperty(const char* path, const char* name)
{
    return !parentPath.isEmpty() && storeFor(root).RemoveValue(keyPath(path).c_str(), text(name));
}

bool KxRegistry::removeKey(const char* path)
{
    if (!path || !*path || parentPath.isEmpty())
        return false;
    const KxString key = keyPath(path);
    // A path such as "." passes the test for empty text but still resolves to the product key,
    // which must not be removed through here.
    if (key == parentPath)
        return false; // the path held no level
    return storeFor(root).RemoveKey(key.c_str());
}

bool KxRegistry::listValues(const char* path, KxStringArray& names) const
{
    std::vector<std::string> found;
    if (parentPath.isEmpty() || !storeFor(root).ListValues(keyPath(path).c_str(), found))
        return false;
    // Names are added only after the store has answered, so a failure leaves the caller's list as
    // it was.
    for (const std::string& name : found)
        names.add(name.c_str());
    return true;
}

bool KxRegistry::getProperties(const char* path, KxProperties& properties) const
{
    std::vector<std::pair<std::string, std::string>> found;
    if (parentPath.isEmpty() || !storeFor(root).ListStringValues(keyPath(path).c_str(), found))
        return false;
    // Going through addProperty means a name already in properties gets its value replaced, not a
    // second entry.
    for (const auto& [name, value] : found)
        properties.addProperty(name.c_str(), value.c_str());
    return true;
}
