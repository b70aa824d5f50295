// B3D encoding: each chunk is a 4-byte tag, a 32-bit little-endian size and its contents; the
// size is patched in once the contents are written.
#include "assets/gen/b3d_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace assetgen {
namespace {

// Serialises a model depth-first into one growing byte buffer, which EncodeB3D returns and
// WriteB3D puts on disk. Chunks nest like brackets: each Begin needs a matching End, and whatever
// is written between the two, child chunks included, counts towards the size. Textures and brushes
// go out ahead of the node tree, and their counts bound the ids that brushes and triangles may
// use. A bad id throws std::invalid_argument during encoding, before WriteB3D has opened its file.
class ChunkWriter {
public:
    void Int(int32_t v) {
        uint32_t u = uint32_t(v);
        // Shifting out the low byte first gives little-endian output whatever the host's byte
        // order.
        for (int i = 0; i < 4; ++i) bytes_.push_back((unsigned char)(u >> (8 * i)));
    }
    void Float(float f) {
        int32_t v;
        // Copies the bit pattern without converting the value: 1.0f becomes 0x3F800000, stored as
        // 00 00 80 3F.
        std::memcpy(&v, &f, 4);
        Int(v);
    }
    void String(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
    }
    void Begin(const char* tag) {
        bytes_.insert(bytes_.end(), tag, tag + 4);
        // An offset stays valid when later writes make the vector reallocate; a pointer would not.
        open_.push_back(bytes_.size());
        Int(0);
    }
    void End() {
        const size_t at = open_.back();
        open_.pop_back();
        // The 4 leaves out the size field itself: with the tag at offset 0, at is 4, and a buffer
        // of 20 bytes gives a size of 12.
        const uint32_t size = uint32_t(bytes_.size() - at - 4);
        for (int i = 0; i < 4; ++i) bytes_[at + i] = (unsigned char)(size >> (8 * i));
    }
    std::vector<unsigned char> Take() { return std::move(bytes_); }

private:
    std::vector<unsigned char> bytes_;
    std::vector<size_t> open_;   // offsets of the size fields of the open chunks
};

void CheckMesh(const B3DMesh& mesh, int brushCount, const std::string& node) {
    for (const B3DTriangles& tris : mesh.surfaces) {
        if (tris.brush < -1 || tris.brush >= brushCount)
            throw std::invalid_argument("B3D node " + node + ": brush id out of range");
        if (tris.indices.size() % 3 != 0)
            throw std::invalid_argument("B3D node " + node + ": index count not a multiple of 3");
        for (int i : tris.indices)
            if (i < 0 || size_t(i) >= mesh.vertices.size())
                throw std::invalid_argument("B3D node " + node + ": vertex id out of range");
    }
}

void WriteNode(ChunkWriter& w, const B3DNode& node, int brushCount) {
    w.Begin("NODE");
    w.String(node.name);
    for (float f : node.position) w.Float(f);
    for (float f : node.scale) w.Float(f);
    for (float f : node.rotation) w.Float(f);
    if (node.hasMesh) {
        CheckMesh(node.mesh, brushCount, node.name);
        w.Begin("MESH");
        // No brush for the mesh as a whole, as each TRIS chunk names its own.
        w.Int(-1);
        w.Begin("VRTS");
        w.Int(1);   // normals, no colours
        w.Int(1);   // one coordinate set
        w.Int(2);   // of u, v
        for (const B3DVertex& v : node.mesh.vertices) {
            w.Float(v.x); w.Float(v.y); w.Float(v.z);
            w.Float(v.nx); w.Float(v.ny); w.Float(v.nz);
            w.Float(v.u); w.Float(v.v);
        }
        w.End();
        for (const B3DTriangles& tris : node.mesh.surfaces) {
            w.Begin("TRIS");
            w.Int(tris.brush);
            for (int i : tris.indices) w.Int(i);
            w.End();
        }
        w.End();
    }
    // Children are written before this node's End, which is what nests them inside their parent.
    for (const B3DNode& child : node.children) WriteNode(w, child, brushCount);
    w.End();
}

}  // namespace

std::vector<unsigned char> EncodeB3D(const B3DModel& model) {
    ChunkWriter w;
    w.Begin("BB3D");
    w.Int(1);
    if (!model.textures.empty()) {
        w.Begin("TEXS");
        for (const B3DTexture& t : model.textures) {
            w.String(t.file);
            w.Int(t.flags);
            w.Int(t.blend);
            w.Float(0); w.Float(0);   // position
            w.Float(1); w.Float(1);   // scale
            w.Float(0);               // rotation
        }
        w.End();
    }
    if (!model.brushes.empty()) {
        size_t texCount = 0;
        // The chunk holds a single texture count for all brushes, so the longest list sets it.
        // With lists of 1 and 3 ids the count is 3, and the first brush is padded with two -1
        // entries.
        for (const B3DBrush& b : model.brushes) texCount = std::max(texCount, b.textures.size());
        w.Begin("BRUS");
        w.Int(int32_t(texCount));
        for (const B3DBrush& b : model.brushes) {
            w.String(b.name);
            w.Float(b.red); w.Float(b.green); w.Float(b.blue); w.Float(b.alpha);
            w.Float(b.shininess);
            w.Int(b.blend);
            w.Int(b.fx);
            for (size_t i = 0; i < texCount; ++i) {
                const int id = i < b.textures.size() ? b.textures[i] : -1;
                if (id < -1 || id >= int(model.textures.size()))
                    throw std::invalid_argument("B3D brush " + b.name + ": texture id out of range");
                w.Int(id);
            }
        }
        w.End();
    }
    WriteNode(w, model.root, int(model.brushes.size()));
    w.End();
    return w.Take();
}

bool WriteB3D(const B3DModel& model, const std::string& path) {
    const std::vector<unsigned char> bytes = EncodeB3D(model);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered and sets the fail state on error, so the result below
    // covers late write failures as well as a failed open.
    out.close();
    return bool(out);
}

}  // namespace assetgen
