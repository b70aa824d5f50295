// The replacement operators behind allocation_count.h.
#include "tests/common/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Start zeroes a counter and raises a flag; while the flag is up, the global operator new adds one
// per call, and Stop lowers the flag and returns the total. Both are atomics shared by all
// threads, so allocations on other threads count too.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

namespace allocation_count {

void Start() {
    gAllocations = 0;
    gCounting = true;
}

long Stop() {
    gCounting = false;
    return gAllocations;
}

}  // namespace allocation_count

// The replacements pair malloc with free themselves; the compiler cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would look like exhaustion here.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Goes through the scalar form, so an array counts once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
