/*
 * Gives the version as a literal that callers must not free.
 */
#include "platform/core/WavemillVersion.h"

const char* wavemillVersion()
{
    return "0.1.0";
}
