// Small helpers the material painters share.
#pragma once

#include <cmath>

#include "assets/gen/image.h"

namespace assetgen {

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float SmoothStep(float a, float b, float x) {
    const float t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
// A colour from 0..255 components.
inline Rgb Color255(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
// Fractional part, in [0, 1).
inline float Fract(float v) { return v - std::floor(v); }

}  // namespace assetgen
