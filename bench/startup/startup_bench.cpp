// Measures Velmora's loading (start-up up to the first main-loop pass), the main-loop passes
// that fade the loading effect out, and the level's frame time at the start view once it has
// faded, with vertical sync off. Run it through run.sh, which gives it a 1280 x 720 screen
// under Xvfb (bench/speed/run.sh also sets the figures against the machine's reference).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "showcase/showcase.h"

using namespace velmora;

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Runs main-loop passes while more() holds, at most max of them, and returns each one's time.
template <typename More>
std::vector<double> TimedPasses(More more, int max) {
    std::vector<double> times;
    while (static_cast<int>(times.size()) < max && more()) {
        const auto t = Clock::now();
        MainLoopPass();
        times.push_back(MillisSince(t));
    }
    return times;
}

}  // namespace

int main() {
    const auto t0 = Clock::now();
    StartShowcase();
    const double startup = MillisSince(t0);

    vsync = 0;
    const std::vector<double> fade = TimedPasses([] { return loadFade > 0.0f; }, 1000);
    TimedPasses([] { return true; }, 30);  // a few passes to settle
    const double seconds = 10.0;
    const auto t1 = Clock::now();
    const std::vector<double> frames =
        TimedPasses([&] { return MillisSince(t1) < seconds * 1000.0; }, 200);

    bool oneProgram = true;
    for (TShader* s : {caveShader, rockShader, spareShader, floorShader, ceilingShader,
                       columnShader, sphereShader}) {
        oneProgram = oneProgram && ShaderProgramId(s) == ShaderProgramId(wallShader);
    }
    const double frameMillis = Median(frames);
    std::printf("screen %d x %d, canvas %d x %d\n", DesktopWidth(), DesktopHeight(), width, height);
    std::printf("start-up to the first main-loop pass: %.0f ms\n", startup);
    std::printf("fade pass, median of %zu: %.2f ms\n", fade.size(), Median(fade));
    std::printf("level frame at the start view, vertical sync off, median of %zu: %.2f ms "
                "(%.1f frames a second)\n", frames.size(), frameMillis, 1000.0 / frameMillis);
    std::printf("the eight level shaders share one GL program: %s\n", oneProgram ? "yes" : "no");
    return 0;
}
