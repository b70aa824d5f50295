// Paints one map set for the converter benchmark: seven maps of size x size as TGA files, as a
// texture-painting tool exports them (24-bit colour and grey maps, an 8-bit greyscale height map).
// Usage: bench_texmix_maps folder [size]; prints the base colour map's path.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "assets/gen/painted_maps.h"

namespace {

// A busy, non-repeating surface, so no channel is flat and no file is trivially alike.
assetgen::Texel Surface(float u, float v) {
    assetgen::Texel t;
    const float a = std::sin(41.0f * u + 3.0f * std::sin(17.0f * v));
    const float b = std::cos(29.0f * v + 2.0f * std::cos(23.0f * u));
    t.height = 0.5f + 0.25f * a + 0.2f * b;
    t.base = {0.4f + 0.3f * a, 0.35f + 0.2f * b, 0.3f + 0.1f * a * b};
    t.roughness = 0.6f + 0.3f * b;
    t.metallic = a > 0.6f ? 1.0f : 0.0f;
    t.emissive = b > 0.85f ? assetgen::Rgb{1.0f, 0.5f, 0.1f} : assetgen::Rgb{};
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder [size]\n", argv[0]);
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 2048;
    if (size < 1 || size > 16384) {
        std::fprintf(stderr, "size must be 1 to 16384\n");
        return 2;
    }
    try {
        const assetgen::MapSet maps = assetgen::PaintMapSet(size, 4.0f, Surface);
        std::printf("%s\n", assetgen::WriteMapSet(maps, argv[1], "Bench").c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
