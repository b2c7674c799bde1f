#pragma once
#include "platform/core/WavemillExport.h"

// Version of the library a host program runs against, as "major.minor.patch".
WAVEMILL_EXPORT const char* wavemillVersion();
