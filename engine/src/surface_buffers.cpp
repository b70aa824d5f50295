// Interleaved vertex buffers: position, normal, colour (0..1 with alpha) and two coordinate sets,
// and the bounding boxes of big surfaces' triangle runs, made at the same time.
#include "engine/src/surface_buffers.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/scene.h"
#include "engine/src/window.h"

namespace eng {

namespace {

struct GpuVertex {
    float pos[3];
    float normal[3];
    float color[4];
    float uv[2][2];
};

#define ENG_OFFSET(field) reinterpret_cast<const void*>(offsetof(GpuVertex, field))

// The surface the array pointers point into now: drawing it again (copies sharing geometry are
// sorted next to each other) sets no pointer.
struct BoundArrays {
    const TSurface* surf = nullptr;
    unsigned vbo = 0;
    SurfaceArrays arrays;
};
BoundArrays bound;

// Every buffer pair made, by surface: surfaces die with their entities without telling
// rendering, so the records are checked against the live world when the world changes.
struct BufferRecord {
    const TSurface* surf;      // may point to freed memory: compared, never read
    unsigned vbo, ibo;
};
std::vector<BufferRecord> records;
size_t seenCount = 0;
uint64_t seenLastSerial = 0;

void DeleteBuffers(const BufferRecord& r) {
    if (!HasGLContext()) return;
    glDeleteBuffers(1, &r.vbo);
    glDeleteBuffers(1, &r.ibo);
}

bool SameArrays(const SurfaceArrays& a, const SurfaceArrays& b) {
    if (a.colors != b.colors || a.units != b.units) return false;
    for (int i = 0; i < a.units; ++i)
        if (a.texCoordSets[i] != b.texCoordSets[i]) return false;
    return true;
}

// Surfaces of at least this many runs are culled run by run (merged level meshes span the whole
// level, so most of their triangles lie outside any one view).
constexpr size_t kChunkTriangles = 128;
constexpr size_t kMinChunks = 4;

void MakeChunks(TSurface& s) {
    s.chunks.clear();
    const size_t triangles = s.indices.size() / 3;
    if (triangles < kChunkTriangles * kMinChunks) return;
    for (size_t first = 0; first < triangles; first += kChunkTriangles) {
        const size_t count = std::min(kChunkTriangles, triangles - first);
        TriangleChunk c;
        c.firstIndex = (uint32_t)(first * 3);
        c.indexCount = (uint32_t)(count * 3);
        bool any = false;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            if (s.indices[i] >= s.vertices.size()) continue;
            const Vec3& p = s.vertices[s.indices[i]].pos;
            if (!any) c.boundsMin = c.boundsMax = p;
            c.boundsMin = {std::min(c.boundsMin.x, p.x), std::min(c.boundsMin.y, p.y),
                           std::min(c.boundsMin.z, p.z)};
            c.boundsMax = {std::max(c.boundsMax.x, p.x), std::max(c.boundsMax.y, p.y),
                           std::max(c.boundsMax.z, p.z)};
            any = true;
        }
        s.chunks.push_back(c);
    }
}

void Upload(TSurface& s) {
    // Kept between uploads so that re-uploading changed geometry does not allocate.
    static std::vector<GpuVertex> scratch;
    scratch.resize(s.vertices.size());
    for (size_t i = 0; i < s.vertices.size(); ++i) {
        const Vertex& v = s.vertices[i];
        GpuVertex& g = scratch[i];
        g.pos[0] = v.pos.x; g.pos[1] = v.pos.y; g.pos[2] = v.pos.z;
        g.normal[0] = v.normal.x; g.normal[1] = v.normal.y; g.normal[2] = v.normal.z;
        g.color[0] = v.r / 255.0f; g.color[1] = v.g / 255.0f; g.color[2] = v.b / 255.0f;
        g.color[3] = v.a;
        for (int set = 0; set < 2; ++set) {
            g.uv[set][0] = v.uvw[set][0];
            g.uv[set][1] = v.uvw[set][1];
        }
    }
    if (!s.vbo) {
        glGenBuffers(1, &s.vbo);
        glGenBuffers(1, &s.ibo);
        records.push_back({&s, s.vbo, s.ibo});
    }
    State().BindArrayBuffer(s.vbo);
    glBufferData(GL_ARRAY_BUFFER, scratch.size() * sizeof(GpuVertex), scratch.data(),
                 GL_STATIC_DRAW);
    State().BindElementBuffer(s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, s.indices.size() * sizeof(uint32_t), s.indices.data(),
                 GL_STATIC_DRAW);
    MakeChunks(s);
    s.dirty = false;
    ENG_CHECK_GL("surface upload");
}

}  // namespace

