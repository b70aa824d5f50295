// Renders a scene of a few hundred entities (lit textured cubes, shaded spheres, additive
// sprites, eight lights, a main and a map camera, a text overlay) and prints the frame rate and
// the engine's own CPU time per frame, apart from the time spent in the driver.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/src/render_stats.h"
#include "platform/platform.h"

namespace {

// Sets up a fixed scene, renders it for a number of unmeasured frames and then for the measured
// ones, and prints averages. BenchShader writes its two shader sources to disk because LoadShader
// takes file names, and ties a uniform to the caller's time variable. Each pass of the frame loop
// advances that variable, renders the world, draws the text and flips, with clock readings between
// the stages. The engine's own statistics split the world rendering further into preparation and
// submission.
constexpr int kWidth = 960, kHeight = 540;
constexpr int kWarmFrames = 20, kFrames = 300;
constexpr int kCubes = 120, kSpheres = 120, kSprites = 60;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A null stream means the file could not be opened, and the text is then silently dropped. Closing
// here matters because BenchShader loads the files right after writing them.
void WriteText(const std::string& path, const std::string& text) {
    auto s = WriteFile(path);
    if (s) {
        s->WriteBytes(text.data(), text.size());
        s->Close();
    }
}

// Takes time by reference because UseFloat keeps reading the variable at every render. It must
// therefore outlive the shader's last use; here it is a local of main that lives through the whole
// loop.
TShader* BenchShader(float& time) {
    const std::string dir = "/tmp";
    const std::string vert = dir + "/velmora-bench.vert", frag = dir + "/velmora-bench.frag";
    WriteText(
        vert,
        "#version 120\nvarying vec3 n; varying vec3 p;\n"
        "void main() { n = gl_NormalMatrix * gl_Normal; p = (gl_ModelViewMatrix * gl_Vertex).xyz;\n"
        "  gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n");
    // The loop bound of 8 matches the number of point lights main creates, so each shaded pixel
    // sums all of them.
    WriteText(
        frag,
        "#version 120\nuniform float time; uniform sampler2D colorMap; varying vec3 n; varying "
        "vec3 p;\n"
        "void main() { vec3 c = gl_LightModel.ambient.rgb;\n"
        "  for (int i = 0; i < 8; ++i) { vec3 l = gl_LightSource[i].position.xyz - p;\n"
        "    c += gl_LightSource[i].diffuse.rgb * max(dot(normalize(n), normalize(l)), 0.0); }\n"
        "  gl_FragColor = vec4(c, 1.0) * texture2D(colorMap, gl_TexCoord[0].xy) + 0.1 * sin(time); "
        "}\n");
    TShader* shader = LoadShader("", vert, frag);
    UseFloat(shader, "time", time);
    ShaderTexture(shader, CreateTexture(64, 64, 1 + 8), "colorMap", 0);
    return shader;
}

}  // namespace

