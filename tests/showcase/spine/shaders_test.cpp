// Shader set-up: the texture-set probes and what they bind, the samplers, the settings bound by
// reference, the console lines and loading ticks; the eight level shaders; and models whose
// texture lists give their surfaces shaders of their own.
#include <sys/stat.h>
#include <unistd.h>

#include "engine/src/shader.h"
#include "spine_fixture.h"

namespace spinetest {
namespace {

using namespace velmora;

// The four arrays run in parallel: index m stands for the same map in each, so m = 1 pairs
// "_NRM.", "texNM", "normalMap" and flagNM. Keep their order in step, and that of Case::files
// below. The infixes carry both dots, so "textures/set" + infixes[1] + "tga" gives
// "textures/set_NRM.tga".
const char* const infixes[5] = {".", "_NRM.", "_PBR.", "_MET.", "_EMI."};
const char* const presence[5] = {"texAL", "texNM", "texPR", "texME", "texEM"};
const char* const samplers[5] = {"colorMap", "normalMap", "propMap", "metallicMap", "emissionMap"};
int* const flags[5] = {&flagAL, &flagNM, &flagPR, &flagME, &flagEM};

// A 1 x 1 true-colour TGA, enough to load as a texture.
std::vector<uint8_t> TinyTga() {
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 10, 20, 30};
}

// The paths are relative, so a ScratchDir must be current and its "shader" pair written before
// this is called.
TShader* NewLevelShader() { return LoadShader("", "shader/shader.vert", "shader/shader.frag"); }

using ShaderSetupTest = SpineTest;

TEST_F(ShaderSetupTest, FoundMapsAreLoadedAndBoundMissingOnesGetBlankTextures) {
    struct Case {
        const char* what;
        std::array<bool, 5> files;
        const char* line;
    };
    // In these cases the number at the end of the line follows the metallic map alone: albedo by
    // itself gives 0, metallic by itself gives 1.
    const Case cases[] = {
        {"albedo only", {true, false, false, false, false}, "textures/set: 0"},
        {"all five", {true, true, true, true, true}, "textures/set: 1"},
        {"none", {false, false, false, false, false}, "textures/set: 0"},
        {"metallic only", {false, false, false, true, false}, "textures/set: 1"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that maps written for an earlier one cannot be found by
        // the next.
        ScratchDir dir;
        dir.WriteShaderPair("shader");
        for (int m = 0; m < 5; ++m) {
            if (c.files[m]) dir.Write(std::string("textures/set") + infixes[m] + "tga", TinyTga());
        }
        // Starting from 1 makes the check on missing maps mean something: the set-up has to write
        // the 0 itself, as a flag left alone would still read 1.
        flagAL = flagNM = flagPR = flagME = flagEM = 1;
        // The fixture resets the counter between tests, not between passes of this loop. The 18
        // ticks expected below are those of one set-up, the same however many maps were found.
        loadingTickCount = 0;
        TShader* shader = NewLevelShader();
        const auto lines = PrintedLines([&] { SetupShader(shader, "textures/set", {1, 1, 0, 0}); });
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.what;
        EXPECT_EQ(loadingTickCount, 18) << c.what;
        for (int m = 0; m < 5; ++m) {
            SCOPED_TRACE(std::string(c.what) + ", " + samplers[m]);
            EXPECT_EQ(*flags[m], c.files[m] ? 1 : 0);
            // A found map has its presence uniform tied to the global flag's own address; for a
            // missing one no address is bound.
            EXPECT_EQ(ShaderBoundAddress(shader, presence[m]), c.files[m] ? flags[m] : nullptr);
            TTexture* tex = ShaderSamplerTexture(shader, samplers[m]);
            ASSERT_NE(tex, nullptr);
            if (c.files[m]) {
                EXPECT_EQ(TextureName(tex), std::string("textures/set") + infixes[m] + "tga");
            } else {
                // A blank texture is told from a loaded one by its empty name and its width of 32,
                // since the map files here are one pixel wide.
                EXPECT_EQ(TextureName(tex), "");
                EXPECT_EQ(TextureWidth(tex), 32);
            }
        }
    }
}

TEST_F(ShaderSetupTest, ReadOnlyMapCountsAsMissingAndStaysUntouched) {
    if (geteuid() == 0) GTEST_SKIP() << "every file is writable for root";
    ScratchDir dir;
    dir.WriteShaderPair("shader");
    // All five maps exist, which would print 1 as in the "all five" case above; the permission
    // change is the only thing that can turn the line to 0.
    for (int m = 0; m < 5; ++m) dir.Write(std::string("textures/set") + infixes[m] + "tga", TinyTga());
    const std::string met = dir.path() + "/textures/set_MET.tga";
    chmod(met.c_str(), 0444);
    struct stat before {};
    stat(met.c_str(), &before);

    TShader* shader = NewLevelShader();
    const auto lines = PrintedLines([&] { SetupShader(shader, "textures/set", {1, 1, 0, 0}); });
    EXPECT_EQ(lines, std::vector<std::string>{"textures/set: 0"});
    EXPECT_EQ(ShaderBoundAddress(shader, "texME"), nullptr);
    EXPECT_EQ(TextureName(ShaderSamplerTexture(shader, "metallicMap")), "");
    struct stat after {};
    stat(met.c_str(), &after);
    // Size and modification time are compared because a probe that opened the file for writing
    // could cut it or touch it.
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
}

TEST_F(ShaderSetupTest, SettingsAreBoundByReferenceAndTheRestSetOnce) {
    ScratchDir dir;
    dir.WriteShaderPair("shader");
    TShader* shader = NewLevelShader();
    // PrintedLines is used here only to keep the console line out of the test output.
    PrintedLines([&] { SetupShader(shader, "textures/none", {0.5f, 1, 0, 0}); });

    // Addresses are compared, not values, as a copied value would look equal until the variable
    // changed. They are void pointers because ints and floats are mixed, and two names may share
    // one variable, as "time" and "timed" do.
    std::vector<std::pair<std::string, const void*>> bound = {
        {"resolution", &resolutionX}, {"time", &shaderTime}, {"timed", &shaderTime},
        {"flicker", &flickerLevel}, {"fogRange", &fogRange}, {"fogDensity", &fogDensity},
        {"ambFactor", &ambFactor}, {"FOV", &FOV}, {"flagDM", &flagDM}, {"flagFG", &flagFG},
        {"flagPB", &flagPB}, {"flagTM", &flagTM}, {"flagTL", &flagTL}, {"flagPM", &flagPM},
        {"flagIN", &flagIN}, {"TE", &TE}, {"LA", &LA}, {"LB", &LB}, {"LC", &LC}, {"XA", &XA},
        {"XB", &XB},
    };
    for (int i = 0; i < 8; ++i) bound.push_back({"lightradius[" + std::to_string(i) + "].Float", &lightradius[i]});
    for (const auto& b : bound) EXPECT_EQ(ShaderBoundAddress(shader, b.first), b.second) << b.first;

    for (const char* once : {"texscale", "texoffset", "fogColor", "gamma", "levelscale"}) {
        // A null address alone would not show that the uniform was ever set, hence the check that
        // it exists.
        EXPECT_TRUE(ShaderHasUniform(shader, once)) << once;
        EXPECT_EQ(ShaderBoundAddress(shader, once), nullptr) << once;
    }
}

// The values a shader was given once, by name.
std::vector<float> SetOnceValues(TShader* shader, const std::string& name) {
    // An entry of the right name but another kind is passed over. With no match the result is
    // empty, which equals none of the expected lists, so a missing uniform fails the comparison.
    for (const ShaderUniform& u : shader->uniforms) {
        if (u.name == name && u.kind == ShaderUniform::Kind::Floats) {
            return std::vector<float>(u.values, u.values + u.count);
        }
    }
    return {};
}

TEST_F(ShaderSetupTest, SetOnceValuesAreThoseOfTheSetUpAndStay) {
    ScratchDir dir;
    dir.WriteShaderPair("shader");
    const float savedTexScale = texScale;
    // With the factor 2 the scales 0.5 and 3 become 1 and 6, while the offsets 0.25 and -1 stay as
    // given.
    texScale = 2.0f;                                 // the factor on both texture scales
    TShader* shader = NewLevelShader();
    PrintedLines([&] { SetupShader(shader, "textures/none", {0.5f, 3, 0.25f, -1}); });
    texScale = savedTexScale;

    // The vectors are compared exactly, without tolerance, so the colours are written as products
    // with k; a division by 255 could round differently.
    const float k = 1.0f / 255.0f;
    const std::vector<std::pair<std::string, std::vector<float>>> expected = {
        {"texscale", {1.0f, 6.0f}},
        {"texoffset", {0.25f, -1.0f}},
        {"fogColor", {8 * k, 16 * k, 32 * k}},
        {"gamma", {0.66f}},
        {"levelscale", {128.0f}},
    };
    auto check = [&](const char* when) {
        for (const auto& [name, values] : expected) {
            EXPECT_EQ(SetOnceValues(shader, name), values) << name << " " << when;
        }
    };
    check("after the set-up");
    // Later changes of the variables do not reach the shader.
    fogColor[0] = 255;
    // The namespace is spelled out because the C maths header may declare a function named gamma
    // as well.
    velmora::gamma = 2.2f;
    levelscale = 64.0f;
    check("after the variables changed");
    velmora::gamma = 0.66f;
}

TEST_F(ShaderSetupTest, LevelShadersLoadInTableOrderWithOneLineEach) {
    ScratchDir dir;
    dir.WriteShaderPair("shader");
    // The only map file in the folder, so just the "textures/metal" entry, sixth in the table,
    // prints 1.
    dir.Write("textures/metal_MET.tga", TinyTga());
    BuildLevelShaderTable();
    const auto lines = PrintedLines([] { LoadLevelShaders(); });
    const std::vector<std::string> expected = {
        "textures/test2: 0", "textures/moss: 0", "textures/moss: 0", "textures/moss: 0",
        "textures/test1: 0", "textures/metal: 1", "textures/basalt: 0", "textures/test1: 0",
    };
    EXPECT_EQ(lines, expected);
    // Eight set-ups of 18 ticks make 144; the loader adds 8 more.
    EXPECT_EQ(loadingTickCount, 152);

    TShader* const all[] = {wallShader, caveShader, rockShader, spareShader,
                            floorShader, ceilingShader, columnShader, sphereShader};
    for (size_t i = 0; i < 8; ++i) {
        ASSERT_NE(all[i], nullptr);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(all[i], all[j]);   // one shader object each
    }
    EXPECT_EQ(levelShaderTable[0].params, (std::array<float, 4>{0.5f, 1, 0, 0}));
    EXPECT_EQ(levelShaderTable[2].params, (std::array<float, 4>{2, 2, 0, 0}));
    EXPECT_EQ(levelShaderTable[6].params, (std::array<float, 4>{2, 1, 0, 0}));
}

using ShadedModelTest = SpineTest;

TEST_F(ShadedModelTest, EveryTextureEntryShadesTheSurfaceInItsPosition) {
    ScratchDir dir;
    dir.WriteShaderPair("shader");
    // Three entries, two surfaces: the third entry has no surface to shade.
    const Bytes node = MeshNode("m", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {1, 1});
    // The brushes name no textures, so the pairing can only come from an entry's position in the
    // texture list.
    dir.Write("models/m/m.b3d", B3DFile(Bytes().Add(TexsChunk({"a.png", "a.png", "c.png"})).Add(BrusChunk(2)).Add(node)).data);
    dir.Write("models/m/a_MET.tga", TinyTga());

    TMesh* mesh = nullptr;
    const auto lines = PrintedLines([&] { mesh = LoadShadedModel("models/m/m.b3d", "shader"); });
    ASSERT_NE(mesh, nullptr);
    const std::vector<std::string> expected = {
        "Loading models/m/a", "models/m/a: 1", "Loading models/m/a", "models/m/a: 1",
        "Loading models/m/c", "models/m/c: 0",
    };
    EXPECT_EQ(lines, expected);
    // The third entry counts its 22 ticks too, though it has no surface.
    EXPECT_EQ(loadingTickCount, 3 * 22);
    ASSERT_EQ(CountSurfaces(mesh), 2);
    TShader* first = GetSurfaceShader(GetSurface(mesh, 1));
    TShader* second = GetSurfaceShader(GetSurface(mesh, 2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);                        // same texture set, shaders of their own
    // The address is checked, not the value: flagME is one global that every set-up writes, and
    // the last entry here has no metallic map.
    EXPECT_EQ(ShaderBoundAddress(first, "texME"), &flagME);
}

TEST_F(ShadedModelTest, ModelWithoutTextureListComesBackUnshadedAndQuiet) {
    ScratchDir dir;
    const Bytes node = MeshNode("m", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {1});
    dir.Write("models/m/m.b3d", B3DFile(Bytes().Add(BrusChunk(1)).Add(node)).data);
    TMesh* mesh = nullptr;
    // No "plasma" pair is written: without texture entries no shader is needed, and the missing
    // files must not cause a console line.
    const auto lines = PrintedLines([&] { mesh = LoadShadedModel("models/m/m.b3d", "plasma"); });
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(loadingTickCount, 0);
    EXPECT_EQ(GetSurfaceShader(GetSurface(mesh, 1)), nullptr);
}

}  // namespace
}  // namespace spinetest
