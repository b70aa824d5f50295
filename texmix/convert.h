// One converter run after the dialogs: derive the names, print the report, load the seven maps,
// convert and pack them, and save the five files of the texture set, with a console line each.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

// src: one painted map of the set (its folder, prefix, extension and size decide the rest).
// out: the texture set's base name (folder and name; a ".tga" ending is dropped).
void ConvertTextureSet(const std::string& src, const std::string& out);

// The properties image, width x height in format 4: red from the ambient occlusion map's red,
// green from the roughness map's red, blue from the height map's red. A source smaller than
// width x height gives 0 where it has no pixel. Null when any of the three maps is missing.
std::unique_ptr<TPixmap> MixPBR(const TPixmap* ambientOcclusion, const TPixmap* roughness,
                                const TPixmap* heightMap, int width, int height);
