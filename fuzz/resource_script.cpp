// Resource scripts from outside (a host's own resources) must never crash the
// parser: every input either parses or yields one error with a position.
#include "platform/res/ResourceModule.h"
#include "platform/res/ResourceScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    wavemill::res::ScriptError error;
    auto module = wavemill::res::ResourceModule::fromScript(text, "fuzz.rc", &error);
    if (!module) {
        if (error.line < 1 || error.column < 1 || error.message.empty())
            __builtin_trap();
        return 0;
    }
    // Lookups are linear in the module; a few of each keep a long script from
    // making the target itself quadratic.
    std::size_t looked = 0;
    for (const auto& dialog : module->script().dialogs) {
        for (const auto& control : dialog.controls)
            (void)control.kind();
        if (++looked <= 16)
            (void)module->findDialog(dialog.name);
    }
    looked = 0;
    for (const auto& menu : module->script().menus) {
        if (++looked <= 16)
            (void)module->findMenu(menu.name);
    }
    return 0;
}
