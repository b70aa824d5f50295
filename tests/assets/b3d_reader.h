// Reads the B3D files the generator writes back into its own model structures, checking every
// chunk size and index; a damaged file throws std::runtime_error.
#pragma once

#include <string>
#include <vector>

#include "assets/gen/b3d_writer.h"

namespace assetgen {

B3DModel DecodeB3D(const std::vector<unsigned char>& bytes);
B3DModel ReadB3DFile(const std::string& path);

}  // namespace assetgen
