// Millisecond clock, sleeping and the tick-counting timer, all on the monotonic clock.
#include "platform/platform.h"

#include <chrono>
#include <thread>

namespace {
void (*delayWork)() = nullptr;

int64_t MonotonicNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int32_t MilliSecs() {
    // Truncate through uint32 so the wrap to negative values is defined behaviour.
    const uint32_t ms = static_cast<uint32_t>(static_cast<uint64_t>(MonotonicNanos() / 1000000));
    return static_cast<int32_t>(ms);
}

void Delay(int millis) {
    if (millis <= 0) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    if (delayWork) delayWork();
    std::this_thread::sleep_until(end);
}

void SetDelayWork(void (*work)()) { delayWork = work; }

TTimer::TTimer(int hz) : hz_(hz > 0 ? hz : 1), startNanos_(MonotonicNanos()) {}

int TTimer::Ticks() const {
    const int64_t elapsed = MonotonicNanos() - startNanos_;
    return static_cast<int>(elapsed * hz_ / 1000000000LL);
}
