// The sprite textures: the light indicator (a small white disc with a soft rim) and the glow
// (a soft radial falloff). Both fade colour and alpha together, so they look the same whether
// the sprite is drawn blended or added.
#include <cmath>
#include <filesystem>

#include "assets/gen/generate.h"
#include "assets/gen/image.h"
#include "assets/gen/paint_util.h"

namespace assetgen {
namespace {

Image Radial(int size, float (*falloff)(float r)) {
    Image img(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f) / float(size) * 2 - 1;
            const float dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            const float a = falloff(std::sqrt(dx * dx + dy * dy));
            for (int c = 0; c < 4; ++c) img.At(x, y, c) = a;
        }
    return img;
}

float Disc(float r) { return 1 - SmoothStep(0.7f, 0.95f, r); }
float Glow(float r) {
    const float t = Clamp01(1 - r);
    return t * t * (0.35f + 0.65f * t);
}

}  // namespace

void GenerateFxTextures(const std::string& bin) {
    std::filesystem::create_directories(bin + "/fx");
    SaveImageTGA(Radial(32, Disc), bin + "/fx/light.tga");
    SaveImageTGA(Radial(128, Glow), bin + "/fx/glow.tga");
}

}  // namespace assetgen
