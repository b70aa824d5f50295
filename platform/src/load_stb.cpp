// Decoding of TGA, BMP, GIF, PSD, HDR and PNM through stb_image at 8 bits a channel, the
// channel count kept. stb pads an image whose data ends early with zeros and ignores the TGA
// right-to-left origin bit. So a TGA is read as far as its header announces and checked for
// length first, and mirrored afterwards; the other formats are read through callbacks that
// notice when stb asks for bytes the file does not have.
#include "platform/src/pixmap_codecs.h"

#include <algorithm>
#include <cstring>
#include <stb_image.h>

namespace {
constexpr size_t kTgaHeaderBytes = 18;

bool StartsWith(const uint8_t* bytes, size_t size, const char* magic) {
    const size_t length = std::strlen(magic);
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// stb takes anything without another format's signature as TGA, even a file shorter than the
// TGA header (it would read zeros for the rest).
bool HasOtherSignature(const uint8_t* bytes, size_t size) {
    static const char* const otherSignatures[] = {"BM", "GIF8", "8BPS", "#?RADIANCE", "#?RGBE",
                                                  "P5", "P6"};
    for (const char* magic : otherSignatures)
        if (StartsWith(bytes, size, magic)) return true;
    return false;
}

// The most bytes the TGA's header, colour map and pixel data can take (run-length packets at
// worst add a header byte to each pixel); what follows, such as a footer, is never needed.
int64_t TgaBytesNeeded(const uint8_t* header) {
    const int64_t colorMapLength = header[5] | header[6] << 8;
    const int64_t colorMapBytes = header[1] ? colorMapLength * ((header[7] + 7) / 8) : 0;
    const int64_t pixels = int64_t(header[12] | header[13] << 8) * (header[14] | header[15] << 8);
    const int64_t pixelBytes = (header[16] + 7) / 8;
    const bool runLength = header[2] >= 8;
    return int64_t(kTgaHeaderBytes) + header[0] + colorMapBytes + pixels * (pixelBytes + (runLength ? 1 : 0));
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
    int width = 0;
    int height = 0;
    int channels = 0;
    ~StbImage() { stbi_image_free(pixels); }
};

bool Acceptable(int width, int height, int channels) {
    return SaneImageSize(width, height) && FormatForChannels(channels) != 0;
}

bool DecodeTga(TStream& in, const uint8_t* header, StbImage& image) {
    const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
    if (!SaneImageSize(width, height)) return false;
    const int64_t needed = std::min(TgaBytesNeeded(header), in.Size());
    if (needed > INT32_MAX) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(needed));
    if (in.Read(bytes.data(), bytes.size()) != bytes.size() || !TgaDataComplete(bytes.data(), bytes.size()))
        return false;
    const int length = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), length, &image.width, &image.height, &image.channels) ||
        !Acceptable(image.width, image.height, image.channels))
        return false;
    image.pixels = stbi_load_from_memory(bytes.data(), length, &image.width, &image.height, &image.channels, 0);
    return image.pixels != nullptr;
}

// stb refills its own buffer this many bytes at a time; such a refill may come back short at the
// end of a complete file. Any other read that comes back short, or a refill that finds nothing,
// means stb wanted data beyond the end.
constexpr int kStbRefillBytes = 128;

struct StbSource {
    TStream* in;
    bool cutShort = false;
};

int ReadForStb(void* user, char* data, int size) {
    auto* source = static_cast<StbSource*>(user);
    const int length = static_cast<int>(source->in->Read(data, static_cast<size_t>(std::max(size, 0))));
    if (length < size && (length == 0 || size != kStbRefillBytes)) source->cutShort = true;
    return length;
}

void SkipForStb(void* user, int count) {
    auto* source = static_cast<StbSource*>(user);
    TStream& in = *source->in;
    const int64_t target = in.Pos() + count;
    if (target > in.Size()) source->cutShort = true;
    in.Seek(std::clamp<int64_t>(target, 0, in.Size()));
}

int AtEndForStb(void* user) { return static_cast<StbSource*>(user)->in->Eof() ? 1 : 0; }

bool DecodeOther(TStream& in, StbImage& image) {
    const stbi_io_callbacks callbacks{ReadForStb, SkipForStb, AtEndForStb};
    StbSource source{&in};
    if (!stbi_info_from_callbacks(&callbacks, &source, &image.width, &image.height, &image.channels) ||
        !Acceptable(image.width, image.height, image.channels) || !in.Seek(0))
        return false;
    source.cutShort = false;
    image.pixels = stbi_load_from_callbacks(&callbacks, &source, &image.width, &image.height, &image.channels, 0);
    return image.pixels != nullptr && !source.cutShort;
}
}  // namespace

std::unique_ptr<TPixmap> DecodeWithStb(TStream& in) {
    uint8_t header[kTgaHeaderBytes] = {};
    const size_t headerLength = in.Read(header, sizeof header);
    if (!in.Seek(0)) return nullptr;
    const bool tga = !HasOtherSignature(header, headerLength);
    if (tga && headerLength < kTgaHeaderBytes) return nullptr;
    StbImage image;
    if (!(tga ? DecodeTga(in, header, image) : DecodeOther(in, image))) return nullptr;
    const int width = image.width, height = image.height, channels = image.channels;
    if (!Acceptable(width, height, channels)) return nullptr;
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
    if (tga && TgaRightToLeft(header)) MirrorRows(*pixmap);
    return pixmap;
}
