#pragma once
// For processes without a host application object of their own (command-line
// tools, test and fuzz harnesses): creates the one the window layer needs for
// fonts, images, windows and the clipboard. Without a display it runs
// offscreen. Returns true when it created the object, false when one existed;
// a created object lives until the process ends.
#include "platform/core/WavemillExport.h"
WAVEMILL_EXPORT bool EnsurePlatformApplication(const char* programName);
