// Mesh building: winding from normals, lathes, discs, boxes and smooth normals.
#include "assets/gen/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Turns simple shapes into indexed triangles of one mesh. Each shape places its points through a
// local frame, adds vertices with the normals it wants, and hands their indices to Face, directly
// or through Quad. Face takes the winding from those normals, so shapes need not care about corner
// order. All surfaces index one shared vertex list, and new triangles go to the surface opened
// last. MapToAtlas and SmoothNormals rework vertices that are already there.
constexpr float kPi = 3.14159265358979f;

}  // namespace

Vec3 VertexPosition(const B3DVertex& v) { return {v.x, v.y, v.z}; }
Vec3 VertexNormal(const B3DVertex& v) { return {v.nx, v.ny, v.nz}; }

// At 0 degrees up is +Y, at 90 it is toward itself. A vertical toward would make the cross product
// for right vanish.
Frame TiltedFrame(const Vec3& origin, float degrees, const Vec3& toward) {
    const float a = degrees * kPi / 180.0f;
    Frame f;
    f.origin = origin;
    f.up = eng::Normalized(Vec3{0, std::cos(a), 0} + toward * std::sin(a));
    f.right = eng::Normalized(eng::Cross(Vec3{0, 1, 0}, toward));
    f.forward = eng::Cross(f.right, f.up);
    return f;
}

void MeshBuilder::BeginSurface(int brush) {
    mesh_.surfaces.push_back({});
    mesh_.surfaces.back().brush = brush;
}

// Normalises here, so callers may pass plain sums of normals, as Lathe does. The returned index
// counts across the whole mesh, not per surface.
int MeshBuilder::Vertex(const Vec3& p, const Vec3& n, float u, float v) {
    const Vec3 nn = eng::Normalized(n);
    mesh_.vertices.push_back({p.x, p.y, p.z, nn.x, nn.y, nn.z, u, v});
    return int(mesh_.vertices.size()) - 1;
}

void MeshBuilder::Face(int a, int b, int c) {
    if (mesh_.surfaces.empty()) BeginSurface(-1);
    const auto& vs = mesh_.vertices;
    const Vec3 pa = VertexPosition(vs[a]), pb = VertexPosition(vs[b]), pc = VertexPosition(vs[c]);
    // With clockwise front faces in a left-handed world, Cross(b - a, c - a) points to the front.
    const Vec3 facing = eng::Cross(pb - pa, pc - pa);
    const float area = eng::Length(facing);
    const float longest = std::max({eng::Length(pb - pa), eng::Length(pc - pb), eng::Length(pa - pc)});
    // The cross product's length is twice the area; measuring it against the squared longest edge
    // makes the test independent of scale. With a longest edge of 100 the limit is 0.01.
    if (area <= 1e-6f * longest * longest) return;
    const Vec3 normals = VertexNormal(vs[a]) + VertexNormal(vs[b]) + VertexNormal(vs[c]);
    std::vector<int>& out = mesh_.surfaces.back().indices;
    if (eng::Dot(facing, normals) >= 0) {
        out.insert(out.end(), {a, b, c});
    } else {
        out.insert(out.end(), {a, c, b});
    }
}

// Each half is tested on its own, so where two neighbouring corners coincide, as on a lathe ring
// of radius 0, one triangle still remains.
void MeshBuilder::Quad(int a, int b, int c, int d) {
    Face(a, b, c);
    Face(a, c, d);
}

void MeshBuilder::Lathe(const Frame& frame, const std::vector<ProfilePoint>& profile, int segments,
                        float uRepeat, float vLength, float v0) {
    const size_t n = profile.size();
    // Must come before the vectors below, whose size n - 1 would wrap around for an empty profile.
    if (n < 2) return;
    // Outward normal of each band in the (r, y) plane.
    std::vector<float> bandR(n - 1), bandY(n - 1), vAt(n, v0);
    for (size_t k = 0; k + 1 < n; ++k) {
        const float dr = profile[k + 1].r - profile[k].r, dy = profile[k + 1].y - profile[k].y;
        const float len = std::sqrt(dr * dr + dy * dy);
        // Points outward when the profile runs upward: dr = 0 and dy > 0 give (1, 0). A profile
        // running down gets normals toward the axis, and Face turns the triangles with them, so
        // the order of the points chooses the visible side.
        bandR[k] = len > 0 ? dy / len : 1;
        bandY[k] = len > 0 ? -dr / len : 0;
        // Points (3, 0), (3, 4), (0, 8) with vLength 10 have bands 4 and 5 long, so v becomes 0,
        // 0.4 and 0.9.
        vAt[k + 1] = vAt[k] + len / vLength;
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        std::vector<int> lower, upper;
        for (int end = 0; end < 2; ++end) {
            const size_t p = k + end;
            float nr = bandR[k], ny = bandY[k];
            if (profile[p].smooth) {
                // The band across this point, or the band itself at either end of the profile,
                // where doubling the normal keeps its direction.
                const size_t other = end == 0 ? (k > 0 ? k - 1 : k) : (k + 2 < n ? k + 1 : k);
                nr += bandR[other];
                ny += bandY[other];
            }
            std::vector<int>& out = end == 0 ? lower : upper;
            // One column more than segments: the last repeats the first position with u = uRepeat,
            // or the closing strip would run the texture back to 0.
            for (int j = 0; j <= segments; ++j) {
                const float a = 2 * kPi * float(j) / float(segments);
                const float c = std::cos(a), s = std::sin(a);
                const Vec3 pos = frame.At(profile[p].r * c, profile[p].y, profile[p].r * s);
                const Vec3 nrm = frame.Dir(nr * c, ny, nr * s);
                out.push_back(Vertex(pos, nrm, uRepeat * float(j) / float(segments), vAt[p]));
            }
        }
        for (int j = 0; j < segments; ++j) Quad(lower[j], upper[j], upper[j + 1], lower[j + 1]);
    }
}

