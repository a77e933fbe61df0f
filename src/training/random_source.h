#pragma once
// A small seeded generator with an exactly defined uniform draw, so that a seed
// gives the same random codebook with every compiler and standard library.
#include <cstdint>

namespace vz {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state_(seed) {}

    // SplitMix64: one 64-bit output per call.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform integer in 0..m inclusive (m >= 0): rejection of the top partial
    // range, then the remainder, so every value is exactly equally likely.
    int uniform(int m) {
        const std::uint64_t range = std::uint64_t(m) + 1;
        const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % range + 1) % range;  // last accepted value
        std::uint64_t x;
        do x = next();
        while (x > limit);
        return static_cast<int>(x % range);
    }

    std::uint64_t state() const { return state_; }

private:
    std::uint64_t state_;
};

}  // namespace vz
