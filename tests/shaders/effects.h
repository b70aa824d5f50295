// One-call renders of the sprite effects and the gem into a fresh picture, fed with the
// values the showcase gives them. Each returns an empty picture when its pair does not build.
#pragma once

#include <string>
#include <vector>

#include "tests/shaders/gl_harness.h"
#include "tests/shaders/scenes.h"

namespace shadertest {

// Each takes the shader folder last (ShaderDir() unless given), so that the reference copies
// can be drawn the same way.
// "flame" or "candle2" on a sprite filling the picture, v top to bottom (or bottom to top).
Image RenderFlame(const std::string& name, float time, int width, int height,
                  bool vFromBottom = false, const std::string& dir = ShaderDir());
Image RenderCampfire(float iTime, float iProgress, float iFade, int width, int height,
                     const std::string& dir = ShaderDir());
// The same two drawn into the bound target, without reading it back; false when the pair
// does not build.
bool DrawFlame(const std::string& name, float time, bool vFromBottom = false,
               const std::string& dir = ShaderDir());
bool DrawCampfire(float iTime, float iProgress, float iFade, int width, int height,
                  const std::string& dir = ShaderDir());
LevelSettings GemSettings();  // the showcase's settings, no maps of the gem's own
// The gem with the given settings, under one torch light.
Image RenderGem(float time, int width, int height, const LevelSettings& settings = GemSettings(),
                const std::string& dir = ShaderDir());

// The level shader's room (DrawRoom) and panel (DrawPanel, 256 x 256, camera at the origin)
// with the given program, settings and maps, on the fog colour and on black.
Image RenderRoom(const Program& program, const LevelSettings& settings, const Camera& camera,
                 const TextureSet& set, const std::vector<SceneLight>& lights, int width,
                 int height, bool flattenedFloor = false);
Image RenderPanel(const Program& program, const LevelSettings& settings, const TextureSet& set,
                  const std::vector<SceneLight>& lights, float alpha = 1);

// The linked program of a pair, built once; null (with the log on stderr) when it fails.
const Program* CachedProgram(const std::string& vertFile, const std::string& fragFile,
                             const std::string& dir = ShaderDir());

}  // namespace shadertest
