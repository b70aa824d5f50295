// Decoders behind LoadPixmap, one per library. Each takes the whole file in memory and returns
// null when the bytes do not decode to a complete image.
#pragma once

#include "platform/platform.h"

// Images beyond these are taken as damaged headers rather than allocated.
constexpr int kMaxImageDimension = 32768;
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

inline bool SaneImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
           width * height <= kMaxImagePixels;
}

std::unique_ptr<TPixmap> DecodePng(const uint8_t* bytes, size_t size);
std::unique_ptr<TPixmap> DecodeJpeg(const uint8_t* bytes, size_t size);
std::unique_ptr<TPixmap> DecodeWithStb(const uint8_t* bytes, size_t size);
