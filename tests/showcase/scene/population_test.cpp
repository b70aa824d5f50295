// The scene population with the built data and with broken caves: the templates' settings; the
// layout that seed 3 gives, draw for draw; the same layout and ids on a second run; no hang and clear lines
// when the cave offers no spot, a model is missing or the glow texture is.
#include <cmath>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "b3d_writer.h"
#include "engine/src/scene.h"
#include "engine/src/shader.h"
#include "engine/src/texture.h"
#include "scene_fixture.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

using Vec = std::array<float, 3>;

// The 1 asks for world coordinates, so the result does not depend on the entity's parents.
Vec WorldPosition(TEntity* e) { return {EntityX(e, 1), EntityY(e, 1), EntityZ(e, 1)}; }

// A tolerance of 0 demands equal values, which the test of the second run uses.
void ExpectNear(const Vec& a, const Vec& b, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

// The world direction of an entity's +Z axis.
Vec Forward(TEntity* e) {
    // The null target means world space. The result is left in the shared TFormed values, so it
    // has to be read before the next transform call.
    TFormNormal(0, 0, 1, e, nullptr);
    return {TFormedX(), TFormedY(), TFormedZ()};
}

// The light objects in id order, and the distinct entities they hang under, in that order.
std::vector<TLights*> LightsById() {
    // The pointers are borrowed from lightList and dangle once that list is cleared.
    std::vector<TLights*> lights;
    for (auto& l : lightList) lights.push_back(l.get());
    std::sort(lights.begin(), lights.end(), [](auto* a, auto* b) { return a->id < b->id; });
    return lights;
}

// Finds props through their lights: a light coloured exactly 0, 255, 0 marks a gem, any other
// colour a torch, candle or brazier. A prop with several lights is listed once, at the place of
// its lowest id, and a prop without lights is not found.
std::vector<TEntity*> LitProps(bool gems) {
    std::vector<TEntity*> props;
    for (TLights* l : LightsById()) {
        const bool gem = *l->color == std::array<int, 3>{0, 255, 0};
        TEntity* prop = GetParent(l->pivot);
        if (gem == gems && std::find(props.begin(), props.end(), prop) == props.end()) {
            props.push_back(prop);
        }
    }
    return props;
}

// Recognises rocks by the shader object they carry. The layout test pairs this order with the
// order of the draws, so the first rock listed has to be the first one placed.
std::vector<TEntity*> Rocks() {
    std::vector<TEntity*> rocks;
    for (TEntity* e : eng::AllEntities()) {
        if (e->shader == rockShader && e->kind == EntityKind::Mesh) rocks.push_back(e);
    }
    return rocks;
}

// The window and the graphics mode are made once for the suite, while the world, lights and
// shaders are made anew for each test. Tests that need another cave switch to a scratch folder,
// and the tear-down leads back.
class PopulationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Taken before any test changes the folder, as later set-ups return to it and the scratch
        // links are built from it.
        binDir = CurrentDir();
        TGadget* window = CreateWindowGadget("population", 0, 0, 320, 240);
        TGadget* canvas = CreateCanvas(window, 0, 0, 320, 240);
        SetGraphics(canvas);
        Graphics3D(320, 240);
    }
    static void TearDownTestSuite() { EndGraphics(); }

    void SetUp() override {
        // Has to come before Prepare, which loads the shaders by relative path.
        ChangeDir(binDir);
        Prepare();
    }
    void TearDown() override {
        // The light objects go first, while the entities they point to still exist.
        lightList.clear();
        ClearWorld();
        // Leaves the scratch folder before it is deleted, so the process does not stand in a
        // removed directory.
        ChangeDir(binDir);
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // What start-up provides before the population.
    static void Prepare() {
        mainCanvas = nullptr;  // no loading screen drawn between the steps
        levelscale = 128;
        lightList.clear();
        camera = CreateCamera();
        caveShader = LoadShader("", "shader/shader.vert", "shader/shader.frag");
        // A shader object of its own, although the sources are the cave's: Rocks() compares this
        // pointer and would count the cave's meshes too if both shared one.
        rockShader = LoadShader("", "shader/shader.vert", "shader/shader.frag");
    }

    // Seeds right before the population, so each run starts at the same point of the random
    // sequence, and returns what was printed meanwhile.
    static std::string Populate() {
        SeedRnd(3);
        testing::internal::CaptureStdout();
        PopulateScene();
        return testing::internal::GetCapturedStdout();
    }

    // A folder with the given cave, the shaders, the brazier, rock and gem of the built data,
    // no torch or candle, and the sprite textures only when asked.
    void MakeScratch(const std::vector<scenetest::B3DVertex>* cave, bool withFx) {
        // The process id keeps test processes running side by side out of each other's folder.
        // Remains under the same name are removed first.
        scratch = fs::temp_directory_path() / ("velmora-pop-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch / "models");
        const fs::path bin(binDir);
        // Links instead of copies: deleting the scratch folder later removes the links and leaves
        // the built data alone.
        fs::create_directory_symlink(bin / "shader", scratch / "shader");
        fs::create_directory_symlink(bin / "models/brazier", scratch / "models/brazier");
        fs::create_directory_symlink(bin / "models/gem", scratch / "models/gem");
        fs::create_symlink(bin / "models/rock.b3d", scratch / "models/rock.b3d");
        if (withFx) fs::create_directory_symlink(bin / "fx", scratch / "fx");
        // A null cave writes no file, which gives the case of the missing model. An empty vertex
        // list still writes one.
        if (cave) {
            ASSERT_TRUE(scenetest::WriteB3D((scratch / "models/cave.b3d").string(), *cave));
        }
        // From here the population's relative paths lead into the scratch folder, and so do those
        // of a later Prepare.
        ChangeDir(scratch.string());
    }

    static std::string binDir;
    fs::path scratch;
};
std::string PopulationTest::binDir;

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A value set once on a shader (nullptr when the shader has no such uniform set by value).
const ShaderUniform* SetValue(TShader* shader, const std::string& name) {
    // A uniform bound to an address, such as the effects' time, is of another kind and is passed
    // over. The pointer returned leads into the shader's own list.
    for (const ShaderUniform& u : shader->uniforms) {
        if (u.name == name && u.kind == ShaderUniform::Kind::Floats) return &u;
    }
    return nullptr;
}

TEST_F(PopulationTest, TemplatesKeepTheirSettings) {
    Populate();
    struct Template {
        const char* what;
        TSprite* sprite;
        int fx, blend, viewMode;
        std::array<float, 3> color;
        float alpha;
        std::array<float, 3> scale;                  // the entity's
        std::array<float, 2> spriteScale;            // half-width, half-height
    };
    // Size sits in one of two places: the indicator has 6.4 in its sprite scale and an entity
    // scale of 1, the flame and candle have 192 x 256 in the entity scale and a sprite scale of 1.
    const Template templates[] = {
        {"light model", lightModel, 1, 3, 1, {0, 0, 0}, 0, {1, 1, 1}, {1, 1}},
        {"indicator", indicatorSprite, 1, 3, 1, {255, 255, 255}, 1, {1, 1, 1}, {6.4f, 6.4f}},
        {"glow", glowSprite, 0, 3, 1, {255, 255, 255}, 1, {1, 1, 1}, {1, 1}},
        {"flame", flameSprite, 35, 3, 2, {255, 255, 255}, 1, {192, 256, 0}, {1, 1}},
        {"candle", candleSprite, 33, 3, 2, {255, 255, 255}, 1, {192, 256, 0}, {1, 1}},
    };
    for (const Template& t : templates) {
        SCOPED_TRACE(t.what);
        ASSERT_NE(t.sprite, nullptr);
        EXPECT_EQ(GetParent(t.sprite), nullptr);
        EXPECT_EQ(EntityHidden(t.sprite), 1);
        EXPECT_EQ(t.sprite->fx, t.fx);
        EXPECT_EQ(t.sprite->blend, t.blend);
        EXPECT_EQ(t.sprite->sprite.viewMode, t.viewMode);
        // The outer parentheses are needed, because the macro would otherwise split its arguments
        // at the commas inside the braces.
        EXPECT_EQ((std::array<float, 3>{t.sprite->r, t.sprite->g, t.sprite->b}), t.color);
        EXPECT_EQ(t.sprite->alpha, t.alpha);
        EXPECT_FLOAT_EQ(EntityScaleX(t.sprite), t.scale[0]);
        EXPECT_FLOAT_EQ(EntityScaleY(t.sprite), t.scale[1]);
        EXPECT_FLOAT_EQ(EntityScaleZ(t.sprite), t.scale[2]);
        EXPECT_FLOAT_EQ(t.sprite->sprite.scaleX, t.spriteScale[0]);
        EXPECT_FLOAT_EQ(t.sprite->sprite.scaleY, t.spriteScale[1]);
    }

    // The indicator's texture multiplies twice over; the glow shows its own file.
    EXPECT_EQ(indicatorSprite->textures[0], indicatorTexture);
    EXPECT_EQ(TextureName(indicatorTexture), "fx/light.tga");
    EXPECT_EQ(indicatorTexture->flags, 3);
    EXPECT_EQ(indicatorTexture->blend, 5);
    ASSERT_NE(glowSprite->textures[0], nullptr);
    EXPECT_EQ(TextureName(glowSprite->textures[0]), "fx/glow.tga");

    // The flame and candle effects: their own shader and blank texture, the clock bound, and
    // the flame colour for the flame alone. Flipped, their quads face +Z.
    struct Effect {
        const char* what;
        TSprite* sprite;
        TShader* shader;
        TTexture* texture;
        bool flameColor;
    };
    const Effect effects[] = {
        {"flame", flameSprite, flameShader, flameTexture, true},
        {"candle", candleSprite, candleShader, candleTexture, false},
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.what);
        ASSERT_NE(e.shader, nullptr);
        EXPECT_EQ(GetEntityShader(e.sprite), e.shader);
        EXPECT_EQ(ShaderSamplerTexture(e.shader, "colorMap"), e.texture);
        EXPECT_EQ(TextureWidth(e.texture), 512);
        EXPECT_EQ(TextureHeight(e.texture), 512);
        EXPECT_EQ(e.texture->flags, 51);
        EXPECT_EQ(TextureName(e.texture), "");
        // Compares addresses, not values: the shader has to be tied to the shaderTime variable
        // itself, so that it follows the clock without being set again.
        EXPECT_EQ(ShaderBoundAddress(e.shader, "time"), &shaderTime);
        const ShaderUniform* resolution = SetValue(e.shader, "resolution");
        ASSERT_NE(resolution, nullptr);
        EXPECT_EQ(resolution->count, 2);
        EXPECT_EQ(resolution->values[0], 512);
        EXPECT_EQ(resolution->values[1], 512);
        const ShaderUniform* color = SetValue(e.shader, "flamecolor");
        // Checks both ways: the flame must have the colour and the candle must not. It also guards
        // the reads below.
        ASSERT_EQ(color != nullptr, e.flameColor);
        if (color) {
            EXPECT_EQ(color->count, 4);
            EXPECT_EQ((std::array<float, 4>{color->values[0], color->values[1], color->values[2], color->values[3]}),
                      (std::array<float, 4>{1, 1, 1, 0}));
        }
        TSurface* quad = GetSurface(e.sprite, 1);
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(VertexNZ(quad, 0), 1.0f);
    }
    // Uniforms belong to the shader object, so a shared one would hand the flame's colour to the
    // candle as well.
    EXPECT_NE(flameShader, candleShader);
    EXPECT_NE(flameTexture, candleTexture);

    // Every gem copy keeps the template's green, opaque vertices, its effect flags and blend.
    const std::vector<TEntity*> gems = LitProps(true);
    ASSERT_EQ(gems.size(), 16u);
    for (TEntity* gem : gems) {
        EXPECT_EQ(gem->fx, 34);
        EXPECT_EQ(gem->blend, 3);
        EXPECT_EQ(EntityHidden(gem), 0);
        ASSERT_GT(CountSurfaces(gem), 0);
        // Surfaces count from 1, vertices from 0.
        for (int i = 1; i <= CountSurfaces(gem); ++i) {
            TSurface* surf = GetSurface(gem, i);
            for (int v = 0; v < CountVertices(surf); ++v) {
                ASSERT_EQ((std::array<float, 4>{VertexRed(surf, v), VertexGreen(surf, v), VertexBlue(surf, v), VertexAlpha(surf, v)}),
                          (std::array<float, 4>{0, 255, 0, 1})) << "surface " << i << " vertex " << v;
            }
        }
    }
}

