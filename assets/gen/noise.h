// Value noise for maps and shapes. The 2D functions tile: a lattice of `period` cells wraps,
// so a map sampled over [0, period) in x and y joins seamlessly with itself.
#pragma once

#include <cstdint>

namespace assetgen {

float Hash01(int x, int y, int z, uint32_t seed);   // lattice value in [0, 1)

float Noise2(float x, float y, int period, uint32_t seed);     // [0, 1), tiles with period
// Sum of octaves, each of double frequency and half amplitude, normalised to [0, 1).
float Fbm2(float x, float y, int period, int octaves, uint32_t seed);

float Noise3(float x, float y, float z, uint32_t seed);         // [0, 1), no tiling
float Fbm3(float x, float y, float z, int octaves, uint32_t seed);

// Cellular noise on a tiling lattice of `period` cells with one jittered point per cell.
struct Cells {
    float f1 = 0;        // distance to the nearest point (in cells)
    float f2 = 0;        // distance to the second nearest
    uint32_t id = 0;     // identity of the nearest point's cell
};
Cells Cellular2(float x, float y, int period, uint32_t seed);

}  // namespace assetgen
