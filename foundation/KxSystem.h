#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "platform/core/WinTypes.h"

struct HCURSOR__;

// A few platform queries, all static.
class WAVEMILL_EXPORT KxSystem
{
public:
    // The platform family, computed once by getName().
    static KxString sName;

    // Milliseconds from the platform clock: a 32-bit count that wraps after
    // about 49.7 days.
    static DWORD currentTimeMillis();
    [[noreturn]] static void exit(int code);
    // "Win95" or "WinNT" for those families; empty on every other system.
    static KxString getName();
    // The logged-on user, at most 79 characters.
    static KxString getUserName();
    // The computer's network name without domain, at most 15 characters.
    static KxString getComputerName();
    // The cursor resource of that name ("HAND_OPEN", ...); null when there is none.
    static HCURSOR__* loadCursor(const char* name);
};
