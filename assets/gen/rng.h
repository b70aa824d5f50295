// A small deterministic random generator for the asset generator (SplitMix64). Every asset
// takes its own seeded instance, so the output never depends on the order of generation or
// on the platform's global generator.
#pragma once

#include <cstdint>

namespace assetgen {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + float(Unit()) * (hi - lo); }
    // Whole number in [0, n).
    int Below(int n) { return int(Unit() * n); }

private:
    uint64_t state_;
};

}  // namespace assetgen
