// The boulder: a subdivided icosahedron pushed in and out by noise, smooth-shaded, with each
// face textured by the projection along its main axis (the showcase scales it by 115..282).
#include <algorithm>
#include <cmath>
#include <map>

#include "assets/gen/mesh_builder.h"
#include "assets/gen/models.h"
#include "assets/gen/noise.h"

namespace assetgen {
namespace {

// Builds the rock in two passes. Icosphere returns unit directions and triangles that share them
// by index; BuildRockModel gives each direction a displaced vertex in the same order, so those
// indices still fit, and smooths the normals while neighbouring faces share vertices. Only then
// does it emit the corners again face by face, because two faces meeting at a point may need
// different texture coordinates there.
struct Sphere {
    std::vector<Vec3> points;
    std::vector<int> tris;
};

Sphere Icosphere(int subdivisions) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    Sphere s;
    for (const Vec3& p : {Vec3{-1, t, 0}, Vec3{1, t, 0}, Vec3{-1, -t, 0}, Vec3{1, -t, 0},
                          Vec3{0, -1, t}, Vec3{0, 1, t}, Vec3{0, -1, -t}, Vec3{0, 1, -t},
                          Vec3{t, 0, -1}, Vec3{t, 0, 1}, Vec3{-t, 0, -1}, Vec3{-t, 0, 1}})
        s.points.push_back(eng::Normalized(p));
    s.tris = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2,
              10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5,
              2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (int level = 0; level < subdivisions; ++level) {
        // Keyed by the sorted pair, so edge 5-0 and edge 0-5 find the same midpoint. Without it
        // both neighbours would add their own point and the surface would no longer be joined
        // along that edge.
        std::map<std::pair<int, int>, int> middle;
        auto mid = [&](int a, int b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = middle.find(key);
            if (it != middle.end()) return it->second;
            s.points.push_back(eng::Normalized(s.points[a] + s.points[b]));
            return middle[key] = int(s.points.size()) - 1;
        };
        std::vector<int> next;
        for (size_t k = 0; k < s.tris.size(); k += 3) {
            const int a = s.tris[k], b = s.tris[k + 1], c = s.tris[k + 2];
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the central one, all wound like the parent. Three levels
            // take the 20 faces to 80, 320 and 1280.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        s.tris = std::move(next);
    }
    return s;
}

}  // namespace

B3DModel BuildRockModel() {
    const Sphere sphere = Icosphere(3);
    MeshBuilder shaped;
    shaped.BeginSurface(-1);
    for (const Vec3& d : sphere.points) {
        // Each direction component lies in -1..1, so the noise is sampled between 1.3 and 4.7 on
        // each axis. The constant seed gives the same boulder on every build.
        const float n = Fbm3(d.x * 1.7f + 3, d.y * 1.7f + 3, d.z * 1.7f + 3, 4, 0x90C4);
        const float r = 0.5f * (0.72f + 0.5f * n);
        // A boulder lies flatter than it is wide.
        shaped.Vertex({d.x * r, d.y * r * 0.8f, d.z * r}, d, 0, 0);
    }
    for (size_t k = 0; k < sphere.tris.size(); k += 3)
        shaped.Face(sphere.tris[k], sphere.tris[k + 1], sphere.tris[k + 2]);
    shaped.SmoothNormals();

    MeshBuilder mb;
    mb.BeginSurface(-1);
    const B3DMesh& src = shaped.mesh();
    const std::vector<int>& idx = src.surfaces[0].indices;
    for (size_t k = 0; k < idx.size(); k += 3) {
        const Vec3 a = VertexPosition(src.vertices[idx[k]]);
        const Vec3 f = eng::Cross(VertexPosition(src.vertices[idx[k + 1]]) - a,
                                  VertexPosition(src.vertices[idx[k + 2]]) - a);
        // The largest part of the face normal picks the projection: (0.1, 0.9, 0.2) fails both
        // tests below and keeps x and z. Ties go to x first, then z.
        const float ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
        int corner[3];
        for (int c = 0; c < 3; ++c) {
            const B3DVertex& v = src.vertices[idx[k + c]];
            float u = v.x, w = v.z;
            if (ax >= ay && ax >= az) u = v.z, w = v.y;
            else if (az >= ay) u = v.x, w = v.y;
            corner[c] = mb.Vertex(VertexPosition(v), VertexNormal(v), 1.5f * u, 1.5f * w);
        }
        mb.Face(corner[0], corner[1], corner[2]);
    }
    B3DModel model;
    model.root.name = "rock";
    model.root.hasMesh = true;
    model.root.mesh = mb.Take();
    return model;
}

}  // namespace assetgen
