// Measures Velmora's start-up up to the first main-loop pass, and the steady frame time once
// the loading effect has faded, with vertical sync off. Run it through run.sh, which gives it a
// 1280 x 720 screen under Xvfb.
#include <chrono>
#include <cstdio>

#include "showcase/showcase.h"

using namespace velmora;

namespace {

double MillisSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    const auto t0 = std::chrono::steady_clock::now();
    StartShowcase();
    const double startup = MillisSince(t0);

    vsync = 0;
    int passes = 0;
    while (loadFade > 0.0f || passes < 30) {         // the fade, then a few passes to settle
        MainLoopPass();
        ++passes;
    }
    const int measured = 200;
    const double seconds = 10.0;
    const auto t1 = std::chrono::steady_clock::now();
    int frames = 0;
    while (frames < measured && MillisSince(t1) < seconds * 1000.0) {
        MainLoopPass();
        ++frames;
    }
    const double frameMillis = MillisSince(t1) / frames;

    bool oneProgram = true;
    for (TShader* s : {caveShader, rockShader, spareShader, floorShader, ceilingShader,
                       columnShader, sphereShader}) {
        oneProgram = oneProgram && ShaderProgramId(s) == ShaderProgramId(wallShader);
    }
    std::printf("screen %d x %d, canvas %d x %d\n", DesktopWidth(), DesktopHeight(), width, height);
    std::printf("start-up to the first main-loop pass: %.0f ms\n", startup);
    std::printf("steady frame time, vertical sync off: %.2f ms (%.1f frames a second, %d frames)\n",
                frameMillis, 1000.0 / frameMillis, frames);
    std::printf("the eight level shaders share one GL program: %s\n", oneProgram ? "yes" : "no");
    return 0;
}
