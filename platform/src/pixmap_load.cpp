// LoadPixmap: picks the decoder by the file's first bytes, whatever its name says.
#include "platform/src/pixmap_codecs.h"

#include <cstring>
#include <new>

namespace {
std::unique_ptr<TPixmap> Decode(TStream& in) {
    uint8_t magic[8] = {};
    const size_t length = in.Read(magic, sizeof magic);
    if (length == 0 || !in.Seek(0)) return nullptr;
    if (length == 8 && std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(in);
    if (length >= 3 && std::memcmp(magic, "\xff\xd8\xff", 3) == 0) return DecodeJpeg(in);
    return DecodeWithStb(in);
}
}  // namespace

// Memory running out while decoding is one more way for an image not to load.
std::unique_ptr<TPixmap> LoadPixmapFromMemory(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    try {
        auto in = CreateBankStream(std::vector<uint8_t>(bytes, bytes + size));
        return Decode(*in);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<TPixmap> LoadPixmap(const std::string& path) {
    try {
        auto in = ReadFile(path);
        return in ? Decode(*in) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
