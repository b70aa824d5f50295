// Shaders: shared programs, values set once and bound by reference, samplers, the built-in
// inputs the GLSL files rely on, and the fallback for files that are missing or broken.
#include <GL/glew.h>

#include "tests/render/render_fixture.h"

namespace {

// Draws cubes with small GLSL pairs written to a scratch folder and judges every shader call by
// the colour it leaves in the picture. ShaderTest carries the common path: Load writes and loads a
// pair, the test feeds values, textures or lights and shades a mesh, and Centre renders and reads
// the middle pixel. ShaderBuiltinTest runs that path once per table row to look at GL's built-in
// state, while BrokenShaderTest writes its own pairs to see loading fail. The canvas is shared by
// the whole program and the world is emptied before a test starts, so each test has to create its
// own camera and meshes.
const char* kVert =
    "#version 120\n"
    "void main() { gl_FrontColor = gl_Color; gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "  gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * gl_Vertex; }\n";

// A fragment shader writing one expression.
std::string Frag(const std::string& declarations, const std::string& colour) {
    // GLSL wants #version ahead of any declaration, so the declarations follow it. The newline
    // after them also ends a trailing line comment, which would otherwise swallow main.
    return "#version 120\n" + declarations + "\nvoid main() { gl_FragColor = " + colour + "; }\n";
}

class ShaderTest : public RenderTest {
protected:
    // A second call with the same name overwrites the first pair's files, so two different
    // fragments in one test need two names. Tests that want another shader of the same pair rely
    // on the default "s" and load s.vert and s.frag themselves.
    TShader* Load(const std::string& declarations, const std::string& colour,
                  const std::string& name = "s") {
        dir_.Write(name + ".vert", kVert);
        dir_.Write(name + ".frag", Frag(declarations, colour));
        return LoadShader("", dir_.File(name + ".vert"), dir_.File(name + ".frag"));
    }
    // Renders a new frame on every call, so two calls around a change of a variable compare two
    // separate draws.
    Rgb Centre() { return PixelAt(*Frame(), kCanvasW / 2, kCanvasH / 2); }
    ScratchDir dir_;
};

TEST_F(ShaderTest, BoundUniformIsReadAgainAtEveryRender) {
    Camera();
    TShader* shader = Load("uniform float level; uniform vec2 pair; uniform int flag;",
                           "vec4(level, pair.y, float(flag), 1.0)");
    ASSERT_NE(ShaderProgramId(shader), 0);
    // The shader holds the addresses of these locals, as the ShaderBoundAddress checks below show,
    // so they must outlive the last frame drawn with it.
    float level = 0, px = 0, py = 0;
    int flag = 0;
    UseFloat(shader, "level", level);
    UseFloat2(shader, "pair", px, py);
    UseInteger(shader, "flag", flag);
    ShadeEntity(FlatCube(0, 0, 5, 255, 255, 255), shader);
    EXPECT_TRUE(Near(Centre(), {0, 0, 0}));
    // Only the variables change; no shader call in between.
    level = 1;
    EXPECT_TRUE(Near(Centre(), {255, 0, 0}));
    py = 0.5f;
    flag = 1;
    // level is still 1 from the step before; py = 0.5 gives 127.5 of 255, which the tolerance of 3
    // accepts as 128.
    EXPECT_TRUE(Near(Centre(), {255, 128, 255}));
    EXPECT_EQ(ShaderBoundAddress(shader, "level"), &level);
    EXPECT_EQ(ShaderBoundAddress(shader, "flag"), &flag);
    EXPECT_EQ(ShaderHasUniform(shader, "pair"), 1);
    EXPECT_EQ(ShaderHasUniform(shader, "other"), 0);
}

