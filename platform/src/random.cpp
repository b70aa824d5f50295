// The process-wide random generator: xoshiro256** seeded through splitmix64. A given seed
// always yields the same sequence; every Rnd/Rand call consumes exactly one 64-bit draw.
#include "platform/platform.h"

#include <cmath>
#include <cstdlib>

namespace {
struct Xoshiro256 {
    uint64_t s[4];

    void Seed(uint64_t seed) {
        for (uint64_t& word : s) {
            seed += 0x9e3779b97f4a7c15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t Next() {
        const uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Xoshiro256& Generator() {
    static Xoshiro256 generator = [] {
        Xoshiro256 g{};
        g.Seed(0x1234);
        return g;
    }();
    return generator;
}
}  // namespace

void SeedRnd(int seed) { Generator().Seed(static_cast<uint64_t>(static_cast<int64_t>(seed))); }

double RndUnit() {
    // The top 53 bits fill a double's mantissa exactly: u is a multiple of 2^-53 below 1.
    return static_cast<double>(Generator().Next() >> 11) * 0x1.0p-53;
}

double Rnd(double a, double b) {
    const double lo = std::fmin(a, b);
    const double result = lo + RndUnit() * std::fabs(b - a);
    // Rounding can land exactly on the upper bound; keep the half-open range.
    const double hi = std::fmax(a, b);
    return (result >= hi && hi > lo) ? std::nextafter(hi, lo) : result;
}

int Rand(int a, int b) {
    const int64_t lo = a < b ? a : b;
    const int64_t span = std::llabs(static_cast<int64_t>(b) - a) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(RndUnit() * static_cast<double>(span)));
}
