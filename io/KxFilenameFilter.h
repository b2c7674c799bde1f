#pragma once

// Chooses which names a directory listing returns.
class KxFilenameFilter
{
public:
    virtual ~KxFilenameFilter() = default;
    // The base accepts every name.
    virtual bool accept(const char* name)
    {
        (void)name;
        return true;
    }
};
