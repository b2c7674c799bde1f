#pragma once
// The registry of control modules: which shared library makes the controls of
// a class identifier ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", case ignored).
// It is read from a registration file that the build tree provides and that
// installing writes, "wavemill/control-modules" in the folder of the platform
// library. Each line is a class identifier and the module's file name, which
// a relative name gives relative to the registration file's folder; blank
// lines and lines starting with '#' are skipped. Nothing else names a module.
#include "platform/core/WavemillExport.h"

#include <string>
#include <string_view>

namespace wavemill::ui {

class WAVEMILL_EXPORT CControlRegistry
{
public:
    // The module file of classId, or empty when none is registered (or the
    // identifier is malformed).
    static std::string ModuleForClass(std::string_view classId);
    // The registration file read: the one beside the platform library, or the
    // one a host program chose with UseRegistrationFile.
    static std::string RegistrationFile();
    // A host (or a test) reads another registration file; empty returns to
    // the one beside the platform library.
    static void UseRegistrationFile(std::string_view path);
    // Whether text is a class identifier of the braced form.
    static bool IsClassId(std::string_view text);
};

} // namespace wavemill::ui
