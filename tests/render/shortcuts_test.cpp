// The renderer's shortcuts (specialised programs, depth pre-pass, culled triangle runs, the
// scene skipped under an opaque on-top item) must leave every pixel as the plain drawing makes
// it: each scene here is rendered both ways and the grabbed bytes compared.
#include <array>
#include <cstring>
#include <functional>

#include "engine/src/render_options.h"
#include "engine/src/shader.h"
#include "tests/render/render_fixture.h"

namespace {

// Shaded by position and switches, so overlaps, ties and switch values all show in the bytes.
const char* kVert = R"(#version 120
varying vec3 vPos;
varying vec2 vUV;
void main() {
    vPos = (gl_ModelViewMatrix * gl_Vertex).xyz;
    vUV = gl_MultiTexCoord0.st;
    gl_Position = gl_ProjectionMatrix * (gl_ModelViewMatrix * gl_Vertex);
}
)";
const char* kFrag = R"(#version 120
uniform int bands;  // switch
uniform int tint;  // switch
uniform float level;
uniform vec3 base;
varying vec3 vPos;
varying vec2 vUV;
void main() {
    vec3 c = base * (0.5 + 0.5 * fract(vPos.x * 0.37 + vPos.y * 0.11));
    if (bands != 0) c *= 0.5 + 0.5 * step(0.5, fract(vUV.x * 4.0));
    if (tint == 2) c.g += level;
    gl_FragColor = vec4(c, 1.0);
}
)";
// A loading-screen-like effect: opaque everywhere while `fade` is 1.
const char* kCoverFrag = R"(#version 120
uniform float fade;
varying vec2 vUV;
void main() {
    gl_FragColor = vec4(vec3(vUV, 0.5) * fade, fade);
}
)";

// Four maps mixed so that each one's colour shows in the bytes.
const char* kMapsFrag = R"(#version 120
uniform sampler2D a;
uniform sampler2D b;
uniform sampler2D c;
uniform sampler2D d;  // scales the colour
varying vec2 vUV;
void main() {
    vec4 x = texture2D(a, vUV) * 0.7 + texture2D(b, vUV * 2.0).gbar * 0.2 + texture2D( c , vUV) * 0.1;
    gl_FragColor = vec4(x.rgb * (0.5 + 0.5 * texture2D(d, vUV).r), x.a);
}
)";

const eng::RenderShortcuts kPlain{false, false, false, false, false};  // every shortcut off

class ShortcutsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        dir_.Write("s.vert", kVert);
        dir_.Write("s.frag", kFrag);
        dir_.Write("cover.frag", kCoverFrag);
        dir_.Write("maps.frag", kMapsFrag);
    }

    // A texture of 2 x 2 pixels from a file, each pixel as given (ARGB).
    TTexture* Texture(const std::string& name, const std::array<uint32_t, 4>& argb) {
        auto pix = TPixmap::Create(2, 2, PF_RGBA8888);
        for (int i = 0; i < 4; ++i) pix->WritePixel(i % 2, i / 2, argb[i]);
        EXPECT_TRUE(SavePixmapPNG(*pix, dir_.File(name + ".png")));
        return LoadTexture(dir_.File(name + ".png"), 1 | 2);
    }
    void TearDown() override { eng::Shortcuts() = eng::RenderShortcuts{}; }

    TShader* Shader(int bands, int tint, float r, float g, float b) {
        TShader* s = LoadShader("", dir_.File("s.vert"), dir_.File("s.frag"));
        SetInteger(s, "bands", bands);
        SetInteger(s, "tint", tint);
        UseFloat(s, "level", level_);
        SetFloat3(s, "base", r, g, b);
        return s;
    }

    // The frame with every shortcut off, then with every shortcut on: both must be the same.
    void ExpectSameBothWays(const std::string& what) {
        eng::Shortcuts() = kPlain;
        auto plain = Frame();
        eng::Shortcuts() = eng::RenderShortcuts{};
        auto fast = Frame();
        ASSERT_EQ(plain->data.size(), fast->data.size());
        int differing = 0;
        for (size_t i = 0; i < plain->data.size(); ++i) differing += plain->data[i] != fast->data[i];
        EXPECT_EQ(differing, 0) << what;
        // Something was drawn at all: a blank frame would match trivially.
        int lit = 0;
        for (size_t i = 0; i < plain->data.size(); i += 4) lit += plain->data[i] != 0;
        EXPECT_GT(lit, 100) << what;
    }

    // A flat grid of quads in the XZ plane: big enough to be culled run by run.
    TMesh* Grid(int cells, float size) {
        TMesh* mesh = CreateMesh();
        TSurface* surf = CreateSurface(mesh);
        const float step = size / cells;
        for (int z = 0; z < cells; ++z) {
            for (int x = 0; x < cells; ++x) {
                const float x0 = -size / 2 + x * step, z0 = z * step;
                int a = AddVertex(surf, x0, 0, z0, 0, 0);
                int b = AddVertex(surf, x0, 0, z0 + step, 0, 1);
                int c = AddVertex(surf, x0 + step, 0, z0 + step, 1, 1);
                int d = AddVertex(surf, x0 + step, 0, z0, 1, 0);
                AddTriangle(surf, a, b, c);
                AddTriangle(surf, a, c, d);
            }
        }
        return mesh;
    }

    ScratchDir dir_;
    float level_ = 0.25f;
};

