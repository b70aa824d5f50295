// Mesh geometry: surfaces, vertices and triangles, their queries, normals, flipping, fitting,
// bounding boxes and the brushes that model files give surfaces.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/src/core_internal.h"

using eng::Vec3;

namespace eng {

// The brush is copied, so the caller keeps its own and later edits to it don't reach the surface.
// The returned pointer outlives growth of the list, because each surface sits in its own
// allocation and only the owning pointers move.
TSurface* AppendSurface(MeshData& mesh, const TBrush* brush) {
    auto surf = std::make_unique<TSurface>();
    surf->owner = &mesh;
    if (brush) surf->brush = std::make_unique<TBrush>(*brush);
    mesh.surfaces.push_back(std::move(surf));
    mesh.boundsDirty = true;
    return mesh.surfaces.back().get();
}

// For edits that can move points or add geometry: one flag asks for a new upload, the other makes
// UpdateBounds measure again. Edits that leave positions alone set only dirty and keep the cached
// box.
void SurfaceChanged(TSurface& surf) {
    surf.dirty = true;
    if (surf.owner) surf.owner->boundsDirty = true;
}

// Adds to sum without clearing it, so the caller passes zeroed entries, at least one per vertex.
// Writing the loop test as t + 2 < size keeps it correct for an empty list, where size - 2 would
// wrap around.
void AccumulateFaceNormals(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                           std::vector<Vec3>& sum) {
    const size_t count = vertices.size();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        // A bad index would run past both vertices and sum, so the whole triangle is left out.
        if (i0 >= count || i1 >= count || i2 >= count) continue;
        const Vec3& a = vertices[i0].pos;
        // Clockwise from the front: (b - a) x (c - a) points out of the front face; its length
        // weights the face by its area.
        const Vec3 n = Cross(vertices[i1].pos - a, vertices[i2].pos - a);
        // The cross product is twice the triangle's area long: legs of 2 and 1 at a right angle
        // give length 2. A large face therefore pulls a shared vertex's normal further than a
        // small one.
        sum[i0] = sum[i0] + n;
        sum[i1] = sum[i1] + n;
        sum[i2] = sum[i2] + n;
    }
}

// Smoothing follows shared indices, not shared positions. Two vertices at the same point but with
// separate indices keep separate sums, so an edge built that way stays hard.
void SmoothNormals(TSurface& surf) {
    std::vector<Vec3> sum(surf.vertices.size());
    AccumulateFaceNormals(surf.vertices, surf.indices, sum);
    for (size_t i = 0; i < sum.size(); ++i) surf.vertices[i].normal = Normalized(sum[i]);
    SurfaceChanged(surf);
}

// Every stored vertex counts, even one that no triangle uses. Callers run this before reading
// boundsMin or boundsMax, since edits only mark the box stale.
void UpdateBounds(MeshData& mesh) {
    if (!mesh.boundsDirty) return;
    Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool any = false;
    for (const auto& s : mesh.surfaces)
        for (const Vertex& v : s->vertices) {
            lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y), std::min(lo.z, v.pos.z)};
            hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y), std::max(hi.z, v.pos.z)};
            any = true;
        }
    // Without a single vertex lo and hi still hold their inverted start values, so the box becomes
    // a zero box at the origin and the extent comes out as 0.
    mesh.boundsMin = any ? lo : Vec3{};
    mesh.boundsMax = any ? hi : Vec3{};
    mesh.boundsDirty = false;
}

}  // namespace eng

