// B3D models as engine entities: LoadAnimMesh keeps the node tree, LoadMesh collapses it into
// one mesh with one surface per brush. Files are read into memory once and parsed from there.
#include "engine/src/b3d.h"

#include <map>
#include <unordered_map>

#include "engine/src/b3d_reader.h"
#include "engine/src/core_internal.h"
#include "engine/src/rotation.h"
#include "platform/platform.h"

using eng::Mat4;
using eng::Vec3;

namespace {

TBrush MakeBrush(const eng::b3d::File& file, int id, const std::string& modelDir) {
    const eng::b3d::Brush& src = file.brushes[id];
    TBrush b;
    b.name = src.name;
    b.r = src.r * 255;
    b.g = src.g * 255;
    b.b = src.b * 255;
    b.a = src.a;
    b.shininess = src.shininess;
    b.blend = src.blend;
    b.fx = src.fx;
    b.modelDir = modelDir;
    // One entry per texture slot, empty slots kept so that slot numbers stay as in the file.
    for (int tex : src.textureIds) {
        const bool used = tex >= 0;
        b.textureFiles.push_back(used ? file.textures[tex].file : "");
        b.textureFlags.push_back(used ? file.textures[tex].flags : 0);
        b.textureBlends.push_back(used ? file.textures[tex].blend : 0);
    }
    return b;
}

// The TRIS chunks of one MESH that share a brush (a TRIS brush of -1 means the MESH's).
struct BrushGroup {
    int brush = -1;
    std::vector<eng::b3d::Tris*> tris;
};

// Groups in order of first appearance; chunks without triangles add nothing.
std::vector<BrushGroup> GroupByBrush(eng::b3d::Mesh& mesh) {
    std::vector<BrushGroup> groups;
    std::unordered_map<int, size_t> byBrush;
    for (auto& t : mesh.tris) {
        if (t.indices.empty()) continue;
        const int brush = t.brush >= 0 ? t.brush : mesh.brush;
        auto [it, isNew] = byBrush.emplace(brush, groups.size());
        if (isNew) groups.push_back({brush, {}});
        groups[it->second].tris.push_back(&t);
    }
    return groups;
}

void GiveSmoothNormals(eng::b3d::Mesh& mesh) {
    if (mesh.hasNormals) return;
    std::vector<Vec3> sum(mesh.vertices.size());
    for (const auto& t : mesh.tris) eng::AccumulateFaceNormals(mesh.vertices, t.indices, sum);
    for (size_t i = 0; i < sum.size(); ++i) mesh.vertices[i].normal = eng::Normalized(sum[i]);
}

Mat4 NodeMatrix(const eng::b3d::Node& n) {
    const Mat4 r = eng::B3DQuaternionMatrix(n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]);
    return Mat4::Translation(n.position) * r * Mat4::Scale(n.scale);
}

bool IsIdentity(const Mat4& m) {
    const Mat4 id;
    for (int i = 0; i < 16; ++i)
        if (m.m[i] != id.m[i]) return false;
    return true;
}

// Where each vertex of a MESH went in the surface being filled: a vertex used by several
// groups is copied once into each of their surfaces.
class VertexRemap {
public:
    explicit VertexRemap(size_t vertices) : stamp_(vertices, 0), slot_(vertices) {}
    void NextGroup() { ++group_; }
    // The vertex's index in the current group's surface, appending it there on first use.
    uint32_t Slot(uint32_t v, const std::vector<Vertex>& from, std::vector<Vertex>& to) {
        if (stamp_[v] != group_) {
            stamp_[v] = group_;
            slot_[v] = static_cast<uint32_t>(to.size());
            to.push_back(from[v]);
        }
        return slot_[v];
    }

private:
    std::vector<uint32_t> stamp_, slot_;
    uint32_t group_ = 0;
};

// Moves vertices [first, end) of surf by xf; normals go through the inverse transpose so that
// they stay at right angles to the surface under non-uniform scale.
void TransformVertices(TSurface& surf, size_t first, const Mat4& xf) {
    if (IsIdentity(xf)) return;
    const Mat4 inv = xf.Inverse();
    for (size_t v = first; v < surf.vertices.size(); ++v) {
        Vertex& vert = surf.vertices[v];
        vert.pos = xf.TransformPoint(vert.pos);
        const Vec3 n = vert.normal;
        vert.normal = eng::Normalized({inv.at(0, 0) * n.x + inv.at(1, 0) * n.y + inv.at(2, 0) * n.z,
                                       inv.at(0, 1) * n.x + inv.at(1, 1) * n.y + inv.at(2, 1) * n.z,
                                       inv.at(0, 2) * n.x + inv.at(1, 2) * n.y + inv.at(2, 2) * n.z});
    }
}

