// The two building blocks of the level: the vaulted ceiling tile and the column.
#include <cmath>

#include "assets/gen/mesh_builder.h"
#include "assets/gen/models.h"

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// A groin vault: two barrel vaults of radius S crossing at right angles. Each of the four
// sectors between the diagonals belongs to the barrel that runs out through its edge, so the
// tile's edges are round arches that meet the neighbouring tiles, and its corners (where the
// columns stand) are the springing points.
B3DModel BuildCeilingModel() {
    const float S = kTileHalf;
    const int arcSteps = 16, runSteps = 2;
    MeshBuilder mb;
    mb.BeginSurface(-1);
    const Vec3 up{0, 1, 0};
    const Vec3 axes[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& axis : axes) {
        const Vec3 across{axis.z, 0, axis.x};
        std::vector<int> grid;
        for (int i = 0; i <= arcSteps; ++i) {
            const float phi = -0.5f * kPi + kPi * float(i) / float(arcSteps);
            const float s = std::sin(phi), c = std::cos(phi);
            // The barrel's normal points at its axis, which runs at height 0.
            const Vec3 normal = (across * s + up * c) * -1.0f;
            for (int j = 0; j <= runSteps; ++j) {
                const float start = S * std::fabs(s);
                const float along = start + (S - start) * float(j) / float(runSteps);
                const Vec3 p = axis * along + across * (S * s) + up * (S * c);
                grid.push_back(mb.Vertex(p, normal, (p.x + S) / (2 * S), (p.z + S) / (2 * S)));
            }
        }
        const int row = runSteps + 1;
        for (int i = 0; i < arcSteps; ++i)
            for (int j = 0; j < runSteps; ++j)
                mb.Quad(grid[i * row + j], grid[(i + 1) * row + j], grid[(i + 1) * row + j + 1],
                        grid[i * row + j + 1]);
    }
    B3DModel model;
    model.root.name = "ceiling";
    model.root.hasMesh = true;
    model.root.mesh = mb.Take();
    return model;
}

// A column after the classical orders: square plinth, round moulded base, a shaft with a slight
// taper, a ring, a flared capital and a square abacus whose top meets the vault's springing.
B3DModel BuildColumnModel() {
    MeshBuilder mb;
    mb.BeginSurface(-1);
    const Frame frame;
    const float top = kColumnHeight;
    mb.Box(frame, {-20, 0, -20}, {20, 12, 20}, 64);
    const std::vector<ProfilePoint> base = {
        {18.0f, 12, false}, {19.0f, 15, true}, {18.5f, 18, true}, {16.0f, 20, false},
        {15.0f, 22, true},  {16.0f, 24, true}, {14.5f, 27, false}, {14.0f, 30, false}};
    mb.Lathe(frame, base, 20, 1, 64);
    mb.Lathe(frame, {{14.0f, 30, false}, {13.4f, 150, true}, {12.6f, top - 36, false}}, 20, 1, 64,
             30.0f / 64);
    const float ringY = top - 36;
    const std::vector<ProfilePoint> capital = {
        {12.6f, ringY, false},      {14.6f, ringY + 1.5f, true}, {14.6f, ringY + 4.5f, true},
        {12.8f, ringY + 6, false},  {13.6f, ringY + 12, true},   {16.5f, ringY + 18, true},
        {20.5f, ringY + 22, true},  {22.0f, ringY + 24, false}};
    mb.Lathe(frame, capital, 20, 1, 64, ringY / 64);
    mb.Box(frame, {-23, ringY + 24, -23}, {23, top, 23}, 64);
    B3DModel model;
    model.root.name = "column";
    model.root.hasMesh = true;
    model.root.mesh = mb.Take();
    return model;
}

}  // namespace assetgen
