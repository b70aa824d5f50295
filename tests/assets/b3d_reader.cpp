// Chunk-by-chunk B3D reader for the generator's tests.
#include "tests/assets/b3d_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assetgen {
namespace {

// Decodes a B3D byte buffer into a B3DModel by walking nested chunks with one shared cursor.
// DecodeB3D reads the outer header and the top-level chunks, ReadNode recurses through the node
// tree, and ReadMesh fills a node's vertices and surfaces. Reads take the end of the enclosing
// chunk as their limit, so a wrong length throws instead of running into the neighbouring chunk.
// Each chunk loop then sets the cursor to the chunk's end, which also steps over tags it doesn't
// handle.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& b) : bytes_(b) {}

    // Offset of the next unread byte; public because the chunk loops compare it with a chunk's end
    // and move it there.
    size_t pos = 0;

    void Need(size_t n, size_t end) const {
        if (pos + n > end) throw std::runtime_error("B3D: read past the end of a chunk");
    }
    int32_t Int(size_t end) {
        Need(4, end);
        uint32_t v = 0;
        // Low byte first whatever the host's byte order: 2C 01 00 00 gives 300.
        for (int i = 0; i < 4; ++i) v |= uint32_t(bytes_[pos + i]) << (8 * i);
        pos += 4;
        return int32_t(v);
    }
    float Float(size_t end) {
        const int32_t v = Int(end);
        float f;
        // Copies the bit pattern; a numeric conversion would turn the stored bits of 1.0 into
        // 1065353216.0.
        std::memcpy(&f, &v, 4);
        return f;
    }
    // The terminating zero byte is consumed but not returned; a string with no terminator before
    // the chunk's end throws.
    std::string String(size_t end) {
        std::string s;
        while (true) {
            Need(1, end);
            const char c = char(bytes_[pos++]);
            if (c == 0) return s;
            s += c;
        }
    }
    // Reads a chunk header; returns the tag and sets chunkEnd.
    std::string Chunk(size_t end, size_t& chunkEnd) {
        Need(8, end);
        std::string tag(reinterpret_cast<const char*>(&bytes_[pos]), 4);
        pos += 4;
        const int32_t size = Int(end);
        // The size excludes the eight header bytes, so it counts from the cursor as it stands now,
        // after both fields. A child chunk reaching beyond its parent is refused here.
        if (size < 0 || pos + size_t(size) > end) throw std::runtime_error("B3D: bad size of " + tag);
        chunkEnd = pos + size_t(size);
        return tag;
    }

private:
    const std::vector<unsigned char>& bytes_;
};

void ReadMesh(Reader& r, size_t end, B3DMesh& mesh) {
    r.Int(end);   // mesh brush
    // -1 means no VRTS chunk yet, which differs from an empty one: that gives 0, and then every
    // index is out of range.
    int vertexCount = -1;
    while (r.pos < end) {
        size_t chunkEnd = 0;
        const std::string tag = r.Chunk(end, chunkEnd);
        if (tag == "VRTS") {
            const int flags = r.Int(chunkEnd), sets = r.Int(chunkEnd), size = r.Int(chunkEnd);
            if (sets < 0 || sets > 8 || size < 0 || size > 4) throw std::runtime_error("B3D: bad VRTS");
            // Bytes per vertex: flags 1 with one set of two coordinates gives 4 * (3 + 3 + 0 + 2)
            // = 32. The three position floats keep it at 12 or more, so the remainder below never
            // divides by zero.
            const size_t stride = 4 * (3 + ((flags & 1) ? 3 : 0) + ((flags & 2) ? 4 : 0) + sets * size);
            if ((chunkEnd - r.pos) % stride != 0) throw std::runtime_error("B3D: VRTS not whole vertices");
            while (r.pos < chunkEnd) {
                B3DVertex v;
                v.x = r.Float(chunkEnd), v.y = r.Float(chunkEnd), v.z = r.Float(chunkEnd);
                if (flags & 1) v.nx = r.Float(chunkEnd), v.ny = r.Float(chunkEnd), v.nz = r.Float(chunkEnd);
                // These four floats are dropped, but must be read to keep the cursor in step with
                // the stride.
                if (flags & 2) for (int k = 0; k < 4; ++k) r.Float(chunkEnd);
                for (int s = 0; s < sets; ++s)
                    for (int k = 0; k < size; ++k) {
                        const float c = r.Float(chunkEnd);
                        if (s == 0 && k == 0) v.u = c;
                        if (s == 0 && k == 1) v.v = c;
                    }
                mesh.vertices.push_back(v);
            }
            vertexCount = int(mesh.vertices.size());
        } else if (tag == "TRIS") {
            if (vertexCount < 0) throw std::runtime_error("B3D: TRIS before VRTS");
            B3DTriangles tris;
            tris.brush = r.Int(chunkEnd);
            // A triangle is three four-byte indices; the brush id has already been read, so only
            // indices remain.
            if ((chunkEnd - r.pos) % 12 != 0) throw std::runtime_error("B3D: TRIS not whole triangles");
            while (r.pos < chunkEnd) {
                const int i = r.Int(chunkEnd);
                if (i < 0 || i >= vertexCount) throw std::runtime_error("B3D: vertex id out of range");
                tris.indices.push_back(i);
            }
            mesh.surfaces.push_back(tris);
        }
        r.pos = chunkEnd;
    }
}

