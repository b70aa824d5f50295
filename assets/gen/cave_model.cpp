// The cave around the level: a floor and a ceiling, each a height field over the world's XZ
// plane. Past a wall line that winds around the level the floor climbs and the ceiling drops
// until they cross, which closes the cave with natural, rounded walls. The level's own floor
// covers the middle, so the cave floor has a hole there; its flat parts (normals straight up)
// are where braziers can stand, and they lie in sight of the level.
#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/gen/mesh_builder.h"
#include "assets/gen/models.h"
#include "assets/gen/noise.h"

namespace assetgen {
namespace {

// The level's floor in world space and the height of the cave floor next to it: a little
// below the level's floor plane (y = -140.8), so the two never fight for the same pixels.
constexpr float kLevelMinX = -2048, kLevelMaxX = 768, kLevelMinZ = -1280, kLevelMaxZ = 1536;
constexpr float kFloorY = -146;
constexpr float kWallBand = 300;       // width of the zone in which floor and ceiling bend
constexpr float kUvSize = 384;         // world units per texture repeat
constexpr uint32_t kSeed = 0xCA7E;

float SmoothStep(float a, float b, float x) {
    const float t = std::fmin(1.0f, std::fmax(0.0f, (x - a) / (b - a)));
    return t * t * (3 - 2 * t);
}

struct CaveShape {
    float cx = 0.5f * (kLevelMinX + kLevelMaxX), cz = 0.5f * (kLevelMinZ + kLevelMaxZ);
    float hx = 0.5f * (kLevelMaxX - kLevelMinX), hz = 0.5f * (kLevelMaxZ - kLevelMinZ);

    // Signed distance from the level's floor rectangle (negative inside).
    float EdgeDistance(float x, float z) const {
        const float qx = std::fabs(x - cx) - hx, qz = std::fabs(z - cz) - hz;
        const float outside = std::hypot(std::fmax(qx, 0.0f), std::fmax(qz, 0.0f));
        return outside + std::fmin(std::fmax(qx, qz), 0.0f);
    }
    // How far from the level the wall zone begins; it winds between about 350 and 850.
    float WallStart(float x, float z) const {
        const float a = std::atan2(z - cz, x - cx);
        const float n = Fbm3(2.2f * std::cos(a) + 5, 2.2f * std::sin(a) + 5, 0.5f, 3, kSeed);
        return 600 + 500 * (n - 0.5f);
    }
    float WallRise(float x, float z, float e) const {
        const float t = (e - WallStart(x, z)) / kWallBand;
        return t > 0 ? std::pow(t, 2.2f) : 0.0f;
    }
    float Floor(float x, float z) const {
        const float e = EdgeDistance(x, z);
        // Mounds rise out of a flat floor further out; near the level it stays flat.
        const float n = Fbm3(x / 420, z / 420, 0, 4, kSeed + 1);
        const float mound = 150 * SmoothStep(120, 450, e) * std::fmax(0.0f, n - 0.5f) * 2;
        const float rough = 900 * (Fbm3(x / 130, z / 130, 1.7f, 3, kSeed + 2) - 0.5f);
        const float rise = WallRise(x, z, e);
        return kFloorY + mound + rise * (1300 + rough);
    }
    float Ceiling(float x, float z) const {
        const float e = EdgeDistance(x, z);
        const float r = std::hypot(x - cx, z - cz);
        const float n = Fbm3(x / 520, z / 520, 3.3f, 3, kSeed + 3);
        const float rough = 900 * (Fbm3(x / 140, z / 140, 4.1f, 3, kSeed + 4) - 0.5f);
        return 1000 - 0.2f * r + 160 * (n - 0.5f) - WallRise(x, z, e) * (1400 + rough);
    }
};

struct HeightGrid {
    float x0 = 0, z0 = 0, step = 1;
    int nx = 0, nz = 0;
    std::vector<float> h;
    float X(int i) const { return x0 + step * float(i); }
    float Z(int j) const { return z0 + step * float(j); }
    int Index(int i, int j) const { return j * nx + i; }
};

HeightGrid SampleGrid(float step, const std::function<float(float, float)>& height) {
    const float margin = 1400;
    HeightGrid g;
    g.step = step;
    g.x0 = kLevelMinX - margin;
    g.z0 = kLevelMinZ - margin;
    g.nx = int((kLevelMaxX - kLevelMinX + 2 * margin) / step) + 1;
    g.nz = int((kLevelMaxZ - kLevelMinZ + 2 * margin) / step) + 1;
    g.h.resize(size_t(g.nx) * size_t(g.nz));
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) g.h[g.Index(i, j)] = height(g.X(i), g.Z(j));
    return g;
}

// Adds the cells of the grid for which keep(i, j) holds; returns the vertex id of each grid
// point (-1 where unused). Normals start straight up or down, which fixes the winding.
std::vector<int> AddGrid(MeshBuilder& mb, const HeightGrid& g, bool facingUp,
                         const std::function<bool(int, int)>& keep) {
    std::vector<int> ids(g.h.size(), -1);
    const Vec3 normal{0, facingUp ? 1.0f : -1.0f, 0};
    auto id = [&](int i, int j) {
        int& v = ids[g.Index(i, j)];
        if (v < 0) v = mb.Vertex({g.X(i), g.h[g.Index(i, j)], g.Z(j)}, normal,
                                 g.X(i) / kUvSize, g.Z(j) / kUvSize);
        return v;
    };
    for (int j = 0; j + 1 < g.nz; ++j)
        for (int i = 0; i + 1 < g.nx; ++i)
            if (keep(i, j)) mb.Quad(id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1));
    return ids;
}

}  // namespace

