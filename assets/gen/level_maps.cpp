// The level's five materials. All of them tile, and each is 512 x 512 texels.
#include <algorithm>
#include <cmath>

#include "assets/gen/materials.h"
#include "assets/gen/noise.h"
#include "assets/gen/paint_util.h"

namespace assetgen {
namespace {

constexpr int kSize = 512;

// Distance in texels from the point to the edge of its cell, for cells of w x h texels.
float EdgeTexels(float fu, float fv, float w, float h) {
    return std::min(std::min(fu, 1 - fu) * w, std::min(fv, 1 - fv) * h);
}

}  // namespace

// Square stone tiles, four by four, set in grout; each tile a little different in tone.
MapSet PaintFloorTiles() {
    return PaintMapSet(kSize, 6, [](float u, float v) {
        const int n = 4;
        const float tu = u * n, tv = v * n;
        const int cx = int(tu), cy = int(tv);
        const float edge = EdgeTexels(tu - cx, tv - cy, kSize / n, kSize / n);
        const float tile = Hash01(cx, cy, 0, 11);
        const float top = SmoothStep(3, 9, edge);
        const float grain = Fbm2(u * 16, v * 16, 16, 4, 12);
        const float wear = Fbm2(u * 4, v * 4, 4, 4, 13);
        Texel t;
        t.height = 0.1f + top * (0.75f + 0.1f * (grain - 0.5f) + 0.06f * tile);
        const Rgb stone = Mix(Color255(168, 156, 136), Color255(128, 122, 112), tile);
        t.base = Mix(Color255(62, 58, 52), Scale(stone, 0.82f + 0.35f * grain - 0.12f * wear), top);
        t.roughness = 0.95f - top * (0.4f - 0.15f * wear);
        return t;
    });
}

// Bricks in running bond: four a row, eight rows, in recessed mortar.
MapSet PaintBrickWall() {
    return PaintMapSet(kSize, 8, [](float u, float v) {
        const int cols = 4, rows = 8;
        const int row = int(v * rows);
        const float bu = u * cols + (row % 2 ? 0.5f : 0.0f);
        const int col = int(bu) % cols;
        const float edge = EdgeTexels(Fract(bu), v * rows - row, kSize / cols, kSize / rows);
        const float brick = Hash01(col, row, 0, 21);
        const float face = SmoothStep(2.5f, 7, edge);
        const float pits = Fbm2(u * 32, v * 32, 32, 3, 22);
        const float soot = Fbm2(u * 3, v * 3, 3, 4, 23);
        Texel t;
        t.height = 0.15f + face * (0.7f + 0.15f * (pits - 0.5f) + 0.08f * brick);
        Rgb clay = Mix(Color255(150, 70, 46), Color255(112, 52, 38), brick);
        if (Hash01(col, row, 1, 21) > 0.85f) clay = Color255(78, 44, 36);   // an over-fired brick
        clay = Scale(clay, 0.8f + 0.35f * pits - 0.25f * SmoothStep(0.5f, 0.8f, soot));
        t.base = Mix(Color255(140, 134, 122), clay, face);
        t.roughness = 0.82f + 0.1f * (1 - face);
        return t;
    });
}

// Grey-brown rock, cracked and lumpy, with moss in its hollows and over its gentler parts.
MapSet PaintMossyRock() {
    return PaintMapSet(kSize, 12, [](float u, float v) {
        const float lumps = Fbm2(u * 4, v * 4, 4, 6, 31);
        const float ridge = 1 - std::fabs(2 * Fbm2(u * 6, v * 6, 6, 4, 32) - 1);
        const float rock = 0.55f * lumps + 0.45f * ridge;
        const float patch = Fbm2(u * 5, v * 5, 5, 5, 33);
        const float moss = SmoothStep(0.45f, 0.6f, patch + 0.6f * (0.5f - rock));
        const float fuzz = Fbm2(u * 64, v * 64, 64, 2, 34);
        Texel t;
        t.height = rock * (1 - 0.4f * moss) + moss * (0.35f + 0.08f * fuzz);
        const Rgb stone = Scale(Mix(Color255(96, 90, 82), Color255(132, 126, 116), lumps),
                                0.75f + 0.4f * ridge);
        const Rgb green = Mix(Color255(46, 72, 26), Color255(92, 118, 44), fuzz * patch + 0.2f);
        t.base = Mix(stone, green, moss);
        t.roughness = 0.72f + 0.25f * moss;
        return t;
    });
}

// Two by two steel plates with grooved seams and rivets along their rims; brushed, dented
// and rusting at the seams.
MapSet PaintMetalPlates() {
    return PaintMapSet(kSize, 5, [](float u, float v) {
        const int n = 2;
        const float pu = u * n, pv = v * n;
        const int cx = int(pu), cy = int(pv);
        const float fu = pu - cx, fv = pv - cy, cell = float(kSize / n);
        const float edge = EdgeTexels(fu, fv, cell, cell);
        const float plate = Hash01(cx, cy, 0, 41);
        const float seam = SmoothStep(2, 5, edge);
        // Rivets every 32 texels, 12 texels in from the rim.
        float rivet = 0;
        if (edge > 8 && edge < 16) {
            const float along = (std::min(fu, 1 - fu) * cell < 16) ? fv * cell : fu * cell;
            const float d = std::hypot(std::fmod(along + 16, 32.0f) - 16, edge - 12);
            rivet = 1 - SmoothStep(3, 5.5f, d);
        }
        const int texelRow = int(v * kSize);
        const float brushed = 0.6f * Hash01(texelRow, cx, 1, 42) + 0.4f * Fbm2(u * 8, v * 8, 8, 3, 43);
        const float dents = Fbm2(u * 6, v * 6, 6, 4, 44);
        const float rust = SmoothStep(0.7f, 0.8f, Fbm2(u * 8, v * 8, 8, 5, 45) + 0.2f * (1 - seam));
        Texel t;
        t.height = 0.2f + 0.6f * seam + 0.06f * (dents - 0.5f) + 0.2f * rivet;
        const Rgb steel = Scale(Mix(Color255(150, 154, 162), Color255(118, 122, 130), plate),
                                0.9f + 0.15f * brushed);
        t.base = Mix(Mix(Color255(40, 38, 36), steel, seam), Color255(120, 64, 30), rust);
        t.metallic = (0.9f * seam + 0.3f * (1 - seam)) * (1 - 0.85f * rust);
        t.roughness = 0.28f + 0.18f * brushed + 0.5f * rust + 0.3f * (1 - seam);
        return t;
    });
}

// Dark basalt broken into the polygonal cells of columnar jointing, finely speckled.
MapSet PaintBasalt() {
    return PaintMapSet(kSize, 7, [](float u, float v) {
        const Cells c = Cellular2(u * 6, v * 6, 6, 51);
        const float crack = SmoothStep(0.0f, 0.09f, c.f2 - c.f1);
        const float cell = float(c.id >> 8) / 16777216.0f;
        const float grain = Fbm2(u * 48, v * 48, 48, 3, 52);
        const float speck = Hash01(int(u * kSize), int(v * kSize), 0, 53);
        Texel t;
        t.height = 0.2f + crack * (0.65f + 0.1f * cell - 0.25f * c.f1 * c.f1) + 0.06f * (grain - 0.5f);
        Rgb rock = Mix(Color255(36, 36, 40), Color255(58, 56, 60), cell);
        rock = Scale(rock, 0.85f + 0.3f * grain + (speck > 0.97f ? 0.5f : 0.0f));
        t.base = Mix(Color255(16, 16, 18), rock, crack);
        t.roughness = 0.62f + 0.2f * (1 - crack) + 0.1f * grain;
        return t;
    });
}

}  // namespace assetgen
