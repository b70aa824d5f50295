// Painted images and their files, written with the converter's TGA writer and the platform's
// PNG writer.
#include "assets/gen/image.h"

#include <cmath>
#include <stdexcept>

#include "texmix/tga.h"

namespace assetgen {

// Turns painted float values into images, pixmaps and files. Both save functions go through
// ToPixmap, where floats are clamped and rounded to bytes; until then values may leave 0..1, since
// Mix and Scale do not clamp.
Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& c, float s) { return {c.r * s, c.g * s, c.b * s}; }

Image GreyImage(const std::vector<float>& values, int width, int height) {
    Image img(width, height, 1);
    // Replaces the zeroed buffer, size included, so values must hold width * height entries, row
    // by row.
    img.data = values;
    return img;
}

Image RgbImage(const std::vector<Rgb>& values, int width, int height) {
    Image img(width, height, 3);
    // The loop runs over the input's length, which must therefore not exceed width * height.
    for (size_t i = 0; i < values.size(); ++i) {
        img.data[i * 3] = values[i].r;
        img.data[i * 3 + 1] = values[i].g;
        img.data[i * 3 + 2] = values[i].b;
    }
    return img;
}

std::unique_ptr<TPixmap> ToPixmap(const Image& image) {
    const int format = image.channels == 1 ? PF_I8 : (image.channels == 3 ? PF_RGB888 : PF_RGBA8888);
    std::unique_ptr<TPixmap> pix = TPixmap::Create(image.width, image.height, format);
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128, while 1.2 is clamped to 255.
    auto byte = [](float v) { return uint32_t(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int c = image.channels;
            const uint32_t r = byte(image.At(x, y, 0));
            const uint32_t g = c >= 3 ? byte(image.At(x, y, 1)) : r;
            const uint32_t b = c >= 3 ? byte(image.At(x, y, 2)) : r;
            const uint32_t a = c == 4 ? byte(image.At(x, y, 3)) : 255;
            pix->WritePixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    return pix;
}

void SaveImageTGA(const Image& image, const std::string& path) {
    // The temporary pixmap lives until the whole condition is evaluated, so the raw pointer is
    // valid throughout the call.
    if (!SaveTGA(ToPixmap(image).get(), path, 8 * image.channels))
        throw std::runtime_error("cannot write " + path);
}

void SaveImagePNG(const Image& image, const std::string& path) {
    if (!SavePixmapPNG(*ToPixmap(image), path)) throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
