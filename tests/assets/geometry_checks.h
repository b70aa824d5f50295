// Checks shared by the mesh tests: which way a triangle faces, and whether a mesh's triangles
// face the way its normals point.
#pragma once

#include <string>

#include "assets/gen/b3d_writer.h"
#include "engine/src/math3d.h"

namespace assetgen {

// The side a triangle's front is on: with clockwise front faces in the left-handed world this
// is Cross(b - a, c - a).
inline eng::Vec3 FrontOf(const B3DMesh& m, int a, int b, int c) {
    auto p = [&](int i) { return eng::Vec3{m.vertices[i].x, m.vertices[i].y, m.vertices[i].z}; };
    return eng::Cross(p(b) - p(a), p(c) - p(a));
}

// Number of triangles whose front side points away from their corners' normals.
inline int CountMisturnedTriangles(const B3DMesh& m) {
    int bad = 0;
    for (const B3DTriangles& s : m.surfaces)
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const int a = s.indices[t], b = s.indices[t + 1], c = s.indices[t + 2];
            eng::Vec3 n{0, 0, 0};
            for (int i : {a, b, c}) n = n + eng::Vec3{m.vertices[i].nx, m.vertices[i].ny, m.vertices[i].nz};
            if (eng::Dot(FrontOf(m, a, b, c), n) <= 0) ++bad;
        }
    return bad;
}

}  // namespace assetgen
