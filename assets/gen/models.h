// The models the showcase loads. Every builder is deterministic.
#pragma once

#include "assets/gen/b3d_writer.h"

namespace assetgen {

constexpr float kTileHalf = 128.0f;   // S: half the size of one level tile

// Groin vault over one tile (x, z in -S..S), springing at y = 0, crown at y = S; faces down.
B3DModel BuildCeilingModel();
// Column standing on y = 0: base, shaft and capital, up to kColumnHeight.
B3DModel BuildColumnModel();
constexpr float kColumnHeight = 303.0f;

// The cave around the level, at the world origin; surface 1 holds floor, walls and ceiling.
B3DModel BuildCaveModel();
// A rough boulder about one unit across, centred on the origin.
B3DModel BuildRockModel();

// Props, each with one textured surface and its marker nodes.
B3DModel BuildTorchModel();     // wall torch; "flame" marker
B3DModel BuildBrazierModel();   // standing fire bowl; "flame01" and "light|r,g,b" markers
B3DModel BuildCandleModel();    // wall candle; "candle" marker
B3DModel BuildGemModel();       // crystal cluster, 32 units tall along +Y

}  // namespace assetgen