TEST_F(ShortcutsTest, OverlapsAndTiesOfOpaqueSurfaces) {
    Camera();
    TShader* red = Shader(1, 0, 0.9f, 0.2f, 0.1f);
    TShader* blue = Shader(0, 2, 0.1f, 0.3f, 0.9f);
    // Cubes in front of each other, one cutting through another, and two coplanar quads:
    // with equal depths the one drawn last must win both ways.
    TMesh* a = CreateCube();
    PositionEntity(a, -0.5f, 0, 6);
    ShadeEntity(a, red);
    TMesh* b = CreateCube();
    PositionEntity(b, 0.3f, 0.2f, 5.5f);
    TurnEntity(b, 20, 30, 0);
    ShadeEntity(b, blue);
    TMesh* c = FlatCube(0.8f, -0.6f, 7, 40, 200, 60);
    TurnEntity(c, 0, 45, 0);
    for (int i = 0; i < 2; ++i) {
        TMesh* quad = CreateCube();
        ScaleEntity(quad, 1.2f, 0.6f, 0.01f);
        PositionEntity(quad, -1.4f, 1.0f, 4);
        ShadeEntity(quad, i == 0 ? red : blue);
    }
    TSprite* glass = CreateSprite();
    PositionEntity(glass, 0, 0, 4.5f);
    EntityColor(glass, 255, 255, 0);
    EntityAlpha(glass, 0.4f);
    ExpectSameBothWays("overlapping cubes, coplanar quads, a transparent sprite");
}

TEST_F(ShortcutsTest, BigSurfacesCulledByRuns) {
    TCamera* cam = Camera();
    PositionEntity(cam, 0, 3, 0);
    RotateEntity(cam, 20, 30, 0);
    TMesh* floor = Grid(48, 96);
    ShadeEntity(floor, Shader(1, 2, 0.7f, 0.6f, 0.5f));
    TMesh* lit = Grid(40, 80);
    PositionEntity(lit, 0, 2, 0);
    EntityColor(lit, 200, 100, 50);
    EntityFX(lit, 17);   // built-in shading, seen from below too
    // A second camera sees the same meshes from above, as the map camera does, over a corner
    // of the first one's view; then a third, which keeps what lies under it.
    TCamera* map = Camera();
    CameraViewport(map, kCanvasW - 50, 0, 50, 50);
    PositionEntity(map, 10, 40, 30);
    RotateEntity(map, 90, 0, 0);
    ExpectSameBothWays("two big grids seen by two cameras");
    struct Case { const char* what; int color, depth; };
    const Case cases[] = {
        {"a third camera clearing nothing", 0, 0},
        {"a third camera clearing colour only", 1, 0},
        {"a third camera clearing depth only", 0, 1},
    };
    TCamera* inset = Camera();
    CameraViewport(inset, 20, 30, 60, 50);
    PositionEntity(inset, 0, 6, -4);
    for (const Case& c : cases) {
        CameraClsMode(inset, c.color, c.depth);
        ExpectSameBothWays(c.what);
    }
}

TEST_F(ShortcutsTest, SceneUnderAnOnTopItem) {
    TCamera* cam = Camera();
    TShader* s = Shader(1, 0, 0.8f, 0.8f, 0.3f);
    for (int i = 0; i < 4; ++i) {
        TMesh* cube = CreateCube();
        PositionEntity(cube, -3.0f + 2 * i, 0, 8);
        ShadeEntity(cube, s);
    }
    float fade = 1;
    TShader* cover = LoadShader("", dir_.File("s.vert"), dir_.File("cover.frag"));
    UseFloat(cover, "fade", fade);
    TSprite* screen = CreateSprite(cam);
    PositionEntity(screen, 0, 0, 1);
    EntityOrder(screen, -10000);
    EntityFX(screen, 33);
    ShadeEntity(screen, cover);
    // Another on-top item, drawn before the screen: hidden where the screen is opaque.
    TSprite* marker = CreateSprite(cam);
    PositionEntity(marker, 0.3f, 0.1f, 2);
    ScaleSprite(marker, 0.4f, 0.4f);
    EntityOrder(marker, -5);
    EntityColor(marker, 255, 0, 255);
    EntityAlpha(marker, 0.5f);
    struct Case { const char* what; float fade; float scaleX; float scaleY; };
    const Case cases[] = {
        {"covering the view, opaque", 1.0f, 2, 1},
        {"covering half of the view, opaque", 1.0f, 0.5f, 1},
        {"covering the view, fading", 0.6f, 2, 1},
        {"covering the view, all but opaque", 0.999f, 2, 1},
    };
    for (const Case& c : cases) {
        fade = c.fade;
        ScaleSprite(screen, c.scaleX, c.scaleY);
        // An item that failed to cover is not tried again for a few frames: let those pass.
        for (int i = 0; i < 8; ++i) Frame();
        ExpectSameBothWays(c.what);
    }
}