TEST_F(PopulationTest, LayoutFollowsTheSeedDrawForDraw) {
    const std::string out = Populate();
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // output begins with the line.
    EXPECT_EQ(out.rfind("Loading Cave\r\n", 0), 0u) << out;

    // Replay the draws against the cave's first surface.
    TMesh* cave = LoadAnimMesh("models/cave.b3d");
    ASSERT_NE(cave, nullptr);
    TSurface* surf = GetSurface(cave, 1);
    ASSERT_NE(surf, nullptr);
    const int last = CountVertices(surf) - 1;
    // Vertex coordinates are compared with world positions as they are, which holds only while the
    // cave stands unmoved and unscaled at the origin.
    auto position = [&](int v) { return Vec{VertexX(surf, v), VertexY(surf, v), VertexZ(surf, v)}; };
    // Seeded after the cave is loaded, so the replay starts where Populate started. From here on
    // the draws must come in the population's order: braziers, rocks, gems. One draw more or less
    // shifts everything after it.
    SeedRnd(3);

    // By light id, entries 0 to 3 are the fixed torches and candles and entries 4 to 19 the
    // braziers.
    const std::vector<TEntity*> lit = LitProps(false);
    ASSERT_EQ(lit.size(), 20u) << "two torches, two candles and 16 braziers with markers";
    const Vec fixed[4] = {{128, -64, -512}, {-384, -64, -512}, {-128, -64, -486.4f}, {-128, 38.4f, -512}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(WorldPosition(lit[i]), fixed[i]);
        ExpectNear(Forward(lit[i]), {0, 0, -1});
    }
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("brazier " + std::to_string(i + 1));
        int v;
        // Draws until the normal is within about 8 degrees of straight up or down, so floor and
        // ceiling both qualify. Each rejected vertex uses up one draw.
        do {
            v = Rand(0, last);
            TFormNormal(VertexNX(surf, v), VertexNY(surf, v), VertexNZ(surf, v), nullptr, nullptr);
        } while (std::fabs(TFormedY()) <= 0.99f);
        // The bounds are given high first, and the two checks below pin the result to 1 to 360.
        const int yaw = Rand(360, 1);
        EXPECT_GE(yaw, 1);
        EXPECT_LE(yaw, 360);
        TEntity* brazier = lit[4 + i];
        ExpectNear(WorldPosition(brazier), position(v));
        const double rad = yaw * M_PI / 180;
        // The forward axis after a turn about Y: a yaw of 90 gives (-1, 0, 0).
        ExpectNear(Forward(brazier), {static_cast<float>(-std::sin(rad)), 0, static_cast<float>(std::cos(rad))});
    }

    const std::vector<TEntity*> rocks = Rocks();
    ASSERT_EQ(rocks.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("rock " + std::to_string(i + 1));
        const int v = Rand(0, last);
        const float s = static_cast<float>(Rnd(128, 256));
        // Declarators are evaluated from left to right, so a is drawn first. The first factor
        // belongs to Z and the last to X, and the angles below are used in the same reversed
        // order.
        const double a = Rnd(0.9, 1.1), b = Rnd(0.9, 1.1), c = Rnd(0.9, 1.1);
        const double p = Rnd(360, 0), q = Rnd(360, 0), w = Rnd(360, 0);
        TEntity* rock = rocks[i];
        ExpectNear(WorldPosition(rock), position(v));
        EXPECT_FLOAT_EQ(EntityScaleX(rock, 0), static_cast<float>(c * s));
        EXPECT_FLOAT_EQ(EntityScaleY(rock, 0), static_cast<float>(b * s));
        EXPECT_FLOAT_EQ(EntityScaleZ(rock, 0), static_cast<float>(a * s));
        // The limits are the extremes of the draws: 128 * 0.9 = 115.2 and 256 * 1.1 = 281.6.
        EXPECT_GE(EntityScaleX(rock, 0), 115.2f);
        EXPECT_LT(EntityScaleX(rock, 0), 281.6f);
        // The same turn as a pivot rotated to (w, q, p).
        TEntity* reference = CreatePivot();
        RotateEntity(reference, static_cast<float>(w), static_cast<float>(q), static_cast<float>(p), 0);
        for (const Vec& axis : {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}}) {
            TFormNormal(axis[0], axis[1], axis[2], reference, nullptr);
            const Vec want{TFormedX(), TFormedY(), TFormedZ()};
            TFormVector(axis[0], axis[1], axis[2], rock, nullptr);
            // TFormVector keeps the rock's uneven scale, so each axis is divided by its length
            // before the directions are compared.
            const float len = std::sqrt(TFormedX() * TFormedX() + TFormedY() * TFormedY() + TFormedZ() * TFormedZ());
            ExpectNear({TFormedX() / len, TFormedY() / len, TFormedZ() / len}, want);
        }
        FreeEntity(reference);
    }

    const std::vector<TEntity*> gems = LitProps(true);
    ASSERT_EQ(gems.size(), 16u);
    const std::vector<TLights*> lights = LightsById();
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("gem " + std::to_string(i + 1));
        // Unlike a rock, a gem draws its scale and factors first and its vertex last.
        const float s = static_cast<float>(Rnd(0.25, 1.0));
        const double a = Rnd(0.9, 1.1), b = Rnd(0.9, 1.1), c = Rnd(0.9, 1.1);
        const int v = Rand(0, last);
        TEntity* gem = gems[i];
        ExpectNear(WorldPosition(gem), position(v));
        EXPECT_FLOAT_EQ(EntityScaleX(gem, 0), static_cast<float>(c * s));
        EXPECT_FLOAT_EQ(EntityScaleY(gem, 0), static_cast<float>(b * s));
        EXPECT_FLOAT_EQ(EntityScaleZ(gem, 0), static_cast<float>(a * s));
        // Axis 2 (Y) along the vertex normal.
        TFormNormal(0, 1, 0, gem, nullptr);
        const Vec up{TFormedX(), TFormedY(), TFormedZ()};
        TFormNormal(VertexNX(surf, v), VertexNY(surf, v), VertexNZ(surf, v), nullptr, nullptr);
        ExpectNear(up, {TFormedX(), TFormedY(), TFormedZ()});
        // The gems are placed last with one light each, so their lights have the 16 highest ids.
        const TLights& light = *lights[lights.size() - 16 + i];
        EXPECT_EQ(GetParent(light.pivot), gem);
        // The range follows the common scale alone, without the factors for each axis: s = 0.5
        // gives 32.
        EXPECT_FLOAT_EQ(light.Range, 64 * s);
        EXPECT_EQ(light.flicker, 0);
        EXPECT_EQ(EntityScaleX(light.sprite, 0), 64 * s);
        EXPECT_EQ(EntityScaleZ(light.sprite, 0), 64 * s);
    }
    for (int* flag : {&flagAL, &flagNM, &flagPR, &flagME, &flagEM}) EXPECT_EQ(*flag, 1);
}