void MeshBuilder::Disc(const Frame& frame, float r, float y, int segments, bool facingUp,
                       float uvSize) {
    const Vec3 normal = frame.up * (facingUp ? 1.0f : -1.0f);
    const int centre = Vertex(frame.At(0, y, 0), normal, 0.5f, 0.5f);
    std::vector<int> rim;
    for (int j = 0; j <= segments; ++j) {
        const float a = 2 * kPi * float(j) / float(segments);
        const float x = r * std::cos(a), z = r * std::sin(a);
        rim.push_back(Vertex(frame.At(x, y, z), normal, 0.5f + x / uvSize, 0.5f + z / uvSize));
    }
    for (int j = 0; j < segments; ++j) Face(centre, rim[j], rim[j + 1]);
}

void MeshBuilder::Box(const Frame& frame, const Vec3& lo, const Vec3& hi, float uvSize) {
    const float b[2][3] = {{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
    for (int axis = 0; axis < 3; ++axis) {
        const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            float n[3] = {0, 0, 0};
            // The sign follows the side index, so lo must lie below hi on each axis for the faces
            // to point outward.
            n[axis] = side ? 1.0f : -1.0f;
            int corner[4];
            for (int k = 0; k < 4; ++k) {
                float p[3];
                p[axis] = b[side][axis];
                p[ua] = b[(k == 1 || k == 2) ? 1 : 0][ua];
                p[va] = b[(k >= 2) ? 1 : 0][va];
                corner[k] = Vertex(frame.At(p[0], p[1], p[2]), frame.Dir(n[0], n[1], n[2]),
                                   p[ua] / uvSize, p[va] / uvSize);
            }
            Quad(corner[0], corner[1], corner[2], corner[3]);
        }
    }
}

// The range runs to the end of the vertex list, so call this before adding the next part. It
// stretches rather than clamps: u from 0 to 4 fitted into 0..0.75 takes u = 2 to 0.375.
void MeshBuilder::MapToAtlas(int first, float u0, float v0, float u1, float v1) {
    const size_t n = mesh_.vertices.size();
    if (size_t(first) >= n) return;
    float lu = 1e30f, hu = -1e30f, lv = 1e30f, hv = -1e30f;
    for (size_t i = size_t(first); i < n; ++i) {
        lu = std::min(lu, mesh_.vertices[i].u), hu = std::max(hu, mesh_.vertices[i].u);
        lv = std::min(lv, mesh_.vertices[i].v), hv = std::max(hv, mesh_.vertices[i].v);
    }
    // A part without extent along u or v gets scale 0 and lands on the cell's lower edge instead
    // of dividing by zero.
    const float su = hu > lu ? (u1 - u0) / (hu - lu) : 0, sv = hv > lv ? (v1 - v0) / (hv - lv) : 0;
    for (size_t i = size_t(first); i < n; ++i) {
        B3DVertex& v = mesh_.vertices[i];
        v.u = u0 + (v.u - lu) * su;
        v.v = v0 + (v.v - lv) * sv;
    }
}

void MeshBuilder::SmoothNormals() {
    std::vector<Vec3> sum(mesh_.vertices.size());
    for (const B3DTriangles& s : mesh_.surfaces)
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const int a = s.indices[t], b = s.indices[t + 1], c = s.indices[t + 2];
            const Vec3 pa = VertexPosition(mesh_.vertices[a]);
            const Vec3 facing = eng::Cross(VertexPosition(mesh_.vertices[b]) - pa,
                                           VertexPosition(mesh_.vertices[c]) - pa);
            // Left unnormalised, since its length carries the area weight. Sums are kept per
            // index, so vertices that merely share a position, as at a lathe seam, stay separate.
            for (int i : {a, b, c}) sum[i] = sum[i] + facing;
        }
    for (size_t i = 0; i < sum.size(); ++i) {
        // Vertices without faces keep the normal they were given.
        if (eng::Length(sum[i]) == 0) continue;
        const Vec3 n = eng::Normalized(sum[i]);
        mesh_.vertices[i].nx = n.x;
        mesh_.vertices[i].ny = n.y;
        mesh_.vertices[i].nz = n.z;
    }
}

}  // namespace assetgen
