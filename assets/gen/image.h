// Images as the generator paints them (floating-point channels in 0..1) and their TGA files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace assetgen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb Mix(const Rgb& a, const Rgb& b, float t);
Rgb Scale(const Rgb& c, float s);

// One to four channels a pixel, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<float> data;

    Image() = default;
    Image(int w, int h, int c) : width(w), height(h), channels(c), data(size_t(w) * h * c, 0.0f) {}
    float& At(int x, int y, int c) { return data[(size_t(y) * width + x) * channels + c]; }
    float At(int x, int y, int c) const { return data[(size_t(y) * width + x) * channels + c]; }
};

Image GreyImage(const std::vector<float>& values, int width, int height);
Image RgbImage(const std::vector<Rgb>& values, int width, int height);

// 8 bits a channel: 1 channel as grey (PF_I8), 3 as PF_RGB888, 4 as PF_RGBA8888.
std::unique_ptr<TPixmap> ToPixmap(const Image& image);
// Uncompressed TGA (the converter's writer): 1 channel as 8-bit greyscale, 3 as 24-bit and
// 4 as 32-bit true colour. Throws std::runtime_error naming the file when it cannot be written.
void SaveImageTGA(const Image& image, const std::string& path);
// PNG; throws like SaveImageTGA.
void SaveImagePNG(const Image& image, const std::string& path);

}  // namespace assetgen
