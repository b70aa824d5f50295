// Decoders behind LoadPixmap, one per library. Each reads from the start of a stream only what
// the image's header announces and returns null when it does not decode to a complete image.
#pragma once

#include "platform/platform.h"

// Images beyond these are taken as damaged headers rather than allocated.
constexpr int kMaxImageDimension = 32768;
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

inline bool SaneImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
           width * height <= kMaxImagePixels;
}

std::unique_ptr<TPixmap> DecodePng(TStream& in);
std::unique_ptr<TPixmap> DecodeJpeg(TStream& in);
std::unique_ptr<TPixmap> DecodeWithStb(TStream& in);