void ReadNode(Reader& r, size_t end, B3DNode& node) {
    node.name = r.String(end);
    for (float& f : node.position) f = r.Float(end);
    for (float& f : node.scale) f = r.Float(end);
    for (float& f : node.rotation) f = r.Float(end);
    while (r.pos < end) {
        size_t chunkEnd = 0;
        const std::string tag = r.Chunk(end, chunkEnd);
        if (tag == "MESH") {
            node.hasMesh = true;
            ReadMesh(r, chunkEnd, node.mesh);
        } else if (tag == "NODE") {
            // The child is filled in place. The recursion appends only to the child's own list, so
            // this reference stays valid throughout.
            node.children.emplace_back();
            ReadNode(r, chunkEnd, node.children.back());
        }
        r.pos = chunkEnd;
    }
}

}  // namespace

B3DModel DecodeB3D(const std::vector<unsigned char>& bytes) {
    Reader r(bytes);
    B3DModel model;
    size_t fileEnd = 0;
    if (r.Chunk(bytes.size(), fileEnd) != "BB3D") throw std::runtime_error("B3D: no BB3D header");
    r.Int(fileEnd);   // version
    bool haveRoot = false;
    while (r.pos < fileEnd) {
        size_t end = 0;
        const std::string tag = r.Chunk(fileEnd, end);
        if (tag == "TEXS") {
            while (r.pos < end) {
                B3DTexture t;
                t.file = r.String(end);
                t.flags = r.Int(end);
                t.blend = r.Int(end);
                for (int k = 0; k < 5; ++k) r.Float(end);
                model.textures.push_back(t);
            }
        } else if (tag == "BRUS") {
            // One count at the head of the chunk sets how many texture ids every brush in it
            // carries.
            const int n = r.Int(end);
            if (n < 0 || n > 8) throw std::runtime_error("B3D: bad brush texture count");
            while (r.pos < end) {
                B3DBrush b;
                b.name = r.String(end);
                b.red = r.Float(end), b.green = r.Float(end), b.blue = r.Float(end), b.alpha = r.Float(end);
                b.shininess = r.Float(end);
                b.blend = r.Int(end);
                b.fx = r.Int(end);
                for (int k = 0; k < n; ++k) b.textures.push_back(r.Int(end));
                model.brushes.push_back(b);
            }
        } else if (tag == "NODE") {
            if (haveRoot) throw std::runtime_error("B3D: second root node");
            haveRoot = true;
            ReadNode(r, end, model.root);
        }
        r.pos = end;
    }
    if (!haveRoot) throw std::runtime_error("B3D: no root node");
    return model;
}

B3DModel ReadB3DFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return DecodeB3D(bytes);
}

}  // namespace assetgen
