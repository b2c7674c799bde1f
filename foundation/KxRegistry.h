#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"

class KxProperties;
class KxStringArray;

// String values in the settings store under a per-product key
// "Software\\company\\product"; sub-keys are addressed by dotted paths
// ("display.colours" is "Software\\company\\product\\display\\colours").
// Failures show only in the results (false or an empty string).
class WAVEMILL_EXPORT KxRegistry
{
public:
    // context 0: the current user's branch, 1: the machine-wide branch.
    explicit KxRegistry(int context = 0, const char* company = nullptr, const char* product = nullptr);

    // 0 or 1; other values leave the branch unchanged.
    void setContext(int context);
    int getContext() const { return root; }
    // Nothing for a null or empty company; "Software\\company" when product is
    // null or empty.
    void setParent(const char* company, const char* product);
    const KxString& getParentPath() const { return parentPath; }

    bool exists() const;
    // fullPath is relative to the branch, not to the product key.
    bool isKey(const char* fullPath) const;
    // Creates the key (and missing levels) when needed.
    bool addProperty(const char* path, const char* name, const char* value);
    // Only in an existing key.
    bool setProperty(const char* path, const char* name, const char* value);
    KxString getProperty(const char* path, const char* name) const;
    bool removeProperty(const char* path, const char* name);
    // Removes the last level of path; the key must have no sub-keys.
    bool removeKey(const char* path);
    // Appends the key's value names; a null or empty path is the product key.
    bool listValues(const char* path, KxStringArray& names) const;
    // addProperty(name, text) for each string value of the key.
    bool getProperties(const char* path, KxProperties& properties) const;

private:
    // parentPath followed by each piece of the dotted path after a backslash.
    KxString keyPath(const char* path) const;

    int root;            // 0 user, 1 machine
    KxString parentPath; // "Software\\company\\product", empty until set
};
