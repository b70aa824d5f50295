// Where the parts of each prop sit in its texture: the models map their parts into these cells
// and the map painters paint the matching material there. Cells split the texture along u only.
#pragma once

namespace assetgen {

struct AtlasCell {
    float u0, v0, u1, v1;
};

constexpr AtlasCell kTorchWood{0.0f, 0.0f, 0.5f, 1.0f};
constexpr AtlasCell kTorchIron{0.5f, 0.0f, 1.0f, 1.0f};
constexpr AtlasCell kBrazierIron{0.0f, 0.0f, 0.75f, 1.0f};
constexpr AtlasCell kBrazierCoals{0.75f, 0.0f, 1.0f, 1.0f};
constexpr AtlasCell kCandleWax{0.0f, 0.0f, 0.5f, 1.0f};
constexpr AtlasCell kCandleIron{0.5f, 0.0f, 1.0f, 1.0f};

}  // namespace assetgen
