// How a surface looks when drawn: its entity's appearance combined with the model's brush, and
// the fixed-function set-up that draws it when it has no shader of its own.
#pragma once

#include "engine/src/gl_state.h"
#include "engine/src/surface_buffers.h"

struct TEntity;
struct TSurface;
struct TTexture;

namespace eng {

struct SurfaceLook {
    float color[4] = {1, 1, 1, 1};          // gl_Color: entity x brush colour (0..1) and alpha
    int fx = 0;                             // entity | brush effect flags
    int blend = 1;                          // 1 alpha, 2 multiply, 3 add
    float shininess = 0;
    bool transparent = false;               // drawn blended, after the opaque surfaces
    bool masked = false;                    // alpha-tested
    int textureCount = 0;                   // texture slots in use (highest + 1)
    TTexture* textures[kMaxTextureUnits] = {};  // not owned; by slot, null = empty slot
    int textureBlends[kMaxTextureUnits] = {};
    int texCoordSets[kMaxTextureUnits] = {};
};

// The look of surface `surf` of `e`; loads the brush's textures on first use. `shaded`: the
// surface has a working shader, so the textures slots do not decide its transparency.
void ResolveLook(const TEntity* e, TSurface& surf, bool shaded, SurfaceLook& look);
// Fixed-function state for the look: no program, lighting unless full-bright, flat shading,
// alpha test, the texture units with their blend modes; fills the arrays the draw needs.
void ApplyBuiltinShading(const SurfaceLook& look, SurfaceArrays& arrays);

}  // namespace eng