// Two shaders of one pair: one binds a presence flag, a value and a sampler unit, the other
// none of them. Whichever is drawn first, the second must read the program's own zeros, not
// what the first fed, as a plain switch and as a compiled-in one.
TEST_F(ShaderTest, UniformsAShaderNeverTouchedReadZeroWhateverTheOtherFed) {
    struct Case { const char* what; const char* flag; };
    // To GLSL both declarations are the same. Only the trailing comment marks the second as a
    // switch to compile in, and the newline added after the flag below keeps that comment from
    // hiding the next uniform.
    const Case cases[] = {
        {"plain integer", "uniform int present;"},
        {"switch", "uniform int present;  // switch"},
    };
    for (const Case& c : cases) {
        for (bool boundFirst : {true, false}) {
            // SetUp ran once for the whole test, but there are four rounds here; without this the
            // cameras and cubes of earlier rounds would still be drawn.
            ClearWorld();
            Camera();
            // Red shows the flag, green the value, and blue the brighter of the two maps. The
            // bound shader gives 1, 1 and white from unit 3, hence white; the other must give 0, 0
            // and black, so a leftover from any one input shows in its own channel.
            TShader* bound = Load(std::string(c.flag) + "\nuniform float level;"
                                  "\nuniform sampler2D map;\nuniform sampler2D dark;",
                                  "vec4(float(present), level, max(texture2D(map, vec2(0.5)).r,"
                                  " texture2D(dark, vec2(0.5)).r), 1.0)");
            TShader* unbound = LoadShader("", dir_.File("s.vert"), dir_.File("s.frag"));
            int present = 1;
            UseInteger(bound, "present", present);
            SetFloat(bound, "level", 1.0f);
            auto pixels = TPixmap::Create(4, 4, PF_RGB888);
            ASSERT_TRUE(SavePixmapPNG(*pixels, dir_.File("black.png")));
            // The black file is saved from the pixmap as Create leaves it, so this fill has to
            // come after that save.
            std::fill(pixels->data.begin(), pixels->data.end(), 255);
            ASSERT_TRUE(SavePixmapPNG(*pixels, dir_.File("white.png")));
            ShaderTexture(bound, LoadTexture(dir_.File("white.png"), 1), "map", 3);
            // Unit 0, where a sampler nobody set reads, holds black while `unbound` draws.
            ShaderTexture(unbound, LoadTexture(dir_.File("black.png"), 1), "dark", 0);
            // The left cube is created first and so drawn first, which is why the bound shader
            // goes on the left when boundFirst holds.
            TMesh* left = FlatCube(-1.5f, 0, 5, 255, 255, 255);
            TMesh* right = FlatCube(1.5f, 0, 5, 255, 255, 255);
            // Creation order decides the draw order of two meshes of one program.
            ShadeEntity(boundFirst ? left : right, bound);
            ShadeEntity(boundFirst ? right : left, unbound);
            auto frame = Frame();
            // A cube centre at x = -1.5 and depth 5 projects to 80 - 1.5 / 5 * 80 = 56, and its
            // mirror image to 104.
            const Rgb boundPixel = PixelAt(*frame, boundFirst ? 56 : 104, kCanvasH / 2);
            const Rgb unboundPixel = PixelAt(*frame, boundFirst ? 104 : 56, kCanvasH / 2);
            EXPECT_TRUE(Near(boundPixel, {255, 255, 255}))
                << c.what << ", bound first " << boundFirst << ": " << boundPixel;
            EXPECT_TRUE(Near(unboundPixel, {0, 0, 0}))
                << c.what << ", bound first " << boundFirst << ": " << unboundPixel;
        }
    }
}

TEST_F(ShaderTest, OneProgramPerFilePairEachShaderWithItsOwnValues) {
    Camera();
    TShader* a = Load("uniform float level;", "vec4(level, 0.0, 0.0, 1.0)");
    TShader* b = LoadShader("", dir_.File("s.vert"), dir_.File("s.frag"));
    ASSERT_NE(ShaderProgramId(a), 0);
    // Equal ids prove that the program is shared, so the differing reds below can only come from
    // values kept per shader.
    EXPECT_EQ(ShaderProgramId(a), ShaderProgramId(b));
    SetFloat(a, "level", 1.0f);
    SetFloat(b, "level", 0.5f);
    ShadeEntity(FlatCube(-1.5f, 0, 5, 255, 255, 255), a);
    ShadeEntity(FlatCube(1.5f, 0, 5, 255, 255, 255), b);
    auto frame = Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW / 2 - 24, kCanvasH / 2), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW / 2 + 24, kCanvasH / 2), {128, 0, 0}));
    // Set-once values are copies: changing them later takes a new call.
    SetFloat(b, "level", 0);
    frame = Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW / 2 + 24, kCanvasH / 2), {0, 0, 0}));
    // The other shader keeps its 1 although the program they share was fed a new value.
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW / 2 - 24, kCanvasH / 2), {255, 0, 0}));
}