TEST_F(ShortcutsTest, EverySwitchValueOfASpecialisedProgram) {
    Camera();
    int bands = 0, tint = 0;
    TShader* s = LoadShader("", dir_.File("s.vert"), dir_.File("s.frag"));
    UseInteger(s, "bands", bands);
    UseInteger(s, "tint", tint);
    UseFloat(s, "level", level_);
    SetFloat3(s, "base", 0.6f, 0.4f, 0.9f);
    TMesh* cube = CreateCube();
    PositionEntity(cube, 0, 0, 4);
    TurnEntity(cube, 30, 40, 0);
    ShadeEntity(cube, s);
    for (bands = 0; bands <= 1; ++bands)
        for (tint = 0; tint <= 2; ++tint)
            ExpectSameBothWays("bands " + std::to_string(bands) + ", tint " + std::to_string(tint));
}

// Two coplanar quads of one program: the depth test lets the one drawn last win, and which one
// that is must follow the order of creation, never where the heap put the shaders.
TEST_F(ShortcutsTest, TiesFollowCreationOrderNotAddresses) {
    for (bool reverseHeap : {false, true}) {
        ClearWorld();
        Camera();
        // Two freed blocks of a shader's size: the next two shaders take them in an order that
        // puts the second one at the lower or the higher address.
        char* low = new char[sizeof(TShader)];
        char* high = new char[sizeof(TShader)];
        delete[] (reverseHeap ? low : high);
        delete[] (reverseHeap ? high : low);
        TShader* first = Shader(0, 0, 0.9f, 0.1f, 0.1f);
        TShader* second = Shader(0, 0, 0.1f, 0.1f, 0.9f);
        for (TShader* s : {second, first}) {
            TMesh* quad = CreateCube();
            ScaleEntity(quad, 3, 3, 0.01f);
            PositionEntity(quad, 0, 0, 4);
            ShadeEntity(quad, s);
        }
        for (bool fast : {false, true}) {
            eng::Shortcuts() = fast ? eng::RenderShortcuts{} : kPlain;
            const Rgb c = PixelAt(*Frame(), kCanvasW / 2, kCanvasH / 2);
            EXPECT_GT(c.b, c.r) << "reversed heap " << reverseHeap << ", shortcuts " << fast;
        }
    }
}

// A map that is one colour of 0s and 1s is not looked up; the picture stays the same, also
// where two samplers read one unit (the last texture bound there serves both) or where the one
// colour is not made of 0s and 1s.
TEST_F(ShortcutsTest, OneColourMapsAsTheirColour) {
    TTexture* white = Texture("white", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    TTexture* pattern = Texture("pattern", {0xFF2080C0, 0x80E0A010, 0xFF10F040, 0x40FFFFFF});
    TTexture* grey = Texture("grey", {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080});
    TTexture* blank = CreateTexture(4, 4, 1, 1);
    TTexture* cyan = Texture("cyan", {0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF});
    struct Map { TTexture* texture; int unit; };
    struct Case { const char* what; Map maps[4]; size_t folded; };
    const Case cases[] = {
        {"white, pattern, blank, grey", {{white, 0}, {pattern, 1}, {blank, 2}, {grey, 3}}, 2},
        {"see-through cyan as a", {{cyan, 0}, {pattern, 1}, {pattern, 2}, {white, 3}}, 2},
        {"white and the pattern on one unit", {{white, 0}, {pattern, 0}, {blank, 2}, {grey, 3}}, 1},
    };
    Camera();
    for (const Case& c : cases) {
        TShader* s = LoadShader("", dir_.File("s.vert"), dir_.File("maps.frag"));
        const char* names[] = {"a", "b", "c", "d"};
        for (int m = 0; m < 4; ++m) ShaderTexture(s, c.maps[m].texture, names[m], c.maps[m].unit);
        TMesh* cube = CreateCube();
        PositionEntity(cube, 0, 0, 3);
        TurnEntity(cube, 20, 30, 0);
        ShadeEntity(cube, s);
        ExpectSameBothWays(c.what);
        const eng::ProgramVariant* variant = eng::SelectProgram(s, true, false);
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(variant->fixedLocations.size(), c.folded) << c.what;
        FreeEntity(cube);
    }
}

}  // namespace
