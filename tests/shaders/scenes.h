// Small scenes for the GLSL files, fed exactly as the engine feeds them: built-in matrices,
// gl_LightSource[0..7] in eye space, gl_LightModel.ambient, gl_FrontMaterial.shininess and the
// uniforms by the names the showcase uses.
#pragma once

#include <vector>

#include "engine/src/math3d.h"
#include "tests/shaders/gl_harness.h"

namespace shadertest {

// The level shader's uniforms; the defaults are the showcase's once loaded, torch mode off.
struct LevelSettings {
    int flagDM = 0, flagFG = 1, flagPB = 1, flagTM = 4, flagTL = 0, flagPM = 1, flagIN = 0;
    int TE = 0;
    int texAL = 1, texNM = 1, texPR = 1, texME = 1, texEM = 1;
    float flicker = 1, fogRange = 384, fogDensity = 1, ambFactor = 0.25f, FOV = 120;
    float LA = 128, LB = 64, LC = 1.5f, XA = 8, XB = 1024, gamma = 0.66f, levelscale = 128;
    float time = 0;
    float texscale[2] = {1, 1}, texoffset[2] = {0, 0};
    float fogColor[3] = {8 / 255.0f, 16 / 255.0f, 32 / 255.0f};
    float radius[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // lightradius[i].Float
};

// Sets every uniform of settings; "resolution" is the target size.
void ApplyLevelSettings(const Program& program, const LevelSettings& s, int width, int height);

// How the engine's eye space runs: ours keeps z forward (clip w = z); the mirrored one is
// OpenGL's usual z backward. The same scene must look the same in both.
enum class EyeSpace { ZForward, ZBackward };

struct Camera {
    eng::Vec3 pos{0, -32, -160};
    float pitch = 10, yaw = 0;    // degrees, the engine's convention
    float zoom = 0.57735026f;     // 120 degrees
    float nearZ = 0.1f, farZ = 3072;
    EyeSpace eye = EyeSpace::ZForward;
};

struct SceneLight {
    eng::Vec3 pos;
    float r = 140, g = 64, b = 20;  // LightColor, 0..255
    float radius = 128;
};

// The five maps of a texture set, in units 0 to 4.
struct TextureSet {
    GLuint maps[5] = {0, 0, 0, 0, 0};
};
TextureSet MakeBrickSet();   // bricks with bevels, a metal plate and glowing cracks
TextureSet MakeBlankSet();   // 32 x 32, all zero, as the engine's blank textures
void BindSet(const TextureSet& set);
void SetSamplers(const Program& program);  // colorMap 0 ... emissionMap 4

// A floor, a back wall, a side wall and a sphere under up to eight lights. With
// flattenedFloor the floor is drawn as the level draws it: a box squashed by a zero y scale.
void DrawRoom(const Program& program, const Camera& camera, const std::vector<SceneLight>& lights,
              int width, int height, bool flattenedFloor = false);

// A wall facing the camera 200 units ahead, filling a square view exactly with one copy of
// the texture (u left to right, v top to bottom): with a 256 x 256 target one texel is one
// pixel. The camera should be at the origin looking along +z with zoom 1. The vertex colour
// is white with the given alpha.
void DrawPanel(const Program& program, const Camera& camera, const std::vector<SceneLight>& lights,
               int width, int height, float alpha = 1);

// A green crystal (a six-sided bipyramid, flat facets, vertex colour (0, 255, 0)) in the
// middle of the view, under the given lights.
void DrawGem(const Program& program, const Camera& camera, const std::vector<SceneLight>& lights,
             int width, int height);

// The standard lights of the room: two torches and a green gem.
std::vector<SceneLight> RoomLights();

// A sprite quad filling the target, u left to right; v runs top to bottom unless flipped.
void DrawScreenQuad(bool vFromBottom = false);

}  // namespace shadertest