// Appends every group of a MESH to the surface that `surfaceFor` gives for its brush, moved
// by xf. A MESH with one group hands over all its vertices (moved, not copied, when the
// surface is still empty); otherwise each group copies the vertices it uses.
template <typename SurfaceFor>
void AppendMesh(eng::b3d::Mesh& mesh, const Mat4& xf, SurfaceFor surfaceFor) {
    GiveSmoothNormals(mesh);
    const std::vector<BrushGroup> groups = GroupByBrush(mesh);
    if (groups.size() == 1) {
        TSurface& surf = *surfaceFor(groups[0].brush);
        const size_t first = surf.vertices.size();
        const uint32_t base = static_cast<uint32_t>(first);
        if (surf.vertices.empty())
            surf.vertices = std::move(mesh.vertices);
        else
            surf.vertices.insert(surf.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        if (surf.indices.empty() && groups[0].tris.size() == 1 && base == 0) {
            surf.indices = std::move(groups[0].tris[0]->indices);
        } else {
            for (const auto* t : groups[0].tris)
                for (uint32_t i : t->indices) surf.indices.push_back(base + i);
        }
        TransformVertices(surf, first, xf);
        eng::SurfaceChanged(surf);
        return;
    }
    VertexRemap remap(mesh.vertices.size());
    for (const BrushGroup& g : groups) {
        TSurface& surf = *surfaceFor(g.brush);
        const size_t first = surf.vertices.size();
        remap.NextGroup();
        for (const auto* t : g.tris)
            for (uint32_t i : t->indices) surf.indices.push_back(remap.Slot(i, mesh.vertices, surf.vertices));
        TransformVertices(surf, first, xf);
        eng::SurfaceChanged(surf);
    }
}

void SetNodeTransform(TEntity* e, const eng::b3d::Node& n) {
    e->name = n.name;
    e->position = n.position;
    e->rotation = eng::B3DQuaternionMatrix(n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]);
    e->scale = n.scale;
}

class Builder {
public:
    Builder(eng::b3d::File& file, const std::string& modelDir) : file_(file), dir_(modelDir) {}

    // One entity per node, each with the surfaces of its own MESH.
    TEntity* Tree(eng::b3d::Node& node, TEntity* parent) {
        TEntity* e = eng::NewMeshEntity(parent);
        SetNodeTransform(e, node);
        if (node.mesh)
            AppendMesh(*node.mesh, Mat4{}, [&](int brush) { return NewSurface(*e->mesh, brush); });
        for (auto& child : node.children) Tree(child, e);
        return e;
    }

    // The whole tree in one entity: vertices moved into the root's space.
    TEntity* Static(eng::b3d::Node& root, TEntity* parent) {
        TEntity* e = eng::NewMeshEntity(parent);
        SetNodeTransform(e, root);
        Collapse(root, Mat4{}, *e->mesh);
        return e;
    }

private:
    eng::b3d::File& file_;
    std::string dir_;
    std::map<int, TSurface*> byBrush_;  // LoadMesh: the one surface of each brush

    TSurface* NewSurface(MeshData& md, int brush) {
        if (brush < 0) return eng::AppendSurface(md, nullptr);
        const TBrush b = MakeBrush(file_, brush, dir_);
        return eng::AppendSurface(md, &b);
    }

    void Collapse(eng::b3d::Node& node, const Mat4& toRoot, MeshData& md) {
        if (node.mesh)
            AppendMesh(*node.mesh, toRoot, [&](int brush) {
                TSurface*& surf = byBrush_[brush];
                if (!surf) surf = NewSurface(md, brush);
                return surf;
            });
        for (auto& child : node.children) Collapse(child, toRoot * NodeMatrix(child), md);
    }
};

TMesh* LoadFile(const char* caller, const std::string& file, eng::B3DMode mode, TEntity* parent) {
    std::vector<uint8_t> bytes;
    if (!LoadFileBytes(file, bytes)) {
        Print(std::string(caller) + ": " + file + ": " +
              (FileExists(file) ? "the file cannot be read" : "no such file"));
        return nullptr;
    }
    std::string error;
    TMesh* mesh = eng::LoadB3DFromMemory(bytes.data(), bytes.size(), ExtractDir(file), mode, parent, error);
    if (!mesh) Print(std::string(caller) + ": " + file + ": " + error);
    return mesh;
}

}  // namespace

namespace eng {

TMesh* LoadB3DFromMemory(const uint8_t* data, size_t size, const std::string& modelDir,
                         B3DMode mode, TEntity* parent, std::string& error) {
    b3d::File file;
    error = b3d::Parse(data, size, file);
    if (!error.empty()) return nullptr;
    // A file without nodes holds no geometry: an empty mesh.
    if (!file.root) return NewMeshEntity(parent);
    Builder builder(file, modelDir);
    return mode == B3DMode::Tree ? builder.Tree(*file.root, parent) : builder.Static(*file.root, parent);
}

}  // namespace eng

TMesh* LoadMesh(const std::string& file, TEntity* parent) {
    return LoadFile("LoadMesh", file, eng::B3DMode::Static, parent);
}

TMesh* LoadAnimMesh(const std::string& file, TEntity* parent) {
    return LoadFile("LoadAnimMesh", file, eng::B3DMode::Tree, parent);
}