B3DModel BuildCaveModel() {
    const CaveShape shape;
    auto floorAt = [&](float x, float z) { return shape.Floor(x, z); };
    auto ceilingAt = [&](float x, float z) { return shape.Ceiling(x, z); };
    const HeightGrid floor = SampleGrid(40, floorAt);
    HeightGrid ceiling = SampleGrid(96, ceilingAt);

    // A cell is kept while some corner lies inside the cave (with a margin, so that the
    // crossing of floor and ceiling is always covered by both).
    const float margin = 120;
    auto keepFloor = [&](int i, int j) {
        bool inside = false, underLevel = true;
        for (int c = 0; c < 4; ++c) {
            const int ci = i + (c & 1), cj = j + (c >> 1);
            const float x = floor.X(ci), z = floor.Z(cj);
            inside |= floor.h[floor.Index(ci, cj)] < shape.Ceiling(x, z) + margin;
            underLevel &= shape.EdgeDistance(x, z) < -48;
        }
        return inside && !underLevel;
    };
    auto keepCeiling = [&](int i, int j) {
        for (int c = 0; c < 4; ++c) {
            const int ci = i + (c & 1), cj = j + (c >> 1);
            if (ceiling.h[ceiling.Index(ci, cj)] > shape.Floor(ceiling.X(ci), ceiling.Z(cj)) - margin)
                return true;
        }
        return false;
    };

    // Braziers go to vertices whose normal is within about 8 degrees of vertical, floor or
    // ceiling alike. Wherever the ceiling comes out that flat, tilt it locally until no
    // ceiling vertex qualifies, so that every brazier stands on the floor.
    for (int pass = 0; pass < 64; ++pass) {
        MeshBuilder probe;
        const std::vector<int> ids = AddGrid(probe, ceiling, false, keepCeiling);
        probe.SmoothNormals();
        int fixes = 0;
        for (size_t k = 0; k < ids.size(); ++k) {
            if (ids[k] < 0 || probe.mesh().vertices[ids[k]].ny >= -0.985f) continue;
            ++fixes;
            const int ci = int(k) % ceiling.nx, cj = int(k) / ceiling.nx;
            const float a = 6.2831853f * Hash01(ci, cj, pass, kSeed + 5);
            const float dx = std::cos(a), dz = std::sin(a), radius = 3 * ceiling.step;
            for (int j = std::max(0, cj - 3); j <= std::min(ceiling.nz - 1, cj + 3); ++j)
                for (int i = std::max(0, ci - 3); i <= std::min(ceiling.nx - 1, ci + 3); ++i) {
                    const float ox = ceiling.X(i) - ceiling.X(ci), oz = ceiling.Z(j) - ceiling.Z(cj);
                    const float d = std::hypot(ox, oz) / radius;
                    if (d >= 1) continue;
                    const float w = (1 - d * d) * (1 - d * d);
                    ceiling.h[ceiling.Index(i, j)] += 0.3f * (ox * dx + oz * dz) * w;
                }
        }
        if (fixes == 0) break;
    }

    MeshBuilder mb;
    mb.BeginSurface(-1);
    AddGrid(mb, floor, true, keepFloor);
    AddGrid(mb, ceiling, false, keepCeiling);
    mb.SmoothNormals();
    B3DModel model;
    model.root.name = "cave";
    model.root.hasMesh = true;
    model.root.mesh = mb.Take();
    return model;
}

}  // namespace assetgen
