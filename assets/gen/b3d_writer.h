// Writes B3D model files: a texture list, brushes and a node tree whose nodes may carry a mesh
// (vertices with normals and one set of 2D texture coordinates, triangles grouped by brush).
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct B3DTexture {
    std::string file;                  // as the model names it, e.g. "torch1.png"
    int flags = 1;                     // colour
    int blend = 2;                     // multiply
};

struct B3DBrush {
    std::string name;
    float red = 1, green = 1, blue = 1, alpha = 1;
    float shininess = 0;
    int blend = 1;
    int fx = 0;
    std::vector<int> textures;         // TEXS indices; padded with -1 up to the file's count
};

struct B3DVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 1, nz = 0;
    float u = 0, v = 0;
};

struct B3DTriangles {
    int brush = -1;                    // BRUS index, -1 for none
    std::vector<int> indices;          // three vertex ids a triangle
};

struct B3DMesh {
    std::vector<B3DVertex> vertices;
    std::vector<B3DTriangles> surfaces; // one TRIS chunk each; the engine makes one surface each
};

struct B3DNode {
    std::string name;
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float rotation[4] = {1, 0, 0, 0};  // quaternion w, x, y, z
    bool hasMesh = false;
    B3DMesh mesh;
    std::vector<B3DNode> children;
};

struct B3DModel {
    std::vector<B3DTexture> textures;
    std::vector<B3DBrush> brushes;
    B3DNode root;
};

// The whole file as bytes.
std::vector<unsigned char> EncodeB3D(const B3DModel& model);
// Writes the file; false when it cannot be written.
bool WriteB3D(const B3DModel& model, const std::string& path);

}  // namespace assetgen
