// Prints what each GLSL file costs at 1280 x 720 under the current driver, against its copy
// in tests/shaders/reference (the files as they were before they were tuned for speed): the
// median time of one full draw, both drawn in the same run, and their ratio.
// Run under a display: scripts/with-display.sh build/bench/shader_cost
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/shaders/effects.h"
#include "tests/shaders/gl_harness.h"
#include "tests/shaders/scenes.h"

using namespace shadertest;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kRuns = 15;

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

double MillisOf(const std::function<void()>& draw) {
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Median milliseconds of draw(reference folder) and draw(shader folder), the two taken in
// turns so that a change in the machine's load hits both alike.
void Compare(const std::function<void(const std::string&)>& draw, double* before, double* now) {
    draw(ReferenceShaderDir());  // compiles and warms up
    draw(ShaderDir());
    std::vector<double> a, b;
    for (int i = 0; i < kRuns; ++i) {
        a.push_back(MillisOf([&] { draw(ReferenceShaderDir()); }));
        b.push_back(MillisOf([&] { draw(ShaderDir()); }));
    }
    *before = Median(a);
    *now = Median(b);
}

// The room under eight lights, as the level has them: two torches close by, the others
// farther along the corridor, one of them beyond reach.
void DrawLevel(const LevelSettings& settings, const std::string& dir) {
    static const TextureSet bricks = MakeBrickSet();
    const Program* p = CachedProgram("shader.vert", "shader.frag", dir);
    if (!p) return;
    std::vector<SceneLight> lights = RoomLights();
    lights.push_back({eng::Vec3(-300, 100, 900), 140, 64, 20, 100});
    lights.push_back({eng::Vec3(300, 100, 1400), 140, 64, 20, 100});
    lights.push_back({eng::Vec3(0, 100, 2400), 140, 64, 20, 110});
    lights.push_back({eng::Vec3(-400, 0, -900), 140, 64, 20, 90});
    lights.push_back({eng::Vec3(0, 0, 9000), 140, 64, 20, 64});
    LevelSettings s = settings;
    for (size_t i = 0; i < lights.size(); ++i) s.radius[i] = lights[i].radius;
    static Target target(kWidth, kHeight);
    target.Begin(s.fogColor[0], s.fogColor[1], s.fogColor[2]);
    SetSamplers(*p);
    BindSet(bricks);
    ApplyLevelSettings(*p, s, kWidth, kHeight);
    DrawRoom(*p, Camera(), lights, kWidth, kHeight, true);
}

// A sprite effect drawn over the whole target.
void Sprite(const std::function<void()>& draw) {
    static Target target(kWidth, kHeight);
    target.Begin(0, 0, 0, 0);
    draw();
}

}  // namespace

int main() {
    if (!InitGL()) {
        std::fprintf(stderr, "shader_cost: no OpenGL 2.1 context\n");
        return 1;
    }
    LevelSettings torch;
    torch.flagTL = 1;
    LevelSettings classic;
    classic.flagPB = 0;
    const struct {
        const char* name;
        std::function<void(const std::string&)> draw;
    } cases[] = {
        {"level, as loaded", [](const std::string& d) { DrawLevel(LevelSettings(), d); }},
        {"level, torch on", [&](const std::string& d) { DrawLevel(torch, d); }},
        {"level, classic", [&](const std::string& d) { DrawLevel(classic, d); }},
        {"loading campfire", [](const std::string& d) { Sprite([&] {
             DrawCampfire(9, 60, 1, kWidth, kHeight, d); }); }},
        {"loading campfire, fading", [](const std::string& d) { Sprite([&] {
             DrawCampfire(9.5f, 400, 0.4f, kWidth, kHeight, d); }); }},
        {"torch flame", [](const std::string& d) { Sprite([&] { DrawFlame("flame", 3, false, d); }); }},
        {"candle flame", [](const std::string& d) { Sprite([&] { DrawFlame("candle2", 3, false, d); }); }},
    };
    std::printf("%-26s %12s %12s %8s\n", "GLSL file, 1280 x 720", "reference", "now", "ratio");
    for (const auto& c : cases) {
        double before = 0, now = 0;
        Compare(c.draw, &before, &now);
        std::printf("%-26s %9.2f ms %9.2f ms %8.2f\n", c.name, before, now, now / before);
    }
    return 0;
}
