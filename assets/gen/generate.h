// The generator's steps: each writes one group of files and throws std::runtime_error naming
// the file it could not write.
#pragma once

#include <string>

namespace assetgen {

void GenerateModels(const std::string& binDir);
void GenerateLevelTextures(const std::string& binDir, const std::string& scratchDir);
void GeneratePropTextures(const std::string& binDir, const std::string& scratchDir);
void GenerateFxTextures(const std::string& binDir);
void GenerateAll(const std::string& binDir, const std::string& scratchDir);

}  // namespace assetgen
