#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"

class CStringArray;
class KxFilenameFilter;

// A file or directory named by its path. Both '/' and '\\' separate directories
// on input; paths the class builds itself use '/'. Names are compared exactly,
// with the case the file system has.
class WAVEMILL_EXPORT KxFile
{
public:
    static const char* const szSeparators;  // "/\\"
    static const char chSeparator;          // '/'
    static const char* const szInvalidName; // characters a file name may not hold
    static const char* const szInvalidPath; // characters a path may not hold
    static const char* const szClass;

    // An empty or null path names the current directory.
    KxFile(const char* path = nullptr);
    KxFile(const KxString& path);

    static void setDirectory(const char* path);
    static KxString getDirectory();
    // Printable ASCII (32..126) without szInvalidName; false for null or empty.
    static bool isValidName(const char* text);
    static bool isValidPath(const char* text);
    // A valid path that starts with a separator or has a colon second.
    static bool isAbsolutePath(const char* text);
    // True when name matches a listing pattern with '*' and '?' ("*.*" matches
    // every name; a trailing ".*" also matches names without a dot, a trailing
    // "." only names without one).
    static bool matchesPattern(const char* name, const char* pattern);

    const KxString& getPath() const { return path; }
    KxString toString() const { return path; }
    // There is no separate short form here: the path itself.
    KxString getShortPath() const { return path; }

    bool isFile() const;
    bool isDirectory() const;
    bool exists() const { return isFile() || isDirectory(); }
    // Exists and is not read-only (it has a write permission this process may use).
    bool canWrite() const;
    // Seconds since 1970-01-01 UTC, -1 when the status cannot be read.
    long lastModified() const;
    // Bytes, -1 when the status cannot be read.
    long length() const;
    // The path before / after its last separator of either kind.
    KxString getParent() const;
    KxString getName() const;

    bool mkdir();
    bool mkdirs();
    bool remove();
    // False when this does not exist or other does; on success this file takes
    // other's path.
    bool renameTo(const KxFile& other);
    // Appends the names of the directory's entries that match pattern (null or
    // empty means "*.*"), sorted byte-wise; false when this is not a directory.
    bool list(CStringArray& names, const char* pattern = nullptr) const;
    bool list(CStringArray& names, KxFilenameFilter* filter) const;

    // path relative to this file's directory (absolute paths only; others
    // come back unchanged).
    KxString toRelative(const char* path) const;
    // A relative path resolved against this file's directory (absolute paths
    // come back unchanged).
    KxString toAbsolute(const char* path) const;

    // The path as the operating system takes it ('\\' turned into '/').
    KxString getSystemPath() const;

private:
    KxString path;
};
