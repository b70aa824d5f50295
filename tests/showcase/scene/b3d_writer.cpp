/*
 * Builds a B3D file in memory from the inside out and writes it to disk in one go. Each chunk's
 * body is finished in its own Bytes buffer before Chunk copies it into the parent, because the
 * length stands ahead of the content. The nesting is BB3D, NODE, MESH, then VRTS and TRIS side by
 * side.
 */
#include "b3d_writer.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace scenetest {

namespace {

struct Bytes {
    std::vector<uint8_t> data;
    void Int(int32_t v) {
        // Low byte first on any host: 258 becomes 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void Float(float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        Int(v);
    }
    void Text(const std::string& s) {
        data.insert(data.end(), s.begin(), s.end());
        data.push_back(0);
    }
    void Chunk(const char* tag, const Bytes& body) {
        data.insert(data.end(), tag, tag + 4);
        Int(static_cast<int32_t>(body.data.size()));
        data.insert(data.end(), body.data.begin(), body.data.end());
    }
};

}  // namespace

bool WriteB3D(const std::string& path, const std::vector<B3DVertex>& vertices) {
    Bytes node;
    node.Text("cave");
    // Position 0, scale 1 and the identity rotation, w first.
    for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f}) node.Float(v);
    if (!vertices.empty()) {
        Bytes vrts, tris, mesh;
        vrts.Int(1);  // normals
        vrts.Int(0);  // no texture coordinates
        vrts.Int(0);
        for (const B3DVertex& v : vertices) {
            for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz}) vrts.Float(f);
        }
        const int n = static_cast<int>(vertices.size());
        tris.Int(-1);
        // The modulo keeps the corners inside the vertex list: one vertex gives 0, 0, 0, two give
        // 0, 1, 0.
        for (int corner : {0, 1 % n, 2 % n}) tris.Int(corner);
        mesh.Int(-1);
        mesh.Chunk("VRTS", vrts);
        mesh.Chunk("TRIS", tris);
        node.Chunk("MESH", mesh);
    }
    Bytes body, file;
    body.Int(1);
    body.Chunk("NODE", node);
    file.Chunk("BB3D", body);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data.data()),
              static_cast<std::streamsize>(file.data.size()));
    return static_cast<bool>(out);
}

}  // namespace scenetest
