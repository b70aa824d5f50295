// Creation numbers for meshes and textures: sorting by them gives the same draw order in every
// run, where sorting by addresses would depend on the heap.
#pragma once

#include <cstdint>

uint64_t NewSerial();
