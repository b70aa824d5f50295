// The 2D layer's drawing set-up, shared by shapes and text.
#pragma once

#include "engine/src/gl.h"

namespace eng {

// Makes sure 2D drawing is set up (as BeginMax2D does), then applies the current blend mode
// and colour, and texture unit 0 with `texture` (0: untextured) modulated by the colour.
void Prepare2DDraw(GLuint texture);

}  // namespace eng

namespace eng {

void Forget2DSetup();   // 3D rendering changed the matrices and viewport

}  // namespace eng
