// LoadPixmap: picks the decoder by the file's first bytes, whatever its name says.
#include "platform/src/pixmap_codecs.h"

#include <cstring>
#include <new>

namespace {
// Turns image bytes into a pixmap by comparing their start with the PNG and JPEG signatures and
// leaving everything else to DecodeWithStb. LoadPixmap only fetches the file and passes it on.
// Unreadable files, empty input and exhausted memory all end as null.
bool StartsWith(const uint8_t* bytes, size_t size, const char* magic, size_t length) {
    // The length test comes first so that memcmp never reads past a file shorter than the
    // signature.
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}
}  // namespace

std::unique_ptr<TPixmap> LoadPixmapFromMemory(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    try {
        if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return DecodePng(bytes, size);
        if (StartsWith(bytes, size, "\xff\xd8\xff", 3)) return DecodeJpeg(bytes, size);
        return DecodeWithStb(bytes, size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<TPixmap> LoadPixmap(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!LoadFileBytes(path, bytes)) return nullptr;
    return LoadPixmapFromMemory(bytes.data(), bytes.size());
}
