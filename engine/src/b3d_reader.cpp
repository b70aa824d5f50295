// B3D parsing from a memory buffer. Every read is checked against the end of the chunk it is
// in, every chunk against its parent and the file, every count against the bytes left and
// every vertex, brush and texture index against what the file has defined.
#include "engine/src/b3d_reader.h"

#include <cstring>

namespace eng::b3d {

namespace {

// Walks the buffer with one cursor, pos_, that every reader shares and moves forward. Each reader
// gets its chunk and works up to that chunk's end; whoever opened a child chunk then sets pos_ to
// the child's end, which skips whatever was not read. Ids are checked against what has been read
// so far, so TEXS must come before BRUS, BRUS before NODE and VRTS before TRIS. A failed check
// throws Damage, which Parse turns into its error text.
constexpr int kMaxNodeDepth = 100;
constexpr int32_t kMaxTexCoordSets = 8;
constexpr int32_t kMaxTexCoordSize = 4;

// Thrown from any nesting level and caught in Parse, so the readers need no error returns.
struct Damage {
    std::string what;
};

struct Chunk {
    char tag[5] = {};
    // An absolute offset in the buffer, not a length, so it compares directly with pos_.
    size_t end = 0;                            // one past the last content byte
    bool Is(const char* t) const { return std::memcmp(tag, t, 4) == 0; }
    // Bytes outside printable ASCII become '?', because a damaged tag can hold anything and the
    // name ends up in messages.
    std::string Name() const {
        std::string s;
        for (int i = 0; i < 4; ++i) s += (tag[i] >= 32 && tag[i] < 127) ? tag[i] : '?';
        return s;
    }
};

class Parser {
public:
    Parser(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    void ParseFile(File& out) {
        if (size_ == 0) throw Damage{"the file is empty"};
        // The size test comes first so that memcmp never reads past a shorter buffer.
        if (size_ < 4 || std::memcmp(data_, "BB3D", 4) != 0) throw Damage{"not a B3D file"};
        if (size_ < 8) throw Damage{"the file ends inside its header"};
        // Bytes after this outermost chunk are ignored, since the loop below stops at its end
        // rather than at size_.
        const Chunk top = OpenChunk(size_, true);
        Int(top);  // version: every reader of the format takes any
        while (pos_ < top.end) {
            const Chunk c = OpenChunk(top.end, false);
            if (c.Is("TEXS")) {
                ReadTextures(c, out);
            } else if (c.Is("BRUS")) {
                // Later TEXS and BRUS chunks append to the same lists, so ids keep counting across
                // chunks.
                ReadBrushes(c, out);
            } else if (c.Is("NODE") && !out.root) {
                // Only the first top-level NODE is kept; a further one is skipped without its
                // contents being checked.
                out.root = std::make_unique<Node>();
                ReadNode(c, out, *out.root, 1);
            }
            pos_ = c.end;
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;

    // Relies on pos_ never being past c.end. Comparing with the bytes left, instead of adding to
    // pos_, cannot wrap around.
    void Need(size_t bytes, const Chunk& c) const {
        if (bytes > c.end - pos_) throw Damage{"chunk " + c.Name() + " ends inside its contents"};
    }

    // Does no bounds check: the caller must have checked the bytes already. Building the value
    // byte by byte reads little-endian data on any host and at any alignment: 2C 01 00 00 gives
    // 300.
    uint32_t RawU32() {
        const uint8_t* p = data_ + pos_;
        pos_ += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    float RawFloat() {
        const uint32_t bits = RawU32();
        float f;
        // Copies the bits, since reading them through a float pointer would break the aliasing
        // rules. NaN and infinity pass through unchanged.
        std::memcpy(&f, &bits, 4);
        return f;
    }

    int32_t Int(const Chunk& c) {
        Need(4, c);
        return static_cast<int32_t>(RawU32());
    }
    float Float(const Chunk& c) {
        Need(4, c);
        return RawFloat();
    }
    std::string CString(const Chunk& c) {
        // The search stops at the chunk's end, so a missing terminator cannot pull in bytes of the
        // next chunk. An empty name is valid and takes one byte.
        const void* zero = std::memchr(data_ + pos_, 0, c.end - pos_);
        if (!zero) throw Damage{"a name in chunk " + c.Name() + " runs past its end"};
        const size_t len = static_cast<const uint8_t*>(zero) - (data_ + pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), len);
        pos_ += len + 1;
        return s;
    }

    // Leaves pos_ on the first content byte. The stored size does not count the 8 header bytes: a
    // header at 100 with size 20 gives an end of 128. One to seven stray bytes at the end of a
    // parent count as damage, as no header fits in them.
    Chunk OpenChunk(size_t parentEnd, bool isFile) {
        if (parentEnd - pos_ < 8) throw Damage{"a chunk header runs past its parent"};
        Chunk c;
        std::memcpy(c.tag, data_ + pos_, 4);
        pos_ += 4;
        const int32_t size = static_cast<int32_t>(RawU32());
        // Tested before the cast to size_t, where -1 would become a huge number and be reported as
        // an overrun instead.
        if (size < 0) throw Damage{"chunk " + c.Name() + " has a negative size"};
        if (static_cast<size_t>(size) > parentEnd - pos_)
            throw Damage{"chunk " + c.Name() +
                         (isFile ? " runs past the end of the file" : " runs past its parent")};
        c.end = pos_ + static_cast<size_t>(size);
        return c;
    }

    void ReadTextures(const Chunk& c, File& out) {
        while (pos_ < c.end) {
            Texture t;
            t.file = CString(c);
            // Two integers and five floats, 28 bytes, checked together so that the raw reads below
            // need no checks of their own.
            Need(28, c);
            t.flags = static_cast<int32_t>(RawU32());
            t.blend = static_cast<int32_t>(RawU32());
            pos_ += 20;  // position, scale and rotation: not used
            out.textures.push_back(std::move(t));
        }
    }

    void ReadBrushes(const Chunk& c, File& out) {
        // Stored once per chunk: every brush in it has this many texture slots.
        const int32_t n = Int(c);
        const std::string badCount = "BRUS texture count " + std::to_string(n) + " does not fit its chunk";
        if (n < 0) throw Damage{badCount};
        while (pos_ < c.end) {
            Brush b;
            b.name = CString(c);
            // Seven fixed fields plus one id per slot, so two slots need 36 bytes. The 64-bit
            // product cannot wrap where size_t is 32 bits, and checking before the loop bounds the
            // number of ids stored.
            if (28 + 4 * static_cast<uint64_t>(n) > c.end - pos_) throw Damage{badCount};
            b.r = RawFloat();
            b.g = RawFloat();
            b.b = RawFloat();
            b.a = RawFloat();
            b.shininess = RawFloat();
            b.blend = static_cast<int32_t>(RawU32());
            b.fx = static_cast<int32_t>(RawU32());
            for (int32_t i = 0; i < n; ++i) {
                const int32_t id = static_cast<int32_t>(RawU32());
                // With three textures, -1 to 2 are accepted. MakeBrush indexes the texture list
                // with these ids and tests only for negatives.
                if (id < -1 || id >= static_cast<int32_t>(out.textures.size()))
                    throw Damage{"brush " + std::to_string(out.brushes.size()) + " names texture " +
                                 std::to_string(id) + " of " + std::to_string(out.textures.size())};
                b.textureIds.push_back(id);
            }
            out.brushes.push_back(std::move(b));
        }
    }

    void CheckBrushId(int32_t id, const char* where, const File& out) const {
        if (id < -1 || id >= static_cast<int32_t>(out.brushes.size()))
            throw Damage{std::string(where) + " names brush " + std::to_string(id) + " of " +
                         std::to_string(out.brushes.size())};
    }

    // The root has depth 1, so 100 levels pass and the next one throws. The limit bounds the
    // recursion here and in the code that later walks the tree.
    void ReadNode(const Chunk& c, const File& out, Node& node, int depth) {
        if (depth > kMaxNodeDepth)
            throw Damage{"nodes are nested deeper than " + std::to_string(kMaxNodeDepth)};
        node.name = CString(c);
        Need(40, c);
        // A braced list is evaluated left to right, which keeps x, y, z in file order; function
        // arguments would not guarantee that.
        node.position = {RawFloat(), RawFloat(), RawFloat()};
        node.scale = {RawFloat(), RawFloat(), RawFloat()};
        for (float& q : node.rotation) q = RawFloat();
        while (pos_ < c.end) {
            const Chunk sub = OpenChunk(c.end, false);
            if (sub.Is("MESH")) {
                if (node.mesh) throw Damage{"a NODE holds two MESH chunks"};
                node.mesh = std::make_unique<Mesh>();
                ReadMesh(sub, out, *node.mesh);
            } else if (sub.Is("NODE")) {
                node.children.emplace_back();
                // The reference to the new child stays valid during the call, because the
                // recursion adds only to the child's own list.
                ReadNode(sub, out, node.children.back(), depth + 1);
            }
            pos_ = sub.end;  // BONE, KEYS, ANIM and unknown chunks are passed over
        }
    }

    void ReadMesh(const Chunk& c, const File& out, Mesh& mesh) {
        mesh.brush = Int(c);
        CheckBrushId(mesh.brush, "MESH", out);
        bool haveVertices = false;
        while (pos_ < c.end) {
            const Chunk sub = OpenChunk(c.end, false);
            if (sub.Is("VRTS")) {
                // A second VRTS would resize the vertex list after TRIS indices had been checked
                // against the old count.
                if (haveVertices) throw Damage{"a MESH holds two VRTS chunks"};
                haveVertices = true;
                ReadVertices(sub, mesh);
            } else if (sub.Is("TRIS")) {
                ReadTriangles(sub, out, mesh);
            }
            pos_ = sub.end;
        }
    }

    void ReadVertices(const Chunk& c, Mesh& mesh) {
        const int32_t flags = Int(c);
        const int32_t sets = Int(c);
        const int32_t setSize = Int(c);
        // These limits keep the stride at 168 bytes or less, so its arithmetic cannot overflow.
        if (sets < 0 || sets > kMaxTexCoordSets || setSize < 0 || setSize > kMaxTexCoordSize)
            throw Damage{"VRTS has " + std::to_string(sets) + " texture coordinate sets of " +
                         std::to_string(setSize)};
        const bool normals = flags & 1, colours = flags & 2;
        // Normals and one set of two coordinates give 12 + 12 + 8 = 32 bytes, so 96 bytes hold
        // three vertices. The position alone takes 12, so the division below is never by zero.
        const size_t stride = 12 + (normals ? 12 : 0) + (colours ? 16 : 0) + 4 * size_t(sets) * setSize;
        const size_t bytes = c.end - pos_;
        if (bytes % stride != 0) throw Damage{"VRTS does not hold a whole number of vertices"};
        mesh.hasNormals = normals;
        mesh.vertices.resize(bytes / stride);
        for (Vertex& v : mesh.vertices) {
            v.pos = {RawFloat(), RawFloat(), RawFloat()};
            if (normals) v.normal = {RawFloat(), RawFloat(), RawFloat()};
            if (colours) {
                v.r = RawFloat() * 255;
                v.g = RawFloat() * 255;
                v.b = RawFloat() * 255;
                // Alpha stays as stored, unlike the three colour channels.
                v.a = RawFloat();
            }
            for (int32_t s = 0; s < sets; ++s)
                for (int32_t k = 0; k < setSize; ++k) {
                    // Read even when it is dropped, to keep the cursor in step with the stride.
                    // Two sets of up to three values are kept.
                    const float value = RawFloat();
                    if (s < 2 && k < 3) v.uvw[s][k] = value;
                }
        }
    }

    void ReadTriangles(const Chunk& c, const File& out, Mesh& mesh) {
        Tris tris;
        tris.brush = Int(c);
        CheckBrushId(tris.brush, "TRIS", out);
        const size_t bytes = c.end - pos_;
        if (bytes % 12 != 0) throw Damage{"TRIS does not hold a whole number of triangles"};
        tris.indices.resize(bytes / 4);
        // A TRIS that comes before VRTS sees zero vertices, so it passes only when it has no
        // indices.
        const uint32_t count = static_cast<uint32_t>(mesh.vertices.size());
        for (uint32_t& index : tris.indices) {
            index = RawU32();
            // One unsigned comparison also catches negative values: -1 reads as 4294967295. The
            // message casts it back to show -1.
            if (index >= count)
                throw Damage{"TRIS vertex index " + std::to_string(static_cast<int32_t>(index)) +
                             " is past the " + std::to_string(count) + " vertices"};
        }
        mesh.tris.push_back(std::move(tris));
    }
};

}  // namespace

std::string Parse(const uint8_t* data, size_t size, File& out) {
    // Cleared here and again on failure, so the caller gets a complete model or an empty one,
    // never a partial one. Exceptions other than Damage, such as a failed allocation, pass
    // through.
    out = File{};
    try {
        Parser(data, size).ParseFile(out);
    } catch (const Damage& d) {
        out = File{};
        return d.what;
    }
    return "";
}

}  // namespace eng::b3d
