/*
 * Answers a few questions about the running system through POSIX calls and passes clock, exit and
 * cursor requests on to the platform layer. The user and computer names are gathered as
 * std::string and shortened by cut to fixed limits on their way out. An empty string means that no
 * source gave a name.
 */
#include "foundation/KxSystem.h"
#include "platform/core/PlatformClock.h"
#include "platform/ui/CCursor.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

KxString KxSystem::sName;

namespace {

constexpr unsigned kMaxUserName = 79;
constexpr unsigned kMaxComputerName = 15;

KxString cut(const std::string& text, unsigned most)
{
    const unsigned n = unsigned(text.size() < most ? text.size() : most);
    return KxString(text.c_str(), 0, n);
}

std::string userFromPasswordFile()
{
    // getpwuid_r puts the entry's strings into this buffer, so the name is copied into the
    // returned std::string before the buffer goes away.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return found->pw_name;
    return {};
}

} // namespace

DWORD KxSystem::currentTimeMillis() { return GetTickCount(); }

void KxSystem::exit(int code) { std::exit(code); }

KxString KxSystem::getName()
{
    // Neither of the two families exists here: sName stays empty.
    return sName;
}

KxString KxSystem::getUserName()
{
    // Sources are tried in order until one gives a non-empty name: the password entry of the
    // effective user, the login name, then the environment.
    std::string name = userFromPasswordFile();
    if (name.empty()) {
        char login[256] = {};
        if (getlogin_r(login, sizeof login) == 0)
            name = login;
    }
    if (name.empty()) {
        for (const char* variable : {"USER", "LOGNAME"}) {
            const char* value = std::getenv(variable);
            if (value && *value) {
                name = value;
                break;
            }
        }
    }
    return cut(name, kMaxUserName);
}

KxString KxSystem::getComputerName()
{
    char host[HOST_NAME_MAX + 1] = {};
    // The last byte is held back and stays zero, so the name is terminated even if the system cuts
    // it.
    if (gethostname(host, sizeof host - 1) != 0)
        return KxString();
    std::string name(host);
    // Keeps the part before the first dot: "build7.lab.local" becomes "build7".
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return cut(name, kMaxComputerName);
}

HCURSOR__* KxSystem::loadCursor(const char* name)
{
    if (!name || !*name)
        return nullptr;
    return LoadCursor(name);
}