TEST_F(PopulationTest, SecondRunGivesTheSameLayoutAndIds) {
    // Lists the lights in list order with their ids, then the rocks under the id -1, so a change
    // of order counts as a difference too.
    auto snapshot = [] {
        std::vector<std::pair<int, Vec>> lights;
        for (auto& l : lightList) lights.push_back({l->id, WorldPosition(l->light)});
        for (TEntity* rock : Rocks()) lights.push_back({-1, WorldPosition(rock)});
        return lights;
    };
    Populate();
    const auto first = snapshot();
    // Braziers, gems and rocks give at least 16 entries each, 48 together. More than that means
    // that fixed torches or candles are lit as well.
    ASSERT_GT(first.size(), 48u);
    lightList.clear();
    ClearWorld();
    // Clearing the world took the camera along, so the start-up state has to be built again before
    // the second run.
    Prepare();
    Populate();
    const auto second = snapshot();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].first, first[i].first);
        ExpectNear(second[i].second, first[i].second, 0);
    }
}

TEST_F(PopulationTest, CaveWithoutSpotsLeavesTheScatterOutWithOneLine) {
    const std::string noVertices =
        "models/cave.b3d: no vertices in surface 1, the braziers, rocks and gems are left out";
    const std::string noFloor =
        "models/cave.b3d: no floor or ceiling vertex in surface 1, the braziers are left out";
    struct Case {
        std::string what;
        bool writeCave;
        std::vector<scenetest::B3DVertex> vertices;
        size_t noVertexLines, noFloorLines, braziers, gems, rocks;
    };
    // With walls only, every normal has y = 0 and a search for a brazier spot could never end, so
    // the braziers are dropped with one line while gems and rocks, which take any vertex, still
    // come to 16 each. A missing cave prints neither of the two lines, only that the file does not
    // exist.
    const std::vector<Case> cases = {
        {"missing cave", false, {}, 0, 0, 0, 0, 0},
        {"cave without a mesh", true, {}, 1, 0, 0, 0, 0},
        {"walls only", true, {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1}, {0, 1, 0, -1, 0, 0}}, 0, 1, 0, 16, 16},
        {"one floor vertex", true, {{5, 6, 7, 0, 1, 0}}, 0, 0, 16, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeScratch(c.writeCave ? &c.vertices : nullptr, true);
        const std::string out = Populate();
        EXPECT_EQ(Count(out, noVertices), c.noVertexLines) << out;
        EXPECT_EQ(Count(out, noFloor), c.noFloorLines) << out;
        if (!c.writeCave) {
            EXPECT_EQ(Count(out, "models/cave.b3d: no such file"), 1u) << out;
        }
        // The missing torch and candle are named once each, and the population goes on.
        EXPECT_EQ(Count(out, "models/torch1/torch1.b3d"), 1u) << out;
        EXPECT_EQ(Count(out, "models/candle1/candle1.b3d"), 1u) << out;
        // The scratch folder has no torch or candle model, so the props not lit green are braziers
        // alone.
        const std::vector<TEntity*> braziers = LitProps(false);
        EXPECT_EQ(braziers.size(), c.braziers);
        for (TEntity* b : braziers) ExpectNear(WorldPosition(b), {5, 6, 7});
        EXPECT_EQ(LitProps(true).size(), c.gems);
        EXPECT_EQ(Rocks().size(), c.rocks);
        lightList.clear();
        ClearWorld();
        // Readies the world for the next case.
        Prepare();
    }
}

