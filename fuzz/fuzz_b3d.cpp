// Feeds arbitrary bytes to the B3D loader, as LoadMesh and as LoadAnimMesh. Besides the
// sanitizers' checks, a loaded mesh must never hold a triangle that names a missing vertex.
#include <cstdlib>

#include "engine/src/b3d.h"

namespace {

void CheckDrawable(const TEntity* e) {
    if (e->mesh)
        for (const auto& surf : e->mesh->surfaces)
            for (uint32_t i : surf->indices)
                if (i >= surf->vertices.size()) std::abort();
    for (const TEntity* c : e->children) CheckDrawable(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (eng::B3DMode mode : {eng::B3DMode::Static, eng::B3DMode::Tree}) {
        std::string error;
        TMesh* mesh = eng::LoadB3DFromMemory(data, size, "models", mode, nullptr, error);
        if (!mesh) {
            if (error.empty()) std::abort();  // a failure must say what is wrong
            continue;
        }
        CheckDrawable(mesh);
        FreeEntity(mesh);
    }
    return 0;
}
