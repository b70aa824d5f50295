// One-call renders of the sprite effects and the gem into a fresh picture, fed with the
// values the showcase gives them. Each returns an empty picture when its pair does not build.
#pragma once

#include <string>

#include "tests/shaders/gl_harness.h"
#include "tests/shaders/scenes.h"

namespace shadertest {

// "flame" or "candle2" on a sprite filling the picture, v top to bottom (or bottom to top).
Image RenderFlame(const std::string& name, float time, int width, int height,
                  bool vFromBottom = false);
Image RenderCampfire(float iTime, float iProgress, float iFade, int width, int height);
LevelSettings GemSettings();  // the showcase's settings, no maps of the gem's own
// The gem with the given settings, under one torch light.
Image RenderGem(float time, int width, int height, const LevelSettings& settings = GemSettings());

// The linked program of a pair, built once; null (with the log on stderr) when it fails.
const Program* CachedProgram(const std::string& vertFile, const std::string& fragFile);

}  // namespace shadertest