TEST_F(PopulationTest, EveryRedrawOfABrazierSpotTakesADraw) {
    // Vertex 0 leans too far (|y| = 0.98 of its unit normal), vertex 1 faces straight down.
    const std::vector<scenetest::B3DVertex> cave = {{0, 0, 0, 0.2f, 0.98f, 0}, {9, 8, 7, 0, -1, 0}};
    MakeScratch(&cave, true);
    Populate();
    const std::vector<TEntity*> braziers = LitProps(false);
    ASSERT_EQ(braziers.size(), 16u);
    SeedRnd(3);
    int redraws = 0;
    for (TEntity* brazier : braziers) {
        while (Rand(0, 1) == 0) ++redraws;
        // The yaw is drawn only once a spot is accepted, so rejected vertices take one draw each
        // and no yaw.
        const double rad = Rand(360, 1) * M_PI / 180;
        ExpectNear(WorldPosition(brazier), {9, 8, 7});
        ExpectNear(Forward(brazier), {static_cast<float>(-std::sin(rad)), 0, static_cast<float>(std::cos(rad))});
    }
    // Without a single rejection the replay would match even if redraws took no draw, and the test
    // would prove nothing.
    EXPECT_GT(redraws, 0);
}

TEST_F(PopulationTest, WithoutTheGlowTextureLightsHaveNoGlow) {
    const std::vector<scenetest::B3DVertex> cave = {{5, 6, 7, 0, 1, 0}};
    // Leaves out the whole fx folder, so the indicator's texture is missing too. Only the glow's
    // line is counted below.
    MakeScratch(&cave, false);
    const std::string out = Populate();
    EXPECT_EQ(Count(out, "fx/glow.tga: file not found, the lights have no glow"), 1u) << out;
    EXPECT_EQ(glowSprite, nullptr);
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(lightList.empty());
    for (auto& l : lightList) {
        EXPECT_EQ(l->glow, nullptr);
        EXPECT_NE(l->dummy, nullptr);
    }
}

}  // namespace
