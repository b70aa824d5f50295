// Buffered file streams over a POSIX descriptor, and the functions that open them. One buffer
// serves either reading (a window of the file) or writing (pending bytes), never both at once,
// so update-mode streams stay consistent when reads and writes alternate. Reads open regular
// files only; WriteFile's streams replace their target whole (replacement_file.h).
#include "platform/platform.h"
#include "platform/src/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferSize = 64 * 1024;

// pread/pwrite where the file can seek; plain read/write on pipes and devices that cannot.
ssize_t ReadAt(int fd, void* buf, size_t count, int64_t offset, bool seekable) {
    // A signal that arrives before any data makes the call fail with EINTR, which is no real
    // error, so it is retried. The caller sees a byte count, 0 at the end or -1 for other errors.
    for (;;) {
        const ssize_t n = seekable ? pread(fd, buf, count, offset) : read(fd, buf, count);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// The system may accept fewer bytes than asked, so this goes on from where it stopped until all
// are written. False can still mean that a first part reached the file.
bool WriteAllAt(int fd, const uint8_t* buf, size_t count, int64_t offset, bool seekable) {
    while (count > 0) {
        const ssize_t n = seekable ? pwrite(fd, buf, count, offset) : write(fd, buf, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buf += n;
        count -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

class TFileStream final : public TStream {
public:
    // Takes ownership of the descriptor, which Close releases. Pipes and devices start with size
    // 0, since only a regular file reports a meaningful one.
    TFileStream(int fd, bool canRead, bool canWrite) : fd_(fd), canRead_(canRead), canWrite_(canWrite) {
        struct stat info;
        seekable_ = lseek(fd_, 0, SEEK_CUR) >= 0;
        size_ = (fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) ? info.st_size : 0;
    }

    explicit TFileStream(std::unique_ptr<TReplacementFile> replacement)
        : TFileStream(replacement->Descriptor(), false, true) {
        replacement_ = std::move(replacement);
    }

    // A replacement dropped without a successful Close() never reaches its target.
    ~TFileStream() override {
        if (replacement_) replacement_.reset();
        else Close();
    }

    size_t Read(void* buf, size_t count) override {
        // Pending bytes go out first, both so this read can see them and because FillWindow is
        // about to reuse their buffer.
        if (!canRead_ || fd_ < 0 || !FlushWrites()) return 0;
        uint8_t* out = static_cast<uint8_t*>(buf);
        size_t done = 0;
        while (done < count) {
            if (pos_ < windowStart_ || pos_ >= windowStart_ + static_cast<int64_t>(windowLength_)) {
                // Large reads bypass the buffer; small ones refill it at the current position.
                if (count - done >= kBufferSize) {
                    const ssize_t n = ReadAt(fd_, out + done, count - done, pos_, seekable_);
                    if (n <= 0) break;
                    done += static_cast<size_t>(n);
                    pos_ += n;
                    continue;
                }
                // End of file and read errors both stop here, so the caller gets a short count in
                // either case.
                if (!FillWindow()) break;
            }
            const size_t offset = static_cast<size_t>(pos_ - windowStart_);
            const size_t n = std::min(count - done, windowLength_ - offset);
            std::memcpy(out + done, buffer_.data() + offset, n);
            done += n;
            pos_ += static_cast<int64_t>(n);
        }
        return done;
    }

    // Returns either count or 0, not a partial length. Small writes only collect in the buffer, so
    // a disk error may first show in a later call or in Close.
    size_t Write(const void* buf, size_t count) override {
        if (!canWrite_ || fd_ < 0 || failed_ || count == 0) return 0;
        windowLength_ = 0;  // the read window may now be stale
        // Pending bytes must form one unbroken run. With 100 bytes pending from offset 0 and a
        // seek to 10, 0 + 100 differs from 10, so the old run is flushed before a new one starts.
        if (pendingLength_ > 0 && pendingStart_ + static_cast<int64_t>(pendingLength_) != pos_ &&
            !FlushWrites())
            return 0;
        const uint8_t* in = static_cast<const uint8_t*>(buf);
        if (count >= kBufferSize) {
            // The flush comes first so older bytes reach the file before this block, which on a
            // pipe decides their order.
            if (!FlushWrites() || !WriteAllAt(fd_, in, count, pos_, seekable_)) return Fail();
        } else {
            // With 60000 bytes pending, another 6000 would pass 65536, so the run is flushed and
            // the new bytes start the next one at pos_.
            if (pendingLength_ + count > kBufferSize && !FlushWrites()) return 0;
            if (pendingLength_ == 0) pendingStart_ = pos_;
            if (buffer_.size() < kBufferSize) buffer_.resize(kBufferSize);
            std::memcpy(buffer_.data() + pendingLength_, in, count);
            pendingLength_ += count;
        }
        pos_ += static_cast<int64_t>(count);
        // The size counts bytes still pending, so Seek can reach them before they are flushed.
        size_ = std::max(size_, pos_);
        return count;
    }

    int64_t Pos() const override { return pos_; }
    int64_t Size() const override { return size_; }

    // Only the position moves; the next Read or Write notices that it has left the window or the
    // pending run. The end itself is a valid target, but nothing beyond it, so no holes arise.
    bool Seek(int64_t pos) override {
        if (pos < 0 || pos > size_ || !seekable_) return false;
        pos_ = pos;
        return true;
    }

    bool Close() override {
        if (fd_ < 0) return !failed_;
        FlushWrites();
        if (replacement_) {
            // The replacement owns the descriptor: it renames only what was written whole.
            if (failed_ || !replacement_->Commit()) failed_ = true;
            replacement_.reset();
        } else if (close(fd_) != 0) {
            failed_ = true;
        }
        fd_ = -1;
        return !failed_;
    }

private:
    // Overwrites the shared buffer, so pending writes must be flushed beforehand, as Read does.
    bool FillWindow() {
        if (buffer_.size() < kBufferSize) buffer_.resize(kBufferSize);
        const ssize_t n = ReadAt(fd_, buffer_.data(), kBufferSize, pos_, seekable_);
        windowStart_ = pos_;
        windowLength_ = n > 0 ? static_cast<size_t>(n) : 0;
        // A pipe has no known length, so its size grows with what has been buffered.
        if (!seekable_) size_ = std::max(size_, pos_ + static_cast<int64_t>(windowLength_));
        return windowLength_ > 0;
    }

    bool FlushWrites() {
        if (pendingLength_ == 0) return !failed_;
        const bool ok = WriteAllAt(fd_, buffer_.data(), pendingLength_, pendingStart_, seekable_);
        // Cleared even on failure, so lost bytes are not written again by a later flush.
        pendingLength_ = 0;
        if (!ok) Fail();
        return ok;
    }

    // A failed write poisons the stream: the bytes are lost, so every later write and the
    // closing report failure too.
    size_t Fail() {
        failed_ = true;
        return 0;
    }

    int fd_;
    bool canRead_;
    bool canWrite_;
    bool seekable_ = true;
    bool failed_ = false;
    int64_t pos_ = 0;
    int64_t size_ = 0;
    std::vector<uint8_t> buffer_;
    int64_t windowStart_ = 0;     // file offset of the read window
    size_t windowLength_ = 0;
    int64_t pendingStart_ = 0;    // file offset of the pending written bytes
    size_t pendingLength_ = 0;
    std::unique_ptr<TReplacementFile> replacement_;  // owned; set for WriteFile's streams
};

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opens an existing regular file (the name's letter case resolved). Non-blocking, so that a FIFO
// put in a file's place is refused at once instead of waiting for a writer.
std::unique_ptr<TStream> OpenRegular(const std::string& path, int flags, bool canRead, bool canWrite) {
    const int fd = open(ResolveCase(path).c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<TFileStream>(fd, canRead, canWrite);
}
}  // namespace

std::unique_ptr<TStream> ReadFile(const std::string& path) {
    return OpenRegular(path, O_RDONLY, true, false);
}

std::unique_ptr<TStream> WriteFile(const std::string& path) {
    auto replacement = TReplacementFile::Create(path);
    if (!replacement) return nullptr;
    return std::make_unique<TFileStream>(std::move(replacement));
}

std::unique_ptr<TStream> OpenFile(const std::string& path, bool read, bool write) {
    if (!read && !write) return nullptr;
    const int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    return OpenRegular(path, flags, read, write);
}

bool FileOpensFor(const std::string& path, bool read, bool write) {
    const std::string resolved = ResolveCase(path);
    if ((!read && !write) || !IsRegularFile(resolved)) return false;
    const int mode = (read ? R_OK : 0) | (write ? W_OK : 0);
    return access(resolved.c_str(), mode) == 0;
}

bool LoadFileBytes(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes) {
    out.clear();
    auto stream = ReadFile(path);
    if (!stream || stream->Size() > maxBytes) return false;
    try {
        out.resize(static_cast<size_t>(stream->Size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A file that shrinks meanwhile gives what it still holds; one that grows, no more than its size.
    out.resize(stream->Read(out.data(), out.size()));
    return true;
}
