// Lattice value noise with quintic fades, and cellular noise; integer hashing keeps every
// result the same on every machine.
#include "assets/gen/noise.h"

#include <cmath>

namespace assetgen {
namespace {

// Produces repeatable pseudo-random fields by hashing whole lattice coordinates and a seed. The
// value noises blend the hashed corners around a point, and the Fbm functions stack them in
// octaves. The cellular noise instead uses the hashes to place a point in each cell and measures
// distances to it. No state is kept between calls, so a result depends on the arguments alone.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Nesting the hashes makes the coordinates count in order instead of cancelling in a plain xor.
// Negative coordinates wrap to unsigned values, which is well defined.
uint32_t HashCell(int x, int y, int z, uint32_t seed) {
    return Mix(uint32_t(x) * 0x8DA6B343u ^ Mix(uint32_t(y) * 0xD8163841u ^
               Mix(uint32_t(z) * 0xCB1AB31Fu ^ seed)));
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// The % operator keeps the sign, hence the second step: Wrap(-1, 8) gives 7. The period must be
// positive.
int Wrap(int v, int period) { return ((v % period) + period) % period; }

}  // namespace

float Hash01(int x, int y, int z, uint32_t seed) {
    // The 24 bits left after the shift fit a float exactly, so the largest result is
    // 16777215/16777216; converting all 32 bits could round up to 1.
    return float(HashCell(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

float Noise2(float x, float y, int period, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = Wrap(int(fx), period), y0 = Wrap(int(fy), period);
    const int x1 = Wrap(x0 + 1, period), y1 = Wrap(y0 + 1, period);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    return Lerp(Lerp(Hash01(x0, y0, 0, seed), Hash01(x1, y0, 0, seed), tx),
                Lerp(Hash01(x0, y1, 0, seed), Hash01(x1, y1, 0, seed), tx), ty);
}

float Fbm2(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise2(x, y, period, seed + 101u * uint32_t(o));
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        // The period grows with the coordinates, or the higher octaves would not tile. With three
        // octaves the weights are 1, 0.5 and 0.25, and norm is 1.75; octaves must be at least 1.
        period *= 2;
    }
    return sum / norm;
}

float Noise3(float x, float y, float z, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int x0 = int(fx), y0 = int(fy), z0 = int(fz);
    const float tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
    float plane[2];
    for (int k = 0; k < 2; ++k)
        plane[k] = Lerp(Lerp(Hash01(x0, y0, z0 + k, seed), Hash01(x0 + 1, y0, z0 + k, seed), tx),
                        Lerp(Hash01(x0, y0 + 1, z0 + k, seed), Hash01(x0 + 1, y0 + 1, z0 + k, seed), tx),
                        ty);
    return Lerp(plane[0], plane[1], tz);
}

float Fbm3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise3(x, y, z, seed + 101u * uint32_t(o));
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        z *= 2;
    }
    return sum / norm;
}

Cells Cellular2(float x, float y, int period, uint32_t seed) {
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    Cells best;
    best.f1 = best.f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // Hashes use the wrapped cell but positions the unwrapped one. With period 12, cell -1
            // borrows the point of cell 11 yet stays left of cell 0, so distances and ids match
            // across the seam.
            const int wx = Wrap(gx, period), wy = Wrap(gy, period);
            const float px = float(gx) + 0.15f + 0.7f * Hash01(wx, wy, 1, seed);
            const float py = float(gy) + 0.15f + 0.7f * Hash01(wx, wy, 2, seed);
            const float d = std::hypot(px - x, py - y);
            if (d < best.f1) {
                // The former nearest point becomes the second nearest.
                best.f2 = best.f1;
                best.f1 = d;
                best.id = HashCell(wx, wy, 3, seed);
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    return best;
}

}  // namespace assetgen
