/*
 * Holds a path as text and answers questions about it, some by string work alone and some by
 * asking the file system. The string methods split at either kind of separator, while calls to the
 * system go through getSystemPath so that backslashes become '/'. Only the path is stored, so
 * every status query reads the disk again and two calls in a row may differ. Failures come back as
 * false, -1 or an empty string. The working directory belongs to the whole process, so
 * setDirectory affects all relative paths in it.
 */
#include "io/KxFile.h"
#include "io/KxFilenameFilter.h"
#include "platform/core/CStringArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

const char* const KxFile::szSeparators = "/\\";
const char KxFile::chSeparator = '/';
const char* const KxFile::szInvalidName = "/\\:*?\"<>|";
const char* const KxFile::szInvalidPath = "*?\"<>|";
const char* const KxFile::szClass = "KxFile";

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Works byte by byte, so a space passes but control characters and every byte of a non-ASCII UTF-8
// character fail.
bool isValidText(const char* text, const char* invalid)
{
    if (!text || !*text)
        return false;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c > 126 || std::strchr(invalid, c))
            return false;
    }
    return true;
}

// Directory parts of a path: the pieces between separators of either kind,
// empty pieces dropped.
std::vector<std::string> partsOf(const KxString& directory)
{
    // "/a//b/" gives "a" and "b". The leading separator is lost, so a caller that needs a rooted
    // path has to put it back.
    std::vector<std::string> parts;
    std::string piece;
    for (unsigned i = 0; i < directory.length(); ++i) {
        const char c = directory[i];
        if (isSeparator(c)) {
            if (!piece.empty())
                parts.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        parts.push_back(piece);
    return parts;
}

// Adds a separator only where one is needed: "" and "a" give "a", "/" and "a" give "/a", "a" and
// "b" give "a/b".
void appendPart(std::string& result, const std::string& part)
{
    if (!result.empty() && result.back() != KxFile::chSeparator)
        result += KxFile::chSeparator;
    result += part;
}

unsigned lastSeparator(const KxString& path)
{
    // The index is unsigned, so the loop counts from length down to 1 and looks at i - 1; a test
    // for i >= 0 would never end it.
    for (unsigned i = path.length(); i > 0; --i)
        if (isSeparator(path[i - 1]))
            return i - 1;
    return KxString::NULL_INDEX;
}

KxString toKx(const std::string& text) { return KxString(text.c_str(), 0, unsigned(text.size())); }

bool statOf(const KxFile& file, struct stat& info)
{
    // stat follows symbolic links, so the status is that of the target, and a link whose target is
    // gone counts as not existing.
    return ::stat(file.getSystemPath().c_str(), &info) == 0;
}

// Matches '*' (any run) and '?' (one character) by the usual backtracking over
// the last star, in time linear in name length times pattern length.
bool wildcardMatch(const char* name, const char* pattern)
{
    // star is the last '*' seen and resume the place in the name where its run currently ends. For
    // "abcbd" against "a*bd", the 'b' matches but 'c' fails against 'd', so the run grows to "b"
    // and then "bc", after which "bd" matches to the end.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        // A '*' in the pattern is kept out of the literal comparison, otherwise a name that itself
        // contains '*' would use it up as an ordinary character.
        if (*pattern == '?' || (*pattern && *pattern != '*' && *pattern == *name)) {
            ++name;
            ++pattern;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "abc" fits "abc**".
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

} // namespace

KxFile::KxFile(const char* text) : path(text)
{
    // The working directory is read once, here; a later setDirectory does not change this object.
    // If it cannot be read, the path stays empty.
    if (path.isEmpty())
        path = getDirectory();
}

KxFile::KxFile(const KxString& text) : KxFile(text.c_str()) {}

void KxFile::setDirectory(const char* text)
{
    if (!text || !*text)
        return;
    std::error_code error;
    // The error code only keeps a failure from throwing; the old directory then stays in force and
    // the caller is not told.
    fs::current_path(fs::path(KxFile(text).getSystemPath().c_str()), error);
}

KxString KxFile::getDirectory()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error)
        return KxString();
    return toKx(current.string());
}

bool KxFile::isValidName(const char* text) { return isValidText(text, szInvalidName); }

bool KxFile::isValidPath(const char* text) { return isValidText(text, szInvalidPath); }

bool KxFile::isAbsolutePath(const char* text)
{
    // The validity test comes first because it rules out null and empty text; after it text[1] is
    // at worst the terminating zero.
    return isValidPath(text) && (isSeparator(text[0]) || text[1] == ':');
}

bool KxFile::matchesPattern(const char* name, const char* pattern)
{
    if (!name)
        return false;
    // "*.*" has to be accepted before the matcher runs, which would demand a dot and so turn away
    // a name like "README".
    if (!pattern || !*pattern || std::strcmp(pattern, "*.*") == 0)
        return true;
    if (wildcardMatch(name, pattern))
        return true;
    const std::string text(pattern);
    const bool hasDot = std::strchr(name, '.') != nullptr;
    // "READ*.*" is tried again as "READ*" for a name without a dot, so "README" matches. The next
    // test does the same for "READ*.".
    if (text.size() >= 2 && text.ends_with(".*"))
        return !hasDot && wildcardMatch(name, text.substr(0, text.size() - 2).c_str());
    if (text.size() >= 2 && text.back() == '.' && !text.ends_with(".."))
        return !hasDot && wildcardMatch(name, text.substr(0, text.size() - 1).c_str());
    return false;
}

KxString KxFile::getSystemPath() const
{
    KxString system(path);
    system.replace('\\', '/');
    return system;
}

bool KxFile::isFile() const
{
    struct stat info;
    // Everything that exists and is not a directory counts, devices and pipes included.
    return statOf(*this, info) && !S_ISDIR(info.st_mode);
}

bool KxFile::isDirectory() const
{
    struct stat info;
    return statOf(*this, info) && S_ISDIR(info.st_mode);
}

bool KxFile::canWrite() const
{
    struct stat info;
    if (!statOf(*this, info))
        return false;
    // Both tests are needed: access usually grants root writing even without a write bit, and the
    // bit alone does not say whether this process may use it.
    const bool writeBit = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return writeBit && ::access(getSystemPath().c_str(), W_OK) == 0;
}

long KxFile::lastModified() const
{
    struct stat info;
    return statOf(*this, info) ? long(info.st_mtime) : -1;
}

long KxFile::length() const
{
    struct stat info;
    return statOf(*this, info) ? long(info.st_size) : -1;
}

KxString KxFile::getParent() const
{
    const unsigned at = lastSeparator(path);
    return at == KxString::NULL_INDEX ? KxString() : path.substring(0, at);
}

KxString KxFile::getName() const
{
    const unsigned at = lastSeparator(path);
    // A path ending in a separator has an empty name, a case mkdirs relies on.
    return at == KxString::NULL_INDEX ? path : path.substring(at + 1);
}

bool KxFile::mkdir()
{
    if (exists())
        return false;
    // The process umask takes its bits away from 0777.
    return ::mkdir(getSystemPath().c_str(), 0777) == 0;
}

bool KxFile::mkdirs()
{
    if (exists())
        return false;
    // Doubled and trailing separators name no level of their own: "a//b" has
    // the parent "a", and "a/b/" is the directory "a/b".
    KxString parent = getParent();
    while (!parent.isEmpty() && isSeparator(parent[parent.length() - 1]))
        parent = parent.substring(0, parent.length() - 1);
    // Missing levels are made from the top down: for "a/b/c" the calls descend to "a", which is
    // created first, then "a/b". An empty parent ends the recursion.
    if (!parent.isEmpty()) {
        KxFile parentFile(parent);
        if (!parentFile.exists() && !parentFile.mkdirs())
            return false;
    }
    // For "a/b/" the recursion has already dealt with "a/b" and no name is left to create, so the
    // answer is whether a directory stands there now. It is false if "a/b" is a plain file.
    return getName().isEmpty() ? isDirectory() : mkdir();
}

bool KxFile::remove()
{
    if (!exists())
        return false;
    std::error_code error;
    // Takes files and empty directories; a directory with entries is not removed and gives false.
    return fs::remove(fs::path(getSystemPath().c_str()), error) && !error;
}

bool KxFile::renameTo(const KxFile& other)
{
    // The check on other matters because rename would silently replace an existing file.
    if (!exists() || other.exists())
        return false;
    if (std::rename(getSystemPath().c_str(), other.getSystemPath().c_str()) != 0)
        return false;
    path = other.path;
    return true;
}

bool KxFile::list(CStringArray& names, const char* pattern) const
{
    if (!isDirectory())
        return false;
    std::string directory(getSystemPath().c_str());
    std::string namePattern = pattern && *pattern ? pattern : "*.*";
    // A pattern may name a sub-directory before its wildcard part.
    const size_t split = namePattern.find_last_of(szSeparators);
    if (split != std::string::npos) {
        directory += '/';
        directory += namePattern.substr(0, split);
        std::replace(directory.begin(), directory.end(), '\\', '/');
        namePattern = namePattern.substr(split + 1);
    }
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name != "." && name != ".." && matchesPattern(name.c_str(), namePattern.c_str()))
            found.push_back(name);
    }
    // Directory iteration has no defined order, so names are collected and sorted first. Only the
    // new names are sorted; those already in the caller's array stay in front.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found)
        names.Add(CString(name));
    return true;
}

