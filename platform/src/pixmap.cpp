// Pixmap memory layout and per-pixel access. Bytes are stored red, green, blue(, alpha); the
// API speaks ARGB with alpha in the top byte.
#include "platform/platform.h"

#include <cassert>
#include <cstring>

// Lays an image out as rows of `pitch` bytes in one block and reads or writes single pixels as
// ARGB values. BytesPerPixel feeds both the row size in Create and the address sums in ReadPixel
// and WritePixel, so a new format needs a case there and in both accessors. Convert passes each
// pixel through that pair, while YFlip copies whole rows and never looks at the format.
int BytesPerPixel(int format) {
    switch (format) {
    case PF_I8: return 1;
    case PF_RGB888: return 3;
    case PF_RGBA8888: return 4;
    default: return 0;
    }
}

std::unique_ptr<TPixmap> TPixmap::Create(int width, int height, int format, int align) {
    const int bytes = BytesPerPixel(format);
    if (bytes == 0 || width < 0 || height < 0 || align < 1) return nullptr;
    const int64_t rowBytes = static_cast<int64_t>(width) * bytes;
    // Rounds the row up to a multiple of `align`: 5 RGB888 pixels take 15 bytes, and with align 4
    // that gives (15 + 3) / 4 * 4 = 16. The 64-bit sum keeps a large width from overflowing before
    // the range check.
    const int64_t pitch = (rowBytes + align - 1) / align * align;
    if (pitch > INT32_MAX) return nullptr;
    auto pixmap = std::make_unique<TPixmap>();
    pixmap->width = width;
    pixmap->height = height;
    pixmap->pitch = static_cast<int>(pitch);
    pixmap->format = format;
    pixmap->data.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height), 0);
    return pixmap;
}

uint32_t TPixmap::ReadPixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    // Builds with NDEBUG drop the assert; this check still keeps the address inside the image.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = pixels() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel(format);
    switch (format) {
    // The multiplication copies grey into all three channels: 0x80 * 0x010101 = 0x808080, with
    // alpha set to opaque.
    case PF_I8: return 0xFF000000u | p[0] * 0x010101u;
    case PF_RGB888: return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    case PF_RGBA8888: return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    default: return 0;
    }
}

void TPixmap::WritePixel(int x, int y, uint32_t argb) {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = pixels() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel(format);
    const uint8_t red = static_cast<uint8_t>(argb >> 16);
    switch (format) {
    // A grey image keeps the red channel of a colour.
    case PF_I8: p[0] = red; break;
    case PF_RGBA8888: p[3] = static_cast<uint8_t>(argb >> 24); [[fallthrough]];
    case PF_RGB888:
        p[0] = red;
        p[1] = static_cast<uint8_t>(argb >> 8);
        p[2] = static_cast<uint8_t>(argb);
        break;
    default: break;
    }
}

std::unique_ptr<TPixmap> TPixmap::Convert(int newFormat) const {
    // The alignment is left to Create's default, so the new pitch can differ from this one even
    // for the same format.
    auto converted = Create(width, height, newFormat);
    if (!converted) return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) converted->WritePixel(x, y, ReadPixel(x, y));
    return converted;
}

std::unique_ptr<TPixmap> TPixmap::YFlip() const {
    // The copy supplies size, pitch and format; the loop then overwrites every row from the
    // untouched source. With height 3, rows 0 and 2 trade places and row 1 stays.
    auto flipped = std::make_unique<TPixmap>(*this);
    const size_t rowBytes = static_cast<size_t>(pitch);
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped->pixels() + static_cast<size_t>(height - 1 - y) * rowBytes,
                    pixels() + static_cast<size_t>(y) * rowBytes, rowBytes);
    return flipped;
}