TEST_F(ShaderTest, ValuesReachUniformsOfTheOtherNumberTypeWithoutGLErrors) {
    Camera();
    // Each channel tests one conversion: red an integer sent to a float, green a float sent to an
    // int, blue a component that the two-value call leaves out.
    TShader* shader = Load("uniform int mode; uniform float level; uniform vec4 tint;",
                           "vec4(level, mode == 2 ? 1.0 : 0.0, tint.z, 1.0)");
    SetFloat(shader, "mode", 2);
    SetInteger(shader, "level", 1);
    SetFloat2(shader, "tint", 0, 0);     // fewer components than declared: the rest are zero
    SetFloat(shader, "absent", 3);      // not in the program: ignored
    ShadeEntity(FlatCube(0, 0, 5, 255, 255, 255), shader);
    // Capturing starts after the setters, so it holds what the render prints.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Near(Centre(), {255, 255, 0}));
    // GL keeps an error flag until it is read, so an unread error from an earlier call would fail
    // here too.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ShaderTest, SamplersAndSurfaceShadersOverrideTheEntity) {
    Camera();
    ScratchDir images;
    // With a single pixel the sampled colour does not depend on the coordinate or on filtering.
    auto pix = TPixmap::Create(1, 1, PF_RGB888);
    // The value is ARGB: red 0x20, green 0xC0, blue 0x40, three unequal channels, so swapped ones
    // would show.
    pix->WritePixel(0, 0, 0xFF20C040);
    ASSERT_TRUE(SavePixmapPNG(*pix, images.File("one.png")));
    TShader* sampled = Load("uniform sampler2D map;", "texture2D(map, vec2(0.5))", "sampled");
    ShaderTexture(sampled, LoadTexture(images.File("one.png")), "map", 1);
    TShader* red = Load("", "vec4(1.0, 0.0, 0.0, 1.0)", "red");
    TMesh* cube = FlatCube(0, 0, 5, 255, 255, 255);
    ShadeEntity(cube, red);
    EXPECT_TRUE(Near(Centre(), {255, 0, 0}));
    // The entity's red shader stays set; the surface's own shader must win over it.
    ShadeSurface(GetSurface(cube, 1), sampled);
    EXPECT_TRUE(Near(Centre(), {0x20, 0xC0, 0x40}));
    EXPECT_EQ(ShaderSamplerTexture(sampled, "map") != nullptr, true);
}

// What the engine feeds the GLSL built-ins, read back through the picture.
struct BuiltinCase {
    const char* name;
    const char* colour;            // fragment expression
    // A plain function pointer, so the lambdas in the table cannot capture; all they get is the
    // cube.
    void (*setup)(TMesh* cube);
    Rgb expected;
};

// Each row runs as a test of its own, with a fresh SetUp, so lights made by one row do not take
// slots in the next.
class ShaderBuiltinTest : public ShaderTest, public ::testing::WithParamInterface<BuiltinCase> {};

TEST_P(ShaderBuiltinTest, Reaches) {
    const BuiltinCase c = GetParam();
    TCamera* cam = Camera();
    // Moving the camera to x = 5 makes eye space differ from world space. The light at (5, 1, -1)
    // becomes (0, 1, -1), and dividing by 4 and adding 0.5 gives 0.5, 0.75 and 0.25, that is 128,
    // 191 and 64; an untransformed x would saturate red.
    PositionEntity(cam, 5, 0, 0);
    TMesh* cube = CreateCube();
    PositionEntity(cube, 5, 0, 5);
    AmbientLight(0, 0, 0);
    // Runs after the ambient light is set to black, so a row that sets its own ambient keeps it.
    c.setup(cube);
    ShadeEntity(cube, Load("", c.colour));
    Rgb got = Centre();
    EXPECT_TRUE(Near(got, c.expected)) << c.name << ": " << got;
}