bool KxFile::list(CStringArray& names, KxFilenameFilter* filter) const
{
    if (!isDirectory())
        return false;
    // Gathered in a separate array because list appends: names already in the caller's array must
    // not go through the filter. A null filter takes every name.
    CStringArray all;
    list(all, "*.*");
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        const CString name = all.GetAt(i);
        if (!filter || filter->accept(name))
            names.Add(name);
    }
    return true;
}

KxString KxFile::toRelative(const char* text) const
{
    if (!isAbsolutePath(text))
        return KxString(text);
    const KxFile target(text);
    // The last part of this path counts as a file name, not a directory. From "/a/b/x.txt" to
    // "/a/c/y.txt" the parts are a, b and a, c with one in common, giving "../c/y.txt".
    const std::vector<std::string> a = partsOf(getParent());
    const std::vector<std::string> b = partsOf(target.getParent());
    size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    std::string result;
    for (size_t k = common; k < a.size(); ++k)
        appendPart(result, "..");
    for (size_t k = common; k < b.size(); ++k)
        appendPart(result, b[k]);
    appendPart(result, target.getName().c_str());
    return toKx(result);
}

KxString KxFile::toAbsolute(const char* text) const
{
    if (!text || !*text)
        return KxString();
    if (isAbsolutePath(text))
        return KxString(text);
    const KxString parent = getParent();
    const KxFile target(text);
    const std::vector<std::string> a = partsOf(parent);
    const std::vector<std::string> b = partsOf(target.getParent());
    size_t up = 0;
    // Only leading ".." parts are resolved; one further in, as in "c/../d", is copied as it
    // stands.
    while (up < b.size() && b[up] == "..")
        ++up;
    std::string result;
    // Puts back the root separator that partsOf dropped.
    if (!parent.isEmpty() && isSeparator(parent[0]))
        result += chSeparator;
    // For "/a/b/x.txt" and "../c/y.txt", up is 1 and keep is 2 - 1 = 1, so the result is
    // "/a/c/y.txt". With more ".." than levels keep stays 0, where the unsigned subtraction would
    // wrap to a huge count.
    const size_t keep = up < a.size() ? a.size() - up : 0;
    for (size_t k = 0; k < keep; ++k)
        appendPart(result, a[k]);
    for (size_t k = up; k < b.size(); ++k)
        appendPart(result, b[k]);
    appendPart(result, target.getName().c_str());
    return toKx(result);
}
