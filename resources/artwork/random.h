// A small random generator of our own, so every run of the generator on every
// machine draws the same grain and the committed files never change by chance.
#pragma once

#include <cstdint>

namespace tbx::artwork {

class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // splitmix64: tiny, well mixed, and fixed forever.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }
    // Uniform in [-1, 1).
    float signedUnit() { return unit() * 2 - 1; }

  private:
    uint64_t state_;
};

} // namespace tbx::artwork
