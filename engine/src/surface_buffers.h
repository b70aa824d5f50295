// Surface geometry on the GPU: uploaded to a vertex and an index buffer when first drawn after
// a change (TSurface::dirty), never per frame, and bound with the vertex arrays for drawing.
#pragma once

#include <cstddef>

struct TSurface;

namespace eng {

struct SurfaceArrays {
    bool colors = false;          // feed the vertex colours as gl_Color
    int texCoordSets[8] = {};     // per texture unit: -1 none, 0 or 1 the coordinate set
    int units = 0;                // texture units in use
};

// Uploads the geometry (and remakes its triangle runs) when it changed since the last upload.
void UploadIfChanged(TSurface& surf);
// Binds the surface's buffers and points the arrays at them; false when it has nothing to draw.
bool BindSurface(TSurface& surf, const SurfaceArrays& arrays);
// Points the colour array at caller-owned RGBA floats (4 a vertex) instead of the buffer.
void OverrideColorArray(const float* rgba);
void ForgetSurfaceArrays();       // someone else set the array pointers (the 2D layer)
void ReleaseSurfaceBuffers();     // the context is going: every surface's buffers
// Deletes the buffers of surfaces that were freed with their entities; costs next to nothing
// while no entity has been created or freed since the last call.
void ReleaseDeadSurfaceBuffers();

}  // namespace eng
