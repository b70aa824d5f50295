// Path text helpers (both separators accepted) and the process's folders.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Splits path text into folder, name and extension, and asks the operating system for the current
// and executable folders. The extension helpers and ExtractDir first turn backslashes into '/', so
// their results hold forward slashes alone, while StripDir searches for both separators and
// returns its piece as written. The folder functions share one piece of state, the process's
// current folder: ChangeDir sets it, CurrentDir reads it, and relative paths given to FileExists
// are resolved against it.
std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Position of the extension's dot, or npos when the last dot belongs to a folder name.
size_t ExtensionDot(const std::string& slashed) {
    // In "a.b/c" the last dot is at 1 and a '/' follows it, so there is no extension. In ".cfg"
    // the dot is at 0, so StripExt returns an empty string and ExtractExt returns "cfg".
    const size_t dot = slashed.rfind('.');
    if (dot == std::string::npos) return std::string::npos;
    if (slashed.find('/', dot) != std::string::npos) return std::string::npos;
    return dot;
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
        // ERANGE means the buffer was too small and is worth a retry; other errors, such as a
        // deleted folder, would repeat forever.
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
        // readlink cuts a long target silently and adds no terminator. A completely filled buffer
        // may therefore hold a shortened path, so only a strictly smaller length is accepted.
        if (static_cast<size_t>(length) < buffer.size())
            return ExtractDir(std::string(buffer.data(), static_cast<size_t>(length)));
        buffer.resize(buffer.size() * 2);
    }
}

void ChangeToExecutableDir() {
    const std::string dir = ExecutableDir();
    if (!dir.empty()) ChangeDir(dir);
}

bool FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}
