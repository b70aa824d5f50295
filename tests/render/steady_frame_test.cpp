// The steady-state frame: once a scene has been drawn, later frames allocate nothing and the
// GL state switches do not grow with the number of entities sharing a look.
#include "engine/src/render_stats.h"
#include "tests/common/allocation_count.h"
#include "tests/render/render_fixture.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class SteadyFrameTest : public RenderTest {
protected:
    // Copies of one cube with two programs and the built-in shading, interleaved in creation
    // order.
    void BuildScene(int copies) {
        dir_.Write("s.vert",
                   "#version 120\nvoid main() { gl_Position = ftransform(); }\n");
        dir_.Write("a.frag",
                   "#version 120\nuniform float level; uniform sampler2D map;\n"
                   "void main() { gl_FragColor = vec4(level) + texture2D(map, vec2(0.5)); }\n");
        dir_.Write("b.frag", "#version 120\nuniform int flag;\n"
                             "void main() { gl_FragColor = vec4(float(flag)); }\n");
        TShader* a = LoadShader("", dir_.File("s.vert"), dir_.File("a.frag"));
        TShader* b = LoadShader("", dir_.File("s.vert"), dir_.File("b.frag"));
        UseFloat(a, "level", level_);
        ShaderTexture(a, CreateTexture(4, 4), "map", 0);
        UseInteger(b, "flag", flag_);
        TTexture* tex = CreateTexture(8, 8, 1 + 8);
        TMesh* templ = CreateCube();
        HideEntity(templ);
        for (int i = 0; i < copies; ++i) {
            const float x = (float)(i % 8) - 4, y = (float)(i / 8 % 4) - 2;
            TMesh* ma = CopyEntity(templ);
            PositionEntity(ma, x, y, 12);
            ShadeEntity(ma, a);
            TMesh* plain = CopyEntity(templ);
            PositionEntity(plain, x, y, 14);
            EntityTexture(plain, tex);
            TMesh* mb = CopyEntity(templ);
            PositionEntity(mb, x, y, 16);
            ShadeEntity(mb, b);
        }
        for (int i = 0; i < 8; ++i) PositionEntity(CreateLight(2), (float)i, 2, 0);
    }

    void Frame2D() {
        RenderWorld();
        BeginMax2D();
        SetImageFont(font_);
        SetScale(0.25f, 0.25f);
        DrawText(row_, 0, 0);
        SetImageFont(nullptr);
        DrawText(fps_, 0, 40);
        SetScale(1, 1);
        DrawOval(10, 10, 16, 16);
        EndMax2D();
        Flip(0);
        KeyHit(27);
        MouseXSpeed();
    }

    ScratchDir dir_;
    float level_ = 0.5f;
    int flag_ = 1;
    TImageFont* font_ = nullptr;
    // Made once, as a caller keeps its texts: what is counted is the engine's own allocations.
    const std::string row_ = "F5 Camera FOV...........: 120.000000\xC2\xB0";
    const std::string fps_ = "FPS: 60 (internal: 62, average: 60)";
};

TEST_F(SteadyFrameTest, AllocatesNothingOnceWarm) {
    font_ = LoadImageFont(kFont, 64, 4);
    ASSERT_NE(font_, nullptr);
    TCamera* main = Camera();
    TCamera* map = Camera();
    CameraViewport(map, kCanvasW - 40, 0, 40, 40);
    PositionEntity(map, 0, 0, -20);
    BuildScene(12);
    TSprite* sprite = CreateSprite();
    PositionEntity(sprite, 0, 0, 8);
    EntityAlpha(sprite, 0.5f);
    (void)main;
    for (int i = 0; i < 3; ++i) Frame2D();
    allocation_count::Start();
    for (int i = 0; i < 3; ++i) {
        level_ = 0.1f * i;   // bound values change, as the showcase's do every frame
        TurnEntity(sprite, 0, 0, 5);
        Frame2D();
    }
    EXPECT_EQ(allocation_count::Stop(), 0);
}

TEST_F(SteadyFrameTest, StateSwitchesDoNotGrowWithCopiesSharingALook) {
    Camera();
    auto switches = [&](int copies) {
        ClearWorld();
        Camera();
        BuildScene(copies);
        RenderWorld();
        RenderWorld();
        return eng::LastRenderStats();
    };
    const eng::RenderStats few = switches(4);
    const eng::RenderStats many = switches(24);
    EXPECT_EQ(many.drawCalls, 6 * few.drawCalls);
    EXPECT_EQ(many.stateChanges, few.stateChanges);
    // Sorted by program: each program is switched to once in the depth pass and once in the
    // shading pass.
    EXPECT_LE(many.programSwitches, 6);
}

}  // namespace
