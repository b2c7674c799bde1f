#include "foundation/KxException.h"

#include <cstdio>

// Stand-in until the window layer provides the exception dialog.
int KxException::ReportError(UINT, UINT)
{
    std::fprintf(stderr, "%s\n%s\n", getTitle().c_str(), getMessage().c_str());
    return 1;
}
