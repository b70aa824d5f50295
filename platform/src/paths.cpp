// Path text helpers (both separators accepted), the process's folders, and finding a file
// whose name differs only in letter case.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Splits path text at its last separator or extension dot, and asks the system about folders and
// entries. Most text helpers work on a copy with backslashes turned into '/', so their results use
// forward slashes. ResolveCase walks a path part by part: EntryExists tests a name as written, and
// SoleCaseVariant searches the folder only when that fails. FileExists goes through this walk,
// while ChangeDir and SameFile take the path exactly as given. The working folder belongs to the
// process, so ChangeDir alters what later relative paths mean.
std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Position of the extension's dot, or npos when the last dot belongs to a folder name.
size_t ExtensionDot(const std::string& slashed) {
    // In "a.b/c" the last dot is at 1 and a '/' follows it, so there is no extension. A leading
    // dot does count: ".cfg" has the extension "cfg" and an empty stem.
    const size_t dot = slashed.rfind('.');
    if (dot == std::string::npos) return std::string::npos;
    if (slashed.find('/', dot) != std::string::npos) return std::string::npos;
    return dot;
}

bool EntryExists(const std::string& path) {
    struct stat info;
    // lstat looks at a link itself, so a dangling link counts as an entry. A failure for any
    // reason counts as absent.
    return lstat(path.c_str(), &info) == 0;
}

bool SameIgnoringAsciiCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(x) != lower(y)) return false;
    }
    // Both texts must end together; otherwise "map" would match "maps".
    return a[i] == '\0' && i == b.size();
}

// The one entry of `folder` whose name matches `name` ignoring ASCII case; "" for none or many.
std::string SoleCaseVariant(const std::string& folder, const std::string& name) {
    // An empty folder stands for the first part of a relative path, hence ".".
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string found;
    int matches = 0;
    while (const dirent* entry = readdir(dir)) {
        // Counting goes on after the first match so that ambiguity shows: "Readme" beside "README"
        // gives 2 for "readme", and "" is returned. The name is copied because the next readdir
        // may overwrite it.
        if (SameIgnoringAsciiCase(entry->d_name, name) && ++matches == 1) found = entry->d_name;
    }
    closedir(dir);
    return matches == 1 ? found : std::string();
}
}  // namespace

std::string StripDir(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string StripExt(const std::string& path) {
    const std::string slashed = ForwardSlashes(path);
    const size_t dot = ExtensionDot(slashed);
    return dot == std::string::npos ? slashed : slashed.substr(0, dot);
}

std::string ExtractExt(const std::string& path) {
    const std::string slashed = ForwardSlashes(path);
    const size_t dot = ExtensionDot(slashed);
    return dot == std::string::npos ? std::string() : slashed.substr(dot + 1);
}

std::string ExtractDir(const std::string& path) {
    const std::string slashed = ForwardSlashes(path);
    const size_t sep = slashed.rfind('/');
    return sep == std::string::npos ? std::string() : slashed.substr(0, sep);
}

std::string CurrentDir() {
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        // Only ERANGE is cured by a larger buffer; retrying on another error, such as a deleted
        // folder, would never end.
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    std::string dir = ForwardSlashes(buffer.data());
    // The root keeps its one '/'; every other folder loses a trailing one.
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool ChangeDir(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string ExecutableDir() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return CurrentDir();
        // readlink cuts long text silently and adds no terminator. A length equal to the buffer's
        // size may therefore be a cut path and is retried with double the room.
        if (static_cast<size_t>(length) < buffer.size())
            return ExtractDir(std::string(buffer.data(), static_cast<size_t>(length)));
        buffer.resize(buffer.size() * 2);
    }
}

void ChangeToExecutableDir() {
    const std::string dir = ExecutableDir();
    if (!dir.empty()) ChangeDir(dir);
}

std::string ResolveCase(const std::string& path) {
    // A path that exists as written keeps its spelling, even if other case variants sit beside it.
    if (path.empty() || EntryExists(path)) return path;
    const std::string slashed = ForwardSlashes(path);
    std::string resolved;
    size_t start = 0;
    if (slashed[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // The <= lets a trailing slash through: for "a/", start becomes 2, the size, and one empty
    // last part is added. The next start is 3, which ends the loop.
    while (start <= slashed.size()) {
        size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        const std::string name = slashed.substr(start, end - start);
        const bool last = end == slashed.size();
        // Empty parts (doubled or trailing slashes), "." and ".." are kept as written.
        if (!name.empty() && name != "." && name != ".." && !EntryExists(resolved + name)) {
            std::string folder = resolved;
            if (folder.size() > 1) folder.pop_back();  // no trailing '/', except the root
            const std::string variant = SoleCaseVariant(folder, name);
            // One part without a single match gives back the caller's text untouched, backslashes
            // included, never a half-resolved path.
            if (variant.empty()) return path;
            resolved += variant;
        } else {
            resolved += name;
        }
        if (!last) resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool FileExists(const std::string& path) {
    struct stat info;
    // stat follows links, so a dangling link that ResolveCase accepts is still reported as missing
    // here. Folders count as existing.
    return !path.empty() && stat(ResolveCase(path).c_str(), &info) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    // Inode numbers are unique only within one device, so both must agree. Hard links and symbolic
    // links to one file compare equal; if either path cannot be examined the answer is false.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
