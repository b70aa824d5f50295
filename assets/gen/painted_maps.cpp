// Painting a material into its seven maps, deriving normals and cavity occlusion from height.
#include "assets/gen/painted_maps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

namespace assetgen {
namespace {

// Rows are independent, so they are painted on all cores; the result does not depend on it.
void ForEachRow(int rows, const std::function<void(int)>& paintRow) {
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker runs.
    const int workers = std::max(1, std::min(int(std::thread::hardware_concurrency()), 16));
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            // Rows are interleaved: with 4 workers, worker 1 paints rows 1, 5, 9 and so on. No two
            // workers share a row, so no lock is needed as long as paintRow writes only to its
            // own. It must not throw, because an exception leaving a thread ends the program.
            for (int y = w; y < rows; y += workers) paintRow(y);
        });
    for (std::thread& t : pool) t.join();
}

// Mean height over a (2r+1)^2 box, wrapping.
std::vector<float> BoxBlur(const std::vector<float>& h, int size, int r) {
    // Blurs along rows, then along columns, which equals the full box but reads 2(2r + 1) values
    // per texel instead of its square: 34 rather than 289 for r = 8. Adding size once before %
    // keeps indices non-negative only while r <= size.
    std::vector<float> tmp(h.size()), out(h.size());
    const float norm = 1.0f / float(2 * r + 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) s += h[size_t(y) * size + (x + k + size) % size];
            tmp[size_t(y) * size + x] = s * norm;
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) s += tmp[size_t((y + k + size) % size) * size + x];
            out[size_t(y) * size + x] = s * norm;
        }
    return out;
}

}  // namespace

std::vector<Rgb> NormalsFromHeight(const std::vector<float>& h, int size, float bumpDepth) {
    std::vector<Rgb> out(h.size());
    auto at = [&](int x, int y) { return h[size_t((y + size) % size) * size + (x + size) % size]; };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sobel: slope to the right and slope downward, in height units per texel.
            const float dx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) -
                              at(x - 1, y - 1) - 2 * at(x - 1, y) - at(x - 1, y + 1)) / 8.0f;
            const float dy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) -
                              at(x - 1, y - 1) - 2 * at(x, y - 1) - at(x + 1, y - 1)) / 8.0f;
            // The normal leans away from the rise. dy keeps its sign because image rows run
            // downward while green points up. A rise of 0.1 per texel to the right with bumpDepth
            // 4 gives (-0.4, 0, 1), about (-0.37, 0, 0.93) after normalising, stored as red 0.31,
            // green 0.5, blue 0.96.
            float nx = -dx * bumpDepth, ny = dy * bumpDepth, nz = 1;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len, ny /= len, nz /= len;
            out[size_t(y) * size + x] = {0.5f + 0.5f * nx, 0.5f + 0.5f * ny, 0.5f + 0.5f * nz};
        }
    return out;
}

// The material is called from several threads at once, so it must not change shared state.
MapSet PaintMapSet(int size, float bumpDepth, const std::function<Texel(float, float)>& material) {
    MapSet m;
    m.size = size;
    const size_t n = size_t(size) * size;
    // Sized before the workers start, so they write to separate elements and nothing is
    // reallocated under them.
    m.height.resize(n), m.occlusion.resize(n), m.roughness.resize(n), m.metallic.resize(n);
    m.base.resize(n), m.emissive.resize(n);
    ForEachRow(size, [&](int y) {
        for (int x = 0; x < size; ++x) {
            const Texel t = material((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            const size_t i = size_t(y) * size + x;
            m.height[i] = t.height;
            m.occlusion[i] = t.occlusion;
            m.roughness[i] = t.roughness;
            m.metallic[i] = t.metallic;
            m.base[i] = t.base;
            m.emissive[i] = t.emissive;
        }
    });
    // Normals and blur read neighbouring rows, so they must wait until every height is painted.
    m.normal = NormalsFromHeight(m.height, size, bumpDepth);
    // Cavities (below their surroundings) receive less ambient light.
    const std::vector<float> around = BoxBlur(m.height, size, std::max(2, size / 64));
    for (size_t i = 0; i < n; ++i) {
        const float cavity = std::fmax(0.0f, around[i] - m.height[i]);
        // Scales the material's own occlusion: a texel 0.1 below its surroundings keeps 75
        // percent, one 0.4 or more below gets 0. Raised texels are left as they are.
        m.occlusion[i] *= std::fmax(0.0f, 1.0f - 2.5f * cavity);
    }
    return m;
}

std::string WriteMapSet(const MapSet& m, const std::string& dir, const std::string& prefix) {
    // The folder must exist before the first save; one that is already there is fine.
    std::filesystem::create_directories(dir);
    const std::string base = dir + "/" + prefix + "_";
    const int s = m.size;
    SaveImageTGA(RgbImage(m.base, s, s), base + "BaseColor.tga");
    SaveImageTGA(RgbImage(m.normal, s, s), base + "Normal.tga");
    // Repeats a single value in all three channels, for the maps stored as 24-bit images.
    auto grey3 = [&](const std::vector<float>& v) {
        std::vector<Rgb> c(v.size());
        for (size_t i = 0; i < v.size(); ++i) c[i] = {v[i], v[i], v[i]};
        return RgbImage(c, s, s);
    };
    SaveImageTGA(grey3(m.occlusion), base + "AmbientOcclusion.tga");
    SaveImageTGA(grey3(m.roughness), base + "Roughness.tga");
    SaveImageTGA(grey3(m.metallic), base + "Metallic.tga");
    SaveImageTGA(RgbImage(m.emissive, s, s), base + "Emissive.tga");
    SaveImageTGA(GreyImage(m.height, s, s), base + "Height.tga");
    return base + "BaseColor.tga";
}

}  // namespace assetgen
