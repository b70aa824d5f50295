// A read/write stream over a byte vector it owns; writes past the end grow it.
#include "platform/platform.h"

#include <algorithm>
#include <cstring>

namespace {
// The class keeps pos_ at or below bytes_.size(): Seek refuses anything beyond, Read stops at the
// end and Write grows the vector first. The subtraction in Read relies on this, as it would
// otherwise wrap round.
class TBankStream final : public TStream {
public:
    explicit TBankStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    size_t Read(void* buf, size_t count) override {
        const size_t available = bytes_.size() - pos_;
        const size_t n = std::min(count, available);
        if (n > 0) std::memcpy(buf, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

    size_t Write(const void* buf, size_t count) override {
        if (count == 0) return 0;
        // Writes overwrite in place and extend only as needed: with 10 bytes and the position at
        // 8, writing 4 makes the size 12.
        if (pos_ + count > bytes_.size()) bytes_.resize(pos_ + count);
        std::memcpy(bytes_.data() + pos_, buf, count);
        pos_ += count;
        return count;
    }

    int64_t Pos() const override { return static_cast<int64_t>(pos_); }
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

    bool Seek(int64_t pos) override {
        if (pos < 0 || pos > Size()) return false;
        pos_ = static_cast<size_t>(pos);
        return true;
    }

    // There is nothing to flush or release, so the stream stays usable after closing.
    bool Close() override { return true; }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};
}  // namespace

std::unique_ptr<TStream> CreateBankStream(std::vector<uint8_t> bytes) {
    return std::make_unique<TBankStream>(std::move(bytes));
}
