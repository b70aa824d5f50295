// The built-in meshes: cube, sphere and the sprite quad. Front faces are wound clockwise as
// seen from outside; texture coordinate (0, 0) is at a face's top-left.
#include <algorithm>
#include <cmath>

#include "engine/src/core_internal.h"

using eng::Vec3;

namespace {

void SetVertex(TSurface& surf, const Vec3& pos, const Vec3& normal, float u, float v) {
    Vertex vert;
    vert.pos = pos;
    vert.normal = normal;
    vert.uvw[0][0] = u;
    vert.uvw[0][1] = v;
    surf.vertices.push_back(vert);
}

void AddTri(TSurface& surf, uint32_t a, uint32_t b, uint32_t c) {
    surf.indices.insert(surf.indices.end(), {a, b, c});
}

// A square face at centre n with its own up and right as seen by a viewer outside it:
// corners top-left, top-right, bottom-right, bottom-left.
void AddFace(TSurface& surf, const Vec3& n, const Vec3& up, const Vec3& right) {
    const uint32_t first = static_cast<uint32_t>(surf.vertices.size());
    SetVertex(surf, n + up - right, n, 0, 0);
    SetVertex(surf, n + up + right, n, 1, 0);
    SetVertex(surf, n - up + right, n, 1, 1);
    SetVertex(surf, n - up - right, n, 0, 1);
    AddTri(surf, first, first + 1, first + 2);
    AddTri(surf, first, first + 2, first + 3);
}

}  // namespace

TMesh* CreateCube(TEntity* parent) {
    TMesh* mesh = eng::NewMeshEntity(parent);
    TSurface& s = *eng::AppendSurface(*mesh->mesh, nullptr);
    // right = up x (viewing direction) in the left-handed world
    AddFace(s, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    AddFace(s, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
    AddFace(s, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddFace(s, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    AddFace(s, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    AddFace(s, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
    return mesh;
}

TMesh* CreateSphere(int segments, TEntity* parent) {
    // Fewer than 2 segments has no volume; very many would exhaust memory.
    segments = std::clamp(segments, 2, 100);
    const int rings = segments, slices = segments * 2;
    TMesh* mesh = eng::NewMeshEntity(parent);
    TSurface& s = *eng::AppendSurface(*mesh->mesh, nullptr);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= rings; ++i) {
        const double theta = pi * i / rings;  // 0 at the top pole
        for (int j = 0; j <= slices; ++j) {
            const double phi = 2 * pi * j / slices;
            // Seen from outside, growing j runs to the right.
            const Vec3 p{(float)(-std::sin(theta) * std::sin(phi)), (float)std::cos(theta),
                         (float)(std::sin(theta) * std::cos(phi))};
            SetVertex(s, p, p, (float)j / slices, (float)i / rings);
        }
    }
    const uint32_t row = slices + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < slices; ++j) {
            const uint32_t tl = i * row + j, tr = tl + 1, bl = tl + row, br = bl + 1;
            if (i > 0) AddTri(s, tl, tr, br);           // the top ring's upper corners meet
            if (i < rings - 1) AddTri(s, tl, br, bl);   // the bottom ring's lower corners meet
        }
    return mesh;
}

TSprite* CreateSprite(TEntity* parent) {
    TEntity* sprite = eng::NewEntity(EntityKind::Sprite, parent);
    sprite->mesh = std::make_shared<MeshData>();
    TSurface& s = *eng::AppendSurface(*sprite->mesh, nullptr);
    // Front on the -Z side: seen from -Z, +X is to the right.
    AddFace(s, {0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    for (Vertex& v : s.vertices) v.normal = {0, 0, -1};
    return sprite;
}
