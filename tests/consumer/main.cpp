// Builds against the installed package only: a host program outside the tree.
#include "platform/core/WavemillVersion.h"
#include <cstdio>
#include <cstring>

int main()
{
    const char* version = wavemillVersion();
    std::printf("wavemill %s\n", version);
    return std::strlen(version) > 0 ? 0 : 1;
}
