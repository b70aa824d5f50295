// The engine lights fed to GL's eight light sources (and so to gl_LightSource[0..7]) and the
// ambient light to the light model, once per camera.
#pragma once

#include "engine/src/math3d.h"

namespace eng {

constexpr int kMaxLights = 8;

// Loads `view` as the modelview matrix, so positions land in that camera's eye space, and sets
// the nearest eight shown lights to camPos; unused sources get no colour.
void SetupLights(const Mat4& view, const Vec3& camPos);

}  // namespace eng