int main() {
    TGadget* window = CreateWindowGadget("render bench", 0, 0, kWidth, kHeight);
    TGadget* canvas = window ? CreateCanvas(window, 0, 0, kWidth, kHeight) : nullptr;
    // A failed window leaves canvas null as well, so this one test covers both failures.
    if (!canvas) {
        Print("render bench: no window (is a display available?)");
        return 1;
    }
    SetGraphics(canvas);
    Graphics3D(kWidth, kHeight);
    // A constant seed places the entities identically on each run, which keeps results comparable.
    SeedRnd(3);

    // Both cameras hang from this pivot, so turning it once per frame moves both views.
    TPivot* rig = CreatePivot();
    TCamera* camera = CreateCamera(rig);
    CameraRange(camera, 0.1f, 3000);
    CameraClsColor(camera, 8, 16, 32);
    // Created after the main camera and so rendered after it, which puts the map on top in the
    // upper right corner, from x = 704 to 960. From 400 units up, a pitch of 90 points it straight
    // down.
    TCamera* map = CreateCamera(rig);
    CameraViewport(map, kWidth - 256, 0, 256, 256);
    PositionEntity(map, 0, 400, 0);
    RotateEntity(map, 90, 0, 0);
    AmbientLight(4, 8, 16);

    float time = 0;
    TShader* shader = BenchShader(time);
    TTexture* tex = CreateTexture(128, 128, 1 + 8);
    TMesh* cube = CreateCube();
    // The original stays hidden and serves only as the source for copies, which share its
    // geometry.
    HideEntity(cube);
    TMesh* sphere = CreateSphere(12);
    HideEntity(sphere);
    for (int i = 0; i < kCubes; ++i) {
        TMesh* c = CopyEntity(cube);
        PositionEntity(c, (float)Rnd(-300, 300), (float)Rnd(-50, 50), (float)Rnd(50, 600));
        ScaleEntity(c, 10, 10, 10);
        EntityTexture(c, tex);
    }
    for (int i = 0; i < kSpheres; ++i) {
        TMesh* s = CopyEntity(sphere);
        PositionEntity(s, (float)Rnd(-300, 300), (float)Rnd(-50, 50), (float)Rnd(50, 600));
        ScaleEntity(s, 8, 8, 8);
        ShadeEntity(s, shader);
    }
    for (int i = 0; i < kSprites; ++i) {
        TSprite* s = CreateSprite();
        PositionEntity(s, (float)Rnd(-300, 300), (float)Rnd(-50, 50), (float)Rnd(50, 600));
        ScaleSprite(s, 12, 12);
        // Additive blending, with fullbright on the next line so the lights do not affect the
        // sprites.
        EntityBlend(s, 3);
        EntityFX(s, 1);
        EntityColor(s, 255, 160, 60);
    }
    for (int i = 0; i < 8; ++i) {
        TLight* l = CreateLight(2);
        PositionEntity(l, (float)Rnd(-300, 300), 20, (float)Rnd(50, 600));
        LightColor(l, 255, 200, 150);
    }
    // Loaded at size 64 and drawn at a scale of 0.25, so the text appears at about 16. If the font
    // cannot be loaded, the null result makes SetImageFont choose the built-in one.
    TImageFont* font = LoadImageFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 64, 4);
    SetImageFont(font);
    const std::string row = "F5 Camera FOV...........: 120.000000\xC2\xB0";

    double prepare = 0, submit = 0, overlay = 0, flip = 0, total = 0;
    int drawCalls = 0, stateChanges = 0, programSwitches = 0;
    for (int frame = 0; frame < kWarmFrames + kFrames; ++frame) {
        // Drops what the 20 warm-up frames added, so the sums cover frames 20 to 319, exactly the
        // 300 that the averages divide by.
        if (frame == kWarmFrames) prepare = submit = overlay = flip = total = 0;
        const auto t0 = Clock::now();
        // Time follows the frame number, not the clock: frame 30 is 0.5 on any machine, so a
        // faster one renders the same images.
        time = frame / 60.0f;
        TurnEntity(rig, 0, 0.3f, 0);
        RenderWorld();
        const auto t1 = Clock::now();
        BeginMax2D();
        SetScale(0.25f, 0.25f);
        for (int r = 0; r < 15; ++r) DrawText(row, 0, 15.0f * r);
        SetScale(1, 1);
        EndMax2D();
        const auto t2 = Clock::now();
        // Zero means no wait for vertical sync, which would otherwise cap the frame rate.
        Flip(0);
        const auto t3 = Clock::now();
        const eng::RenderStats& st = eng::LastRenderStats();
        prepare += st.prepareSeconds * 1000;
        submit += st.submitSeconds * 1000;
        overlay += Ms(t1, t2);
        flip += Ms(t2, t3);
        total += Ms(t0, t3);
        // The counts are overwritten, not summed, so the report shows those of the last frame.
        drawCalls = st.drawCalls;
        stateChanges = st.stateChanges;
        programSwitches = st.programSwitches;
    }
    const int entities = (int)(kCubes + kSpheres + kSprites + 8 + 4);
    char line[256];
    Print("render bench: " + std::to_string(kWidth) + " x " + std::to_string(kHeight) + ", " +
          std::to_string(entities) + " entities, 2 cameras, 8 lights, 15 text rows");
    // The total is in milliseconds, hence the division: 1500 ms for 300 frames prints 200.0.
    std::snprintf(line, sizeof line, "frames per second: %.1f (%d frames in %.2f s)",
                  kFrames / (total / 1000), kFrames, total / 1000);
    Print(line);
    std::snprintf(
        line, sizeof line,
        "engine CPU per frame: %.3f ms (culling, looks, sorting, matrices for both cameras)",
        prepare / kFrames);
    Print(line);
    std::snprintf(
        line, sizeof line,
        "GL submission per frame: %.3f ms (engine loop and driver), 2D: %.3f ms, flip: %.3f ms",
        submit / kFrames, overlay / kFrames, flip / kFrames);
    Print(line);
    std::snprintf(line, sizeof line,
                  "per frame: %d draw calls, %d GL state changes, %d program switches", drawCalls,
                  stateChanges, programSwitches);
    Print(line);
    EndGraphics();
    return 0;
}
