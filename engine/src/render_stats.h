// Figures of the last RenderWorld, for the benchmark and the tests: how much work it asked of
// GL and how long the engine itself took to prepare it.
#pragma once

namespace eng {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int stateChanges = 0;       // cached GL state switches that reached GL
    int programSwitches = 0;    // of those, glUseProgram calls
    double prepareSeconds = 0;  // gathering, culling, sorting and matrices: engine CPU only
    double submitSeconds = 0;   // issuing the GL calls: engine loop plus the driver
};

const RenderStats& LastRenderStats();

}  // namespace eng
