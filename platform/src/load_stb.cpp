// Decoding of TGA, BMP, GIF, PSD, HDR and PNM through stb_image at 8 bits a channel, the
// channel count kept. stb pads a TGA whose pixel data ends early with zeros and ignores the
// right-to-left origin bit, so TGA files get a length check first and a mirror afterwards.
#include "platform/src/pixmap_codecs.h"

#include <algorithm>
#include <cstring>
#include <stb_image.h>

namespace {
bool StartsWith(const uint8_t* bytes, size_t size, const char* magic) {
    const size_t length = std::strlen(magic);
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// stb takes anything without another format's signature as TGA.
bool LooksLikeTga(const uint8_t* bytes, size_t size) {
    static const char* const otherSignatures[] = {"BM", "GIF8", "8BPS", "#?RADIANCE", "#?RGBE",
                                                  "P5", "P6"};
    for (const char* magic : otherSignatures)
        if (StartsWith(bytes, size, magic)) return false;
    return size >= 18;
}

// True when the TGA's pixel data holds every pixel its header promises.
bool TgaDataComplete(const uint8_t* bytes, size_t size) {
    const int imageType = bytes[2];
    const size_t colorMapLength = bytes[5] | bytes[6] << 8;
    const size_t colorMapBytes = bytes[1] ? colorMapLength * ((bytes[7] + 7) / 8) : 0;
    const size_t width = bytes[12] | bytes[13] << 8;
    const size_t height = bytes[14] | bytes[15] << 8;
    const size_t pixelBytes = (bytes[16] + 7) / 8;
    size_t pos = 18 + bytes[0] + colorMapBytes;
    if (pos > size || pixelBytes == 0) return false;
    const size_t pixels = width * height;
    if (imageType < 8) return (size - pos) / pixelBytes >= pixels;
    // Run-length packets: a header byte, then one pixel repeated or up to 128 literal pixels.
    size_t decoded = 0;
    while (decoded < pixels) {
        if (pos >= size) return false;
        const uint8_t header = bytes[pos++];
        const size_t count = (header & 0x7F) + 1;
        const size_t stored = (header & 0x80) ? 1 : count;
        if ((size - pos) / pixelBytes < stored) return false;
        pos += stored * pixelBytes;
        decoded += count;
    }
    return true;
}

bool TgaRightToLeft(const uint8_t* bytes) { return (bytes[17] & 0x10) != 0; }

int FormatForChannels(int channels) {
    switch (channels) {
    case 1: return PF_I8;
    case 2: return PF_RGBA8888;  // grey + alpha, widened
    case 3: return PF_RGB888;
    case 4: return PF_RGBA8888;
    default: return 0;
    }
}

void MirrorRows(TPixmap& pixmap) {
    const int bytes = BytesPerPixel(pixmap.format);
    for (int y = 0; y < pixmap.height; ++y) {
        uint8_t* row = pixmap.pixels() + size_t(y) * pixmap.pitch;
        for (int left = 0, right = pixmap.width - 1; left < right; ++left, --right)
            std::swap_ranges(row + left * bytes, row + (left + 1) * bytes, row + right * bytes);
    }
}

struct StbImage {
    stbi_uc* pixels = nullptr;
    ~StbImage() { stbi_image_free(pixels); }
};
}  // namespace

std::unique_ptr<TPixmap> DecodeWithStb(const uint8_t* bytes, size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) return nullptr;
    const bool tga = LooksLikeTga(bytes, size);
    if (tga && !TgaDataComplete(bytes, size)) return nullptr;

    int width = 0, height = 0, channels = 0;
    const int length = static_cast<int>(size);
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return nullptr;
    if (!SaneImageSize(width, height) || FormatForChannels(channels) == 0) return nullptr;
    StbImage image;
    image.pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 0);
    if (!image.pixels) return nullptr;
    const int format = FormatForChannels(channels);
    auto pixmap = TPixmap::Create(width, height, format);
    if (!pixmap) return nullptr;

    const stbi_uc* source = image.pixels;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixmap->pixels() + size_t(y) * pixmap->pitch;
        if (channels == 2) {
            for (int x = 0; x < width; ++x, source += 2) {
                row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = source[0];
                row[4 * x + 3] = source[1];
            }
        } else {
            const size_t rowBytes = size_t(width) * channels;
            std::memcpy(row, source, rowBytes);
            source += rowBytes;
        }
    }
    if (tga && TgaRightToLeft(bytes)) MirrorRows(*pixmap);
    return pixmap;
}
