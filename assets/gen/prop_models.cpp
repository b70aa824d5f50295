// The props: torch, brazier, candle and gem. Each has one surface whose texture set is named by
// its texture list, and marker nodes (pivots) where its lights burn. The showcase reads a
// marker's position as (x, y, -z) of its local position, so markers of flames that are not on
// the z = 0 plane sit at the mirrored z.
#include <cmath>

#include "assets/gen/mesh_builder.h"
#include "assets/gen/models.h"
#include "assets/gen/prop_atlas.h"

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;

B3DNode Marker(const std::string& name, float x, float y, float z) {
    B3DNode node;
    node.name = name;
    node.position[0] = x;
    node.position[1] = y;
    node.position[2] = z;
    return node;
}

B3DModel PropModel(const std::string& name, const std::string& texture, B3DMesh mesh,
                   std::vector<B3DNode> markers) {
    B3DModel model;
    model.textures.push_back({texture});
    B3DBrush brush;
    brush.name = name;
    brush.textures = {0};
    model.brushes.push_back(brush);
    for (B3DTriangles& s : mesh.surfaces) s.brush = 0;
    model.root.name = name;
    model.root.hasMesh = true;
    model.root.mesh = std::move(mesh);
    model.root.children = std::move(markers);
    return model;
}

void Fit(MeshBuilder& mb, int first, const AtlasCell& cell) {
    mb.MapToAtlas(first, cell.u0, cell.v0, cell.u1, cell.v1);
}

// A six-sided crystal with a pointed tip and flat facets, growing along the frame's up axis.
void Crystal(MeshBuilder& mb, const Frame& f, float r, float height, float tip) {
    const Vec3 apex = f.At(0, height + tip, 0);
    for (int k = 0; k < 6; ++k) {
        const float a0 = 2 * kPi * float(k) / 6, a1 = 2 * kPi * float(k + 1) / 6;
        const float am = 0.5f * (a0 + a1);
        const Vec3 b0 = f.At(r * std::cos(a0), -2, r * std::sin(a0));
        const Vec3 b1 = f.At(r * std::cos(a1), -2, r * std::sin(a1));
        const Vec3 t0 = f.At(r * std::cos(a0), height, r * std::sin(a0));
        const Vec3 t1 = f.At(r * std::cos(a1), height, r * std::sin(a1));
        const Vec3 side = f.Dir(std::cos(am), 0, std::sin(am));
        const float u0 = float(k) / 6, u1 = float(k + 1) / 6, vt = height / (height + tip);
        mb.Quad(mb.Vertex(b0, side, u0, 1), mb.Vertex(t0, side, u0, 1 - vt),
                mb.Vertex(t1, side, u1, 1 - vt), mb.Vertex(b1, side, u1, 1));
        const Vec3 slope = eng::Normalized(f.Dir(std::cos(am) * tip, r * std::cos(kPi / 6), std::sin(am) * tip));
        mb.Face(mb.Vertex(t0, slope, u0, 1 - vt), mb.Vertex(t1, slope, u1, 1 - vt),
                mb.Vertex(apex, slope, 0.5f * (u0 + u1), 0));
    }
}

}  // namespace

// A wall torch, its back plate against the wall at z = 0 and the room on the -z side: an arm
// holds a ring through which the wooden stick leans out from the wall; the iron head on top
// carries the flame.
B3DModel BuildTorchModel() {
    MeshBuilder mb;
    mb.BeginSurface(0);
    int first = mb.VertexCount();
    mb.Box({}, {-6, -16, -2.5f}, {6, 10, 0}, 16);
    mb.Box({}, {-1.5f, -6, -13.5f}, {1.5f, -3, -2.5f}, 16);
    const Vec3 out{0, 0, -1};
    const Frame stick = TiltedFrame({0, -30, -11}, 12, out);
    mb.Lathe(stick, {{3.0f, 23, false}, {3.8f, 23.5f, true}, {3.8f, 28.5f, true}, {3.0f, 29, false}},
             12, 1, 8);
    const std::vector<ProfilePoint> head = {{2.6f, 42, false}, {4.6f, 46, true}, {5.4f, 52, true},
                                            {5.0f, 58, true},  {4.2f, 60, false}};
    mb.Lathe(stick, head, 12, 1, 20);
    mb.Disc(stick, 4.2f, 59.5f, 12, true, 10);
    Fit(mb, first, kTorchIron);
    first = mb.VertexCount();
    mb.Lathe(stick, {{2.0f, 0, false}, {2.4f, 24, true}, {2.7f, 44, false}}, 10, 1, 44);
    Fit(mb, first, kTorchWood);
    // Top of the head: stick origin + 60 along its tilted axis.
    const Vec3 flame = stick.At(0, 60, 0);
    return PropModel("torch1", "torch1.png", mb.Take(), {Marker("flame", flame.x, flame.y, -flame.z)});
}

