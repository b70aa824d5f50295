// The props' materials, 256 x 256, each painted into the atlas cells its model maps its parts
// to (prop_atlas.h).
#include <cmath>

#include "assets/gen/materials.h"
#include "assets/gen/noise.h"
#include "assets/gen/paint_util.h"
#include "assets/gen/prop_atlas.h"

namespace assetgen {
namespace {

constexpr int kSize = 256;

bool In(const AtlasCell& c, float u) { return u >= c.u0 && u < c.u1; }

// Hammered, dark wrought iron with a little rust.
Texel Iron(float u, float v, uint32_t seed) {
    const Cells dimple = Cellular2(u * 12, v * 12, 12, seed);
    const float grain = Fbm2(u * 16, v * 16, 16, 4, seed + 1);
    const float rust = SmoothStep(0.68f, 0.78f, Fbm2(u * 6, v * 6, 6, 4, seed + 2));
    Texel t;
    t.height = 0.5f + 0.25f * dimple.f1 + 0.1f * (grain - 0.5f);
    t.base = Mix(Scale(Color255(58, 58, 62), 0.8f + 0.4f * grain), Color255(104, 56, 30), rust);
    t.metallic = 0.85f * (1 - rust);
    t.roughness = 0.45f + 0.2f * grain + 0.4f * rust;
    return t;
}

}  // namespace

MapSet PaintTorch() {
    return PaintMapSet(kSize, 4, [](float u, float v) {
        if (In(kTorchIron, u)) return Iron(u, v, 61);
        // Wood grain runs along the stick (v); its top end (v near 1) is charred.
        const float warp = Fbm2(u * 8, v * 8, 8, 4, 62);
        const float ring = 0.5f + 0.5f * std::sin(6.2831853f * (u * 24 + 3 * warp));
        const float char_ = SmoothStep(0.8f, 0.97f, v + 0.08f * (warp - 0.5f));
        Texel t;
        t.height = 0.4f + 0.3f * ring + 0.2f * warp;
        t.base = Mix(Scale(Mix(Color255(92, 62, 36), Color255(132, 92, 56), ring), 0.8f + 0.4f * warp),
                     Color255(24, 18, 14), char_);
        t.roughness = 0.75f + 0.2f * char_;
        t.emissive = Scale(Color255(255, 90, 20), 0.6f * SmoothStep(0.93f, 1.0f, v) * warp);
        return t;
    });
}

MapSet PaintBrazier() {
    return PaintMapSet(kSize, 5, [](float u, float v) {
        if (In(kBrazierIron, u)) return Iron(u, v, 71);
        // Coals: dark lumps whose gaps glow.
        const Cells lump = Cellular2(u * 16, v * 16, 16, 72);
        const float gap = 1 - SmoothStep(0.02f, 0.15f, lump.f2 - lump.f1);
        const float heat = Fbm2(u * 8, v * 8, 8, 3, 73);
        Texel t;
        t.height = 0.8f - 0.5f * lump.f1 - 0.3f * gap;
        t.base = Mix(Scale(Color255(34, 30, 28), 0.7f + 0.6f * heat), Color255(120, 40, 10), gap);
        t.roughness = 0.9f;
        t.emissive = Scale(Color255(255, 110, 24), gap * (0.5f + 0.5f * heat));
        return t;
    });
}

MapSet PaintCandle() {
    return PaintMapSet(kSize, 3, [](float u, float v) {
        if (In(kCandleIron, u)) return Iron(u, v, 81);
        // Wax with drips running down from the top (v near 1).
        const float drip = SmoothStep(0.55f, 0.75f, Fbm2(u * 16, v * 2, 16, 3, 82) + 0.3f * v);
        const float mottle = Fbm2(u * 8, v * 8, 8, 3, 83);
        Texel t;
        t.height = 0.4f + 0.3f * drip + 0.1f * mottle;
        t.base = Scale(Mix(Color255(226, 214, 186), Color255(240, 232, 212), drip), 0.92f + 0.12f * mottle);
        t.roughness = 0.4f + 0.15f * mottle;
        return t;
    });
}

MapSet PaintGem() {
    return PaintMapSet(kSize, 2, [](float u, float v) {
        // Inner veils and growth bands of a clear crystal that glows faintly from within.
        const float veil = Fbm2(u * 6, v * 6, 6, 5, 91);
        const float band = 0.5f + 0.5f * std::sin(6.2831853f * (v * 6 + 0.6f * veil));
        Texel t;
        t.height = 0.5f + 0.2f * band;
        t.base = Mix(Color255(170, 235, 200), Color255(235, 255, 245), veil);
        t.roughness = 0.08f + 0.1f * veil;
        t.emissive = Scale(Color255(60, 255, 140), 0.25f + 0.35f * band * veil);
        return t;
    });
}

}  // namespace assetgen
