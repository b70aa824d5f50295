// Whole-file writes: a hidden sibling of the target, fsynced, closed and renamed over it.
#include "platform/src/replacement_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The file a write to `path` lands on: links are followed, so a link keeps pointing at the file.
std::string FinalTarget(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : path;
}

// Beside the target, hidden, with a random tail; the name is cut so that the tail always fits.
std::string HiddenName(const std::string& target) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[8] = {};
    if (getrandom(random, sizeof random, 0) != sizeof random) {
        for (unsigned char& r : random) r = static_cast<unsigned char>(std::rand());
    }
    std::string tail = ".";
    for (unsigned char r : random) tail += kLetters[r % (sizeof kLetters - 1)];
    const size_t sep = target.rfind('/');
    const std::string folder = sep == std::string::npos ? std::string() : target.substr(0, sep + 1);
    const std::string name = (sep == std::string::npos ? target : target.substr(sep + 1)).substr(0, 200);
    return folder + "." + name + tail;
}

int OpenInPlace(const std::string& path) {
    // Non-blocking so that a FIFO without a reader fails at once instead of waiting.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
}  // namespace

std::unique_ptr<TReplacementFile> TReplacementFile::Create(const std::string& path) {
    if (path.empty()) return nullptr;
    struct stat existing;
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return nullptr;
    if (exists && !S_ISREG(existing.st_mode)) {
        const int fd = OpenInPlace(path);
        if (fd < 0) return nullptr;
        return std::unique_ptr<TReplacementFile>(new TReplacementFile(fd, path, std::string()));
    }
    // A file we could not write in place is not replaced either.
    if (exists && access(path.c_str(), W_OK) != 0) return nullptr;
    const std::string target = exists ? FinalTarget(path) : path;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string hidden = HiddenName(target);
        // 0666 lets the umask decide a new file's mode, as a plain create would.
        const int fd = open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return nullptr;
        std::unique_ptr<TReplacementFile> file(new TReplacementFile(fd, target, hidden));
        if (exists && fchmod(fd, existing.st_mode & 07777) != 0) return nullptr;
        return file;
    }
    return nullptr;
}

TReplacementFile::~TReplacementFile() { Discard(); }

bool TReplacementFile::Commit() {
    if (fd_ < 0) return false;
    if (hidden_.empty()) {
        const bool closed = close(fd_) == 0;
        fd_ = -1;
        return closed;
    }
    if (fsync(fd_) != 0) {
        Discard();
        return false;
    }
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!closed || rename(hidden_.c_str(), target_.c_str()) != 0) {
        unlink(hidden_.c_str());
        hidden_.clear();
        return false;
    }
    hidden_.clear();
    return true;
}

void TReplacementFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!hidden_.empty()) unlink(hidden_.c_str());
    hidden_.clear();
}