// The expressions must be vec4. The shininess row expects 128 because 0.5 arrives unscaled. Row
// names become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ShaderBuiltinTest,
    ::testing::Values(
        BuiltinCase{"entity_colour_and_alpha", "gl_Color",
                    [](TMesh* m) { EntityColor(m, 255, 128, 0); EntityAlpha(m, 1); },
                    {255, 128, 0}},
        BuiltinCase{"vertex_colour_with_fx2", "gl_Color",
                    [](TMesh* m) {
                        // Surfaces count from 1, vertices from 0.
                        TSurface* s = GetSurface(m, 1);
                        // All vertices get one colour, so interpolation cannot change what the
                        // centre pixel shows.
                        for (int v = 0; v < CountVertices(s); ++v) VertexColor(s, v, 0, 255, 255);
                        EntityFX(m, 2);
                    },
                    {0, 255, 255}},
        BuiltinCase{"light_diffuse", "gl_LightSource[0].diffuse",
                    [](TMesh*) { LightColor(CreateLight(2), 51, 102, 204); }, {51, 102, 204}},
        BuiltinCase{"unused_light_is_dark", "gl_LightSource[1].diffuse + vec4(0.0, 0.0, 0.0, 1.0)",
                    [](TMesh*) { CreateLight(2); }, {0, 0, 0}},
        BuiltinCase{"light_position_in_eye_space",
                    "vec4(gl_LightSource[0].position.xyz / 4.0 + 0.5, 1.0)",
                    [](TMesh*) { PositionEntity(CreateLight(2), 5, 1, -1); }, {128, 191, 64}},
        // Eight lights or fewer keep their creation order in the slots, whatever their
        // distance: the far red one created first stays in slot 0.
        BuiltinCase{"slots_follow_creation_order",
                    "vec4(gl_LightSource[0].diffuse.r, gl_LightSource[1].diffuse.g, 0.0, 1.0)",
                    [](TMesh*) {
                        // Were the slots sorted by distance, the green light would take slot 0 and
                        // the red one slot 1; the expression would then read 0 in both channels
                        // and the cube would be black.
                        TLight* far = CreateLight(2);
                        PositionEntity(far, 5, 0, 900);
                        LightColor(far, 255, 0, 0);
                        TLight* nearby = CreateLight(2);
                        PositionEntity(nearby, 5, 0, 1);
                        LightColor(nearby, 0, 255, 0);
                    },
                    {255, 255, 0}},
        BuiltinCase{"ambient", "gl_LightModel.ambient",
                    [](TMesh*) { AmbientLight(10, 20, 30); }, {10, 20, 30}},
        BuiltinCase{"shininess", "vec4(gl_FrontMaterial.shininess, 0.0, 0.0, 1.0)",
                    [](TMesh* m) { EntityShininess(m, 0.5f); }, {128, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    const char* vert;      // null: the file is missing
    const char* frag;
    const char* named;     // the file the console names
};

class BrokenShaderTest : public RenderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenShaderTest, SaysWhyAndFallsBackToTheBuiltInShading) {
    const BrokenCase c = GetParam();
    ScratchDir dir;
    if (c.vert) dir.Write("b.vert", c.vert);
    if (c.frag) dir.Write("b.frag", c.frag);
    // The capture spans the load alone, so the message must come from LoadShader and not from a
    // later draw.
    testing::internal::CaptureStdout();
    TShader* shader = LoadShader("", dir.File("b.vert"), dir.File("b.frag"));
    const std::string out = testing::internal::GetCapturedStdout();
    // A failed load still returns a usable shader object; program id 0 is what tells it apart.
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(ShaderProgramId(shader), 0);
    EXPECT_NE(out.find(dir.File(c.named)), std::string::npos) << out;
    // The entity is drawn as if it had no shader.
    Camera();
    ShadeEntity(FlatCube(0, 0, 5, 0, 255, 0), shader);
    // Setting a value on a shader without a program must leave the fallback drawing unchanged.
    SetFloat(shader, "level", 1);
    EXPECT_TRUE(Near(PixelAt(*Frame(), kCanvasW / 2, kCanvasH / 2), {0, 255, 0}));
}

// In the last row both files compile alone, but the fragment reads a varying that the vertex
// shader does not declare, so the failure appears only at linking and is reported under the vertex
// file.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenShaderTest,
    ::testing::Values(BrokenCase{"missing_vertex_file", nullptr,
                                 "void main() { gl_FragColor = vec4(1.0); }", "b.vert"},
                      BrokenCase{"missing_fragment_file", kVert, nullptr, "b.frag"},
                      BrokenCase{"fragment_does_not_compile", kVert,
                                 "void main() { gl_FragColor = nonsense; }", "b.frag"},
                      BrokenCase{"pair_does_not_link", kVert,
                                 "#version 120\nvarying vec3 fromNowhere;\n"
                                 "void main() { gl_FragColor = vec4(fromNowhere, 1.0); }\n",
                                 "b.vert"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