void UploadIfChanged(TSurface& s) {
    if (s.indices.empty() || s.vertices.empty()) return;
    if (s.dirty || !s.vbo) {
        Upload(s);
        bound.surf = nullptr;
    }
}

bool BindSurface(TSurface& s, const SurfaceArrays& arrays) {
    if (s.indices.empty() || s.vertices.empty()) return false;
    UploadIfChanged(s);
    GLState& st = State();
    st.BindElementBuffer(s.ibo);
    if (bound.surf == &s && bound.vbo == s.vbo && SameArrays(bound.arrays, arrays)) return true;
    bound.surf = &s;
    bound.vbo = s.vbo;
    bound.arrays = arrays;
    st.BindArrayBuffer(s.vbo);
    const GLsizei stride = sizeof(GpuVertex);
    glVertexPointer(3, GL_FLOAT, stride, ENG_OFFSET(pos));
    st.NormalArray(true);
    glNormalPointer(GL_FLOAT, stride, ENG_OFFSET(normal));
    st.ColorArray(arrays.colors);
    if (arrays.colors) glColorPointer(4, GL_FLOAT, stride, ENG_OFFSET(color));
    for (int unit = 0; unit < kMaxTextureUnits; ++unit) {
        const int set = unit < arrays.units ? arrays.texCoordSets[unit] : -1;
        st.TexCoordArray(unit, set >= 0);
        if (set < 0) continue;
        st.ClientActiveTexture(unit);
        glTexCoordPointer(2, GL_FLOAT, stride, set == 0 ? ENG_OFFSET(uv[0]) : ENG_OFFSET(uv[1]));
    }
    return true;
}

void ForgetSurfaceArrays() { bound.surf = nullptr; }

void OverrideColorArray(const float* rgba) {
    bound.surf = nullptr;
    State().BindArrayBuffer(0);
    State().ColorArray(true);
    glColorPointer(4, GL_FLOAT, 0, rgba);
}

void ReleaseSurfaceBuffers() {
    ReleaseDeadSurfaceBuffers();
    for (const BufferRecord& r : records) DeleteBuffers(r);
    records.clear();
    for (TEntity* e : AllEntities()) {
        if (!e->mesh) continue;
        for (auto& s : e->mesh->surfaces) {
            s->vbo = s->ibo = 0;
            s->dirty = true;
        }
    }
    bound.surf = nullptr;
}

void ReleaseDeadSurfaceBuffers() {
    const auto& all = AllEntities();
    const uint64_t lastSerial = all.empty() ? 0 : all.back()->serial;
    if (all.size() == seenCount && lastSerial == seenLastSerial) return;
    seenCount = all.size();
    seenLastSerial = lastSerial;
    if (records.empty()) return;
    std::unordered_set<const TSurface*> live;
    for (const TEntity* e : all)
        if (e->mesh)
            for (const auto& s : e->mesh->surfaces) live.insert(s.get());
    size_t kept = 0;
    for (const BufferRecord& r : records) {
        // A live surface at a freed one's address has buffers of its own (or none yet).
        if (live.count(r.surf) && r.surf->vbo == r.vbo) records[kept++] = r;
        else DeleteBuffers(r);
    }
    records.resize(kept);
    bound.surf = nullptr;
}

}  // namespace eng
