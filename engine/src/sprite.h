// Sprites at render time: the matrix that places a sprite's quad for a camera by its view mode.
#pragma once

#include "engine/src/math3d.h"

struct TEntity;

namespace eng {

// Model matrix of a sprite seen by a camera whose world matrix is camWorld: view mode 1 turns
// it to the camera, 2 keeps its own rotation, 3 turns it about the vertical axis only; the
// quad is scaled by the sprite's half-width and half-height on top of the entity's scale.
Mat4 SpriteMatrix(const TEntity* sprite, const Mat4& camWorld);

}  // namespace eng
