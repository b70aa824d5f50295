// A bounds-checked parser for B3D model files held in memory. It keeps what the engine uses
// (TEXS, BRUS, the NODE tree with MESH, VRTS and TRIS) and passes over everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/src/scene.h"

namespace eng::b3d {

struct Texture {
    std::string file;                          // as stored: bytes, any separators
    int flags = 1;
    int blend = 2;
};

struct Brush {
    std::string name;
    float r = 1, g = 1, b = 1, a = 1;          // 0..1 as stored
    float shininess = 0;
    int blend = 1;
    int fx = 0;
    std::vector<int> textureIds;               // -1 for an empty slot
};

struct Tris {
    int brush = -1;                            // -1: the MESH's brush
    std::vector<uint32_t> indices;             // checked against the MESH's vertex count
};

struct Mesh {
    int brush = -1;
    bool hasNormals = false;
    std::vector<Vertex> vertices;              // colours scaled to 0..255
    std::vector<Tris> tris;
};

struct Node {
    std::string name;
    Vec3 position;
    Vec3 scale{1, 1, 1};
    float rotation[4] = {1, 0, 0, 0};          // quaternion w, x, y, z
    std::unique_ptr<Mesh> mesh;                // null when the node has no MESH
    std::vector<Node> children;
};

struct File {
    std::vector<Texture> textures;
    std::vector<Brush> brushes;
    std::unique_ptr<Node> root;                // null when the file has no NODE
};

// Parses size bytes at data into out. Returns "" on success, otherwise what is wrong with the
// file in a few words (e.g. "chunk NODE runs past its parent").
std::string Parse(const uint8_t* data, size_t size, File& out);

}  // namespace eng::b3d
