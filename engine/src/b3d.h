// Building engine entities from B3D model files (the file loaders behind LoadMesh and
// LoadAnimMesh, also fed directly from memory by tests and the fuzzer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/src/scene.h"

namespace eng {

enum class B3DMode {
    Static,  // one mesh: the node tree collapsed into the root's space, one surface per brush
    Tree,    // the node tree kept: one child entity per child node, named after it
};

// Builds the model held in data. modelDir is stored in the surfaces' brushes (the folder that
// their texture names are relative to). Null, with error set, when the file is damaged.
TMesh* LoadB3DFromMemory(const uint8_t* data, size_t size, const std::string& modelDir,
                         B3DMode mode, TEntity* parent, std::string& error);

}  // namespace eng
