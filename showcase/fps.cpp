// Frame counters: counts calls of Update and, once at least `interval` ms have passed since
// the last recomputation, turns the count into a figure and a running average.
#include "showcase/showcase.h"

namespace velmora {

int TimerTicks() { return timer->Ticks(); }

TFPS::TFPS() : renders(sources.timerTicks()), old(sources.milliSecs()) {}

void TFPS::Update() {
    renders += 1;
    looptime = ClockDiff(sources.milliSecs(), oldlooptime);
    oldlooptime = sources.milliSecs();
    if (ClockDiff(sources.milliSecs(), old) < interval) return;
    old = sources.milliSecs();
    Ticks += 1;
    FPS = (1000 / interval) * renders;
    renders = 0;
    totalfps += FPS;
    averagefps = totalfps / Ticks;
    memory = static_cast<int>(GCMemAlloced());
}

}  // namespace velmora