// A standing fire bowl on three legs; the flame rises from the coals, and a second light sits
// lower in the bowl's stand.
B3DModel BuildBrazierModel() {
    MeshBuilder mb;
    mb.BeginSurface(0);
    int first = mb.VertexCount();
    for (int k = 0; k < 3; ++k) {
        const float a = 2 * kPi * float(k) / 3 + 0.5f;
        const Vec3 inward{-std::cos(a), 0, -std::sin(a)};
        // Raised so that the lowest point of the tilted foot touches y = 0.
        const float tilt = 17.5f, foot = 2.2f * std::sin(tilt * kPi / 180);
        const Frame leg = TiltedFrame({20 * std::cos(a), foot, 20 * std::sin(a)}, tilt, inward);
        mb.Lathe(leg, {{2.2f, 0, false}, {1.6f, 3, false}, {1.5f, 40, false}}, 8, 1, 40);
    }
    mb.Lathe({}, {{16.4f, 12.5f, false}, {17.3f, 14, true}, {16.4f, 15.5f, false}}, 24, 4, 8);
    const std::vector<ProfilePoint> bowl = {{0.0f, 34, false},  {7.0f, 35, true},
                                            {15.0f, 40, true},  {21.0f, 47, true},
                                            {24.5f, 53, false}, {25.5f, 54.5f, false},
                                            {23.5f, 55, false}, {22.5f, 52, false}};
    mb.Lathe({}, bowl, 24, 4, 30);
    Fit(mb, first, kBrazierIron);
    first = mb.VertexCount();
    mb.Lathe({}, {{22.6f, 51, false}, {16.0f, 53.5f, true}, {8.0f, 55.5f, true}, {0.0f, 56, false}},
             24, 2, 24);
    Fit(mb, first, kBrazierCoals);
    return PropModel("brazier", "brazier.png", mb.Take(),
                     {Marker("flame01", 0, 56, 0), Marker("light|255,150,60", 0, 30, 0)});
}

// A candle in a dish on an iron arm that reaches back into the wall (+z); the candle stands
// 8 units out from the model's origin.
B3DModel BuildCandleModel() {
    constexpr float kOut = -8;
    MeshBuilder mb;
    mb.BeginSurface(0);
    Frame at;
    at.origin = {0, 0, kOut};
    int first = mb.VertexCount();
    mb.Box({}, {-1, -2.5f, kOut}, {1, -1, 30}, 8);
    mb.Lathe(at, {{0.0f, -2.5f, false}, {5.0f, -2, true}, {6.5f, 0.5f, false}, {6.0f, 1, false}},
             16, 1, 10);
    mb.Lathe(at, {{0.3f, 13, false}, {0.25f, 15, false}, {0.0f, 15.3f, false}}, 6, 1, 3);
    Fit(mb, first, kCandleIron);
    first = mb.VertexCount();
    mb.Lathe(at, {{2.6f, 0, false}, {2.6f, 12, true}, {2.3f, 13, true}, {1.6f, 13.3f, false},
                  {0.0f, 13.1f, false}},
             16, 1, 16);
    Fit(mb, first, kCandleWax);
    return PropModel("candle1", "candle1.png", mb.Take(), {Marker("candle", 0, 15, -kOut)});
}

// A cluster of crystals: one upright, 32 units to its tip, and four smaller ones leaning out.
B3DModel BuildGemModel() {
    MeshBuilder mb;
    mb.BeginSurface(0);
    Crystal(mb, Frame{}, 4.5f, 22, 10);
    const float lean[4][4] = {{0.3f, 30, 3.2f, 14}, {1.9f, 38, 2.6f, 10},
                              {3.4f, 26, 3.0f, 12}, {4.9f, 42, 2.2f, 8}};
    for (const auto& c : lean) {
        const Vec3 toward{std::cos(c[0]), 0, std::sin(c[0])};
        Crystal(mb, TiltedFrame(toward * 3.0f, c[1], toward), c[2], c[3], c[3] * 0.45f);
    }
    return PropModel("gem", "gem.png", mb.Take(), {});
}

}  // namespace assetgen
