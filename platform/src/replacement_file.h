// A file created or replaced whole: written under a hidden name beside its target and renamed
// over it only once every byte is safely down, so a failure never leaves half a file.
#pragma once

#include <memory>
#include <string>

class TReplacementFile {
public:
    // Null when the target cannot be written: a folder, a read-only file, a missing folder, or a
    // FIFO without a reader. An existing device is opened in place instead (nothing to rename).
    static std::unique_ptr<TReplacementFile> Create(const std::string& path);
    ~TReplacementFile();  // uncommitted: the hidden file is closed and removed
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    int Descriptor() const { return fd_; }
    // fsync, close and rename over the target; false on any failure, the hidden file removed.
    bool Commit();

private:
    TReplacementFile(int fd, std::string target, std::string hidden)
        : fd_(fd), target_(std::move(target)), hidden_(std::move(hidden)) {}
    void Discard();

    int fd_;
    std::string target_;
    std::string hidden_;  // "" when written in place
};
