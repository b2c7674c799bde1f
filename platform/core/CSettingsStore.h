#pragma once
// A hierarchical store of named string values that survives the process, in
// the shape of the registry: a root branch (the user's or the machine's), keys
// separated by '\\' and string values named within a key.
//
// Keys below "Software\\company\\product" live in one INI file per company and
// product, <directory>/<company>/<product>.ini, with the deeper levels as
// groups; the values of "Software\\company" itself live in <company>.ini.
// <directory> is the user's configuration directory (user scope) or the
// system-wide one (system scope); tests may point either elsewhere.
//
// A key exists while its file exists (product level) or while it holds values
// or sub-keys. Every operation reports failure through its result and leaves
// the store unchanged when it fails.
#include "platform/core/WavemillExport.h"
#include <string>
#include <utility>
#include <vector>

class WAVEMILL_EXPORT CSettingsStore
{
public:
    enum Scope
    {
        userScope = 0,
        systemScope = 1,
    };

    // Makes directory the base of scope's files; an empty directory restores
    // the system's default.
    static void SetDirectory(Scope scope, const std::string& directory);
    static std::string GetDirectory(Scope scope);

    explicit CSettingsStore(Scope scope = userScope) : m_scope(scope) {}
    Scope GetScope() const { return m_scope; }
    void SetScope(Scope scope) { m_scope = scope; }

    // keyPath is '\\'-separated and relative to the root, e.g.
    // "Software\\Company\\Product\\display\\colours".
    bool KeyExists(const std::string& keyPath) const;
    // Sets a string value; with createKey false only in an existing key.
    bool SetValue(const std::string& keyPath, const std::string& name, const std::string& value,
                  bool createKey);
    bool GetValue(const std::string& keyPath, const std::string& name, std::string& value) const;
    bool RemoveValue(const std::string& keyPath, const std::string& name);
    // Deletes a key that has no sub-keys.
    bool RemoveKey(const std::string& keyPath);
    // The names of the key's values (sorted); false when the key
    // does not exist.
    bool ListValues(const std::string& keyPath, std::vector<std::string>& names) const;
    // Name and text of each string value of the key.
    bool ListStringValues(const std::string& keyPath,
                          std::vector<std::pair<std::string, std::string>>& values) const;

private:
    static std::string s_directories[2]; // test overrides; empty means the default
    Scope m_scope;
};