namespace {

// Vertex numbers start at 0. The pointer goes into the vector's storage, so it must not be kept
// across an AddVertex, which may reallocate it.
Vertex* VertexAt(TSurface* surf, int vid) {
    if (!surf || vid < 0 || vid >= static_cast<int>(surf->vertices.size())) return nullptr;
    return &surf->vertices[vid];
}

// Texture coordinates of a vertex in set 0 or 1; null for any other set.
float* TexCoords(TSurface* surf, int vid, int set) {
    Vertex* v = VertexAt(surf, vid);
    return v && (set == 0 || set == 1) ? v->uvw[set] : nullptr;
}

// Moves every vertex of every surface through pos' = pos * s + t; normals follow the inverse
// scale so that they stay at right angles to the surface.
void TransformVertices(TMesh* mesh, const Vec3& s, const Vec3& t) {
    if (!mesh || !mesh->mesh) return;
    // With three equal factors the normals are not touched, so PositionMesh, which passes 1, 1, 1,
    // moves points without renormalising anything.
    const bool uniform = s.x == s.y && s.y == s.z;
    for (auto& surf : mesh->mesh->surfaces) {
        for (Vertex& v : surf->vertices) {
            v.pos = {v.pos.x * s.x + t.x, v.pos.y * s.y + t.y, v.pos.z * s.z + t.z};
            if (!uniform) {
                // A zero factor would divide by zero, so that component is kept. Example: scale
                // (2, 1, 1) turns normal (0.707, 0.707, 0) into (0.354, 0.707, 0), which
                // normalises to (0.447, 0.894, 0).
                auto inv = [](float n, float by) { return by != 0 ? n / by : n; };
                v.normal = eng::Normalized({inv(v.normal.x, s.x), inv(v.normal.y, s.y), inv(v.normal.z, s.z)});
            }
        }
        eng::SurfaceChanged(*surf);
    }
    mesh->mesh->boundsDirty = true;
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Surfaces
//------------------------------------------------------------------------------------------------
TSurface* CreateSurface(TMesh* mesh, TBrush* brush) {
    if (!mesh) return nullptr;
    // An entity without geometry gets its own here. If it already has some, the surface joins that
    // MeshData and so shows up in each copy sharing it.
    if (!mesh->mesh) mesh->mesh = std::make_shared<MeshData>();
    return eng::AppendSurface(*mesh->mesh, brush);
}

int CountSurfaces(TMesh* mesh) {
    return mesh && mesh->mesh ? static_cast<int>(mesh->mesh->surfaces.size()) : 0;
}

// Surface numbers start at 1, unlike vertex and triangle numbers. A null mesh counts 0 surfaces,
// so the range test rejects it too.
TSurface* GetSurface(TMesh* mesh, int index) {
    if (index < 1 || index > CountSurfaces(mesh)) return nullptr;
    return mesh->mesh->surfaces[index - 1].get();
}

//------------------------------------------------------------------------------------------------
// Vertices and triangles
//------------------------------------------------------------------------------------------------
int AddVertex(TSurface* surf, float x, float y, float z, float u, float v, float w) {
    if (!surf) return -1;
    // Colour stays white, alpha 1 and texture set 1 all zero until VertexColor and VertexTexCoords
    // change them.
    Vertex vert;
    vert.pos = {x, y, z};
    vert.uvw[0][0] = u;
    vert.uvw[0][1] = v;
    vert.uvw[0][2] = w;
    surf->vertices.push_back(vert);
    eng::SurfaceChanged(*surf);
    // This number is what AddTriangle and the vertex functions take; the first vertex is 0.
    return static_cast<int>(surf->vertices.size()) - 1;
}

int AddTriangle(TSurface* surf, int v0, int v1, int v2) {
    // An index past the vertices would be read past the buffer when drawn: refuse it.
    if (!VertexAt(surf, v0) || !VertexAt(surf, v1) || !VertexAt(surf, v2)) return -1;
    surf->indices.insert(surf->indices.end(), {uint32_t(v0), uint32_t(v1), uint32_t(v2)});
    eng::SurfaceChanged(*surf);
    return static_cast<int>(surf->indices.size() / 3) - 1;
}

int CountVertices(TSurface* surf) {
    return surf ? static_cast<int>(surf->vertices.size()) : 0;
}

int CountTriangles(TSurface* surf) {
    return surf ? static_cast<int>(surf->indices.size() / 3) : 0;
}

// Only the position changes. Normals keep their old direction until UpdateNormals or VertexNormal
// is called.
void VertexCoords(TSurface* surf, int vid, float x, float y, float z) {
    if (Vertex* v = VertexAt(surf, vid)) {
        v->pos = {x, y, z};
        eng::SurfaceChanged(*surf);
    }
}

void VertexNormal(TSurface* surf, int vid, float nx, float ny, float nz) {
    if (Vertex* v = VertexAt(surf, vid)) {
        v->normal = {nx, ny, nz};
        // Normals don't affect the box, so only the upload is requested.
        surf->dirty = true;
    }
}

// Red, green and blue run 0 to 255 but alpha 0 to 1; the values are stored without clamping.
void VertexColor(TSurface* surf, int vid, float r, float g, float b, float a) {
    if (Vertex* v = VertexAt(surf, vid)) {
        v->r = r;
        v->g = g;
        v->b = b;
        v->a = a;
        surf->dirty = true;
    }
}

void VertexTexCoords(TSurface* surf, int vid, float u, float v, float w, int set) {
    if (float* uvw = TexCoords(surf, vid, set)) {
        uvw[0] = u;
        uvw[1] = v;
        uvw[2] = w;
        surf->dirty = true;
    }
}

// Each getter evaluates expr with v bound to the vertex. A bad surface or index gives 0, which a
// caller can't tell from a stored 0.
#define VERTEX_GETTER(name, expr)                  \
    float name(TSurface* surf, int vid) {          \
        const Vertex* v = VertexAt(surf, vid);     \
        return v ? (expr) : 0.0f;                  \
    }
VERTEX_GETTER(VertexX, v->pos.x)
VERTEX_GETTER(VertexY, v->pos.y)
VERTEX_GETTER(VertexZ, v->pos.z)
VERTEX_GETTER(VertexNX, v->normal.x)
VERTEX_GETTER(VertexNY, v->normal.y)
VERTEX_GETTER(VertexNZ, v->normal.z)
VERTEX_GETTER(VertexRed, v->r)
VERTEX_GETTER(VertexGreen, v->g)
VERTEX_GETTER(VertexBlue, v->b)
VERTEX_GETTER(VertexAlpha, v->a)
#undef VERTEX_GETTER

float VertexU(TSurface* surf, int vid, int set) {
    const float* uvw = TexCoords(surf, vid, set);
    return uvw ? uvw[0] : 0.0f;
}

float VertexV(TSurface* surf, int vid, int set) {
    const float* uvw = TexCoords(surf, vid, set);
    return uvw ? uvw[1] : 0.0f;
}

float VertexW(TSurface* surf, int vid, int set) {
    const float* uvw = TexCoords(surf, vid, set);
    return uvw ? uvw[2] : 0.0f;
}

int TriangleVertex(TSurface* surf, int tri, int corner) {
    if (!surf || tri < 0 || tri >= CountTriangles(surf) || corner < 0 || corner > 2) return -1;
    // Three indices a triangle: triangle 2, corner 1 reads entry 7.
    return static_cast<int>(surf->indices[tri * 3 + corner]);
}

//------------------------------------------------------------------------------------------------
// Whole-mesh operations
//------------------------------------------------------------------------------------------------
void UpdateNormals(TMesh* mesh) {
    // Overwrites normals set by hand or loaded with the mesh, on every surface of the shared
    // geometry.
    if (!mesh || !mesh->mesh) return;
    for (auto& surf : mesh->mesh->surfaces) eng::SmoothNormals(*surf);
}

void FlipMesh(TMesh* mesh) {
    if (!mesh || !mesh->mesh) return;
    for (auto& surf : mesh->mesh->surfaces) {
        // Swapping two corners reverses the winding, (0, 1, 2) to (0, 2, 1), so the other side
        // becomes the front. The normals must turn with it or lighting would still treat the old
        // side as the front.
        for (size_t t = 0; t + 2 < surf->indices.size(); t += 3) std::swap(surf->indices[t + 1], surf->indices[t + 2]);
        for (Vertex& v : surf->vertices) v.normal = -v.normal;
        // No point moves, so the cached box remains valid.
        surf->dirty = true;
    }
}

// (x, y, z) is the box's low corner and (w, h, d) its size, in the mesh's own space. The vertices
// themselves are rewritten, so copies sharing the geometry are fitted as well.
void FitMesh(TMesh* mesh, float x, float y, float z, float w, float h, float d, int uniform) {
    if (!mesh || !mesh->mesh) return;
    // Earlier edits may have left the box stale, and the scale is derived from it.
    eng::UpdateBounds(*mesh->mesh);
    const Vec3 lo = mesh->mesh->boundsMin;
    const Vec3 extent = mesh->mesh->boundsMax - lo;
    const float box[3] = {w, h, d}, ext[3] = {extent.x, extent.y, extent.z};
    float scale[3];
    if (uniform) {
        // One factor for all axes: the largest that fits, taken over the axes the mesh spans.
        float s = FLT_MAX;
        for (int i = 0; i < 3; ++i)
            if (ext[i] > 0) s = std::min(s, box[i] / ext[i]);
        // No axis has any extent, as with an empty mesh or a single point, so there is nothing to
        // scale and the points are only moved.
        if (s == FLT_MAX) s = 1;
        scale[0] = scale[1] = scale[2] = s;
    } else {
        for (int i = 0; i < 3; ++i) scale[i] = ext[i] > 0 ? box[i] / ext[i] : 1;
    }
    // Centred in the box on every axis (a flat axis lands in the box's middle).
    const float origin[3] = {x, y, z}, low[3] = {lo.x, lo.y, lo.z};
    float offset[3];
    // Example: a mesh from -1 to 1 on each axis, box at 0 with size 10, 4, 10, uniform. The factor
    // is min(5, 2, 5) = 2; on x the offset is 0 + (10 - 4) / 2 + 2 = 5, so x runs from 3 to 7,
    // centred in 0 to 10.
    for (int i = 0; i < 3; ++i)
        offset[i] = origin[i] + (box[i] - ext[i] * scale[i]) * 0.5f - low[i] * scale[i];
    TransformVertices(mesh, {scale[0], scale[1], scale[2]}, {offset[0], offset[1], offset[2]});
}

// Scales about the mesh's own origin and leaves the entity's scale alone, so the two multiply when
// drawn.
void ScaleMesh(TMesh* mesh, float x, float y, float z) {
    TransformVertices(mesh, {x, y, z}, {});
}

void PositionMesh(TMesh* mesh, float x, float y, float z) {
    TransformVertices(mesh, {1, 1, 1}, {x, y, z});
}

namespace {
// Measured on the vertices alone: the entity's scale and rotation play no part.
Vec3 MeshExtent(TMesh* mesh) {
    if (!mesh || !mesh->mesh) return {};
    eng::UpdateBounds(*mesh->mesh);
    return mesh->mesh->boundsMax - mesh->mesh->boundsMin;
}
}  // namespace

float MeshWidth(TMesh* mesh) { return MeshExtent(mesh).x; }
float MeshHeight(TMesh* mesh) { return MeshExtent(mesh).y; }
float MeshDepth(TMesh* mesh) { return MeshExtent(mesh).z; }

//------------------------------------------------------------------------------------------------
// Brushes
//------------------------------------------------------------------------------------------------
TBrush* GetSurfaceBrush(TSurface* surf) {
    // The surface keeps ownership, so the pointer lasts no longer than the surface's brush. It is
    // null when the surface was made without one.
    return surf ? surf->brush.get() : nullptr;
}

int CountBrushTextures(TBrush* brush) {
    return brush ? static_cast<int>(brush->textureFiles.size()) : 0;
}

std::string BrushTextureName(TBrush* brush, int index) {
    // Texture numbers start at 0. A null brush counts 0 textures, so this test also guards the
    // access below.
    if (index < 0 || index >= CountBrushTextures(brush)) return "";
    return brush->textureFiles[index];
}
