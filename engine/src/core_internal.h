// Helpers shared by the CPU side of the engine (entities, meshes, model loading).
#pragma once

#include "engine/src/scene.h"

namespace eng {

// A new shown entity of that kind at the origin, appended to the world and to parent's children.
TEntity* NewEntity(EntityKind kind, TEntity* parent);
// A mesh entity with fresh (unshared) geometry and no surfaces.
TEntity* NewMeshEntity(TEntity* parent);
// A new empty surface appended to mesh; the surface takes a copy of brush when one is given.
TSurface* AppendSurface(MeshData& mesh, const TBrush* brush);
// Marks a surface's geometry changed: upload again, recompute the mesh's bounds.
void SurfaceChanged(TSurface& surf);
// Adds each triangle's area-weighted face normal to sum[i] for its three corners i.
void AccumulateFaceNormals(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                           std::vector<Vec3>& sum);
// Smooth vertex normals from the triangles (area weighted, per vertex index).
void SmoothNormals(TSurface& surf);

}  // namespace eng
