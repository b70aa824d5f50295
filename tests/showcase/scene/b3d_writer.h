// Writes tiny B3D files for tests: one root node with one mesh of one surface.
#pragma once

#include <string>
#include <vector>

namespace scenetest {

struct B3DVertex {
    float x, y, z, nx, ny, nz;
};

// No vertices writes a bare node without a mesh.
bool WriteB3D(const std::string& path, const std::vector<B3DVertex>& vertices);

}  // namespace scenetest
