// Painted map sets: the seven maps a texture-painting tool exports for one material, painted
// texel by texel from a material function, with the normal map derived from the height map.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "assets/gen/image.h"

namespace assetgen {

// What a material gives at one spot of its texture.
struct Texel {
    float height = 0.5f;      // 0 deepest .. 1 highest
    Rgb base{0.5f, 0.5f, 0.5f};
    float occlusion = 1;      // 1 open .. 0 fully occluded
    float roughness = 0.5f;
    float metallic = 0;
    Rgb emissive{0, 0, 0};
};

struct MapSet {
    int size = 0;
    std::vector<float> height, occlusion, roughness, metallic;
    std::vector<Rgb> base, emissive, normal;
};

// The material is sampled at texel centres, u and v in [0, 1) (v = 0 at the top row). A tiling
// material gives a tiling set. Occlusion gets the cavities of the height map added.
// bumpDepth is the height range in texels that the height map's 0..1 stands for.
MapSet PaintMapSet(int size, float bumpDepth, const std::function<Texel(float u, float v)>& material);

// Tangent-space normals from a height map (Sobel filter, wrapping at the edges), green up:
// a surface rising toward the bottom of the image tilts its normal toward the top.
std::vector<Rgb> NormalsFromHeight(const std::vector<float>& height, int size, float bumpDepth);

// Writes Prefix_BaseColor, _Normal, _AmbientOcclusion, _Roughness, _Metallic, _Emissive (24-bit)
// and _Height (8-bit greyscale) as TGA files into dir; returns the base colour file's path.
std::string WriteMapSet(const MapSet& maps, const std::string& dir, const std::string& prefix);

}  // namespace assetgen
