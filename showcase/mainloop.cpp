// The main loop: one pass per frame until ESC is held. A pass fades the loading screen, catches
// the fixed 16 ms update steps up with the clock, handles the keys, renders the world and the
// overlay, flips, and takes a requested screenshot.
#include "showcase/showcase.h"

namespace velmora {

int32_t ClockDiff(int32_t later, int32_t earlier) {
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

int DueUpdateSteps(int32_t clock) { return ClockDiff(clock, tickTime) / tickMillis; }

void MainLoopPass() {
    FadeStep();

    // Busy wait of at most a millisecond, so that a step never starts at its own end time.
    int32_t clock = sources.milliSecs();
    while (clock == tickTime) clock = sources.milliSecs();
    const int steps = DueUpdateSteps(clock);
    for (int i = 0; i < steps; ++i) UpdateTick();

    shaderTime = static_cast<float>(sources.timerTicks()) * 0.0166666675f;
    resolutionX = static_cast<float>(width);
    resolutionY = static_cast<float>(height);

    HandleKeys();

    PositionEntity(mapCamera, 0, 512, 0, 0);
    CameraRange(mapCamera, 512, 1024);
    RotateEntity(mapCamera, 90, 0, 0, 0);

    Wireframe(wireframe);
    RenderWorld();

    BeginMax2D(1);
    DrawOverlay();
    EndMax2D(1);

    Flip(vsync);

    if (screenshot != 0) {
        TScreenshot shot;
        shot.canvas = mainCanvas;
        shot.Create();
        shot.Save();
    }

    renderFPS->Update();
}

void MainLoop() {
    while (!sources.keyDown(27)) MainLoopPass();
}

}  // namespace velmora
