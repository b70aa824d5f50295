// Builds meshes for the B3D writer: vertices with normals and texture coordinates, triangles
// turned so that they are front-facing on the side their normals point to (front faces appear
// clockwise to the viewer), and a few shapes the models are made of.
#pragma once

#include <vector>

#include "assets/gen/b3d_writer.h"
#include "engine/src/math3d.h"

namespace assetgen {

using eng::Vec3;

// A local frame: shapes are laid out along `up` with their round side in the right/forward plane.
struct Frame {
    Vec3 origin{0, 0, 0};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    Vec3 forward{0, 0, 1};
    Vec3 At(float x, float y, float z) const { return origin + right * x + up * y + forward * z; }
    Vec3 Dir(float x, float y, float z) const { return right * x + up * y + forward * z; }
};

// A frame at `origin` whose up axis is tilted `degrees` from +Y toward `toward` (a horizontal
// unit direction).
Frame TiltedFrame(const Vec3& origin, float degrees, const Vec3& toward);

// One point of a lathe profile: radius r at height y. A smooth point shares its normal between
// the two bands that meet there; a sharp one gives each band its own.
struct ProfilePoint {
    float r = 0;
    float y = 0;
    bool smooth = false;
};

class MeshBuilder {
public:
    // Starts a new surface (TRIS chunk) drawn with the given brush (-1: none).
    void BeginSurface(int brush);

    int Vertex(const Vec3& position, const Vec3& normal, float u, float v);
    // A triangle of three vertices, wound so that its front is on the side of their normals.
    // Triangles without area are dropped.
    void Face(int a, int b, int c);
    void Quad(int a, int b, int c, int d);   // corners in order around the quad

    // Surface of revolution around the frame's up axis; u runs around (0..uRepeat), v along the
    // profile by arc length divided by vLength, starting at v0.
    void Lathe(const Frame& frame, const std::vector<ProfilePoint>& profile, int segments,
               float uRepeat, float vLength, float v0 = 0);
    // A flat disc of radius r at height y facing up (or down), uv planar over uvSize units.
    void Disc(const Frame& frame, float r, float y, int segments, bool facingUp, float uvSize);
    // An axis-aligned box in the frame, faces outward, uv planar over uvSize units.
    void Box(const Frame& frame, const Vec3& lo, const Vec3& hi, float uvSize);
    // Texture coordinates of the vertices added from `first` on, fitted into the atlas cell
    // (u0, v0)..(u1, v1) of a texture shared by several parts.
    void MapToAtlas(int first, float u0, float v0, float u1, float v1);

    // Recomputes every normal as the area-weighted mean of the faces using the vertex.
    void SmoothNormals();

    int VertexCount() const { return int(mesh_.vertices.size()); }
    B3DMesh& mesh() { return mesh_; }
    B3DMesh Take() { return std::move(mesh_); }

private:
    B3DMesh mesh_;
};

Vec3 VertexPosition(const B3DVertex& v);
Vec3 VertexNormal(const B3DVertex& v);

}  // namespace assetgen
