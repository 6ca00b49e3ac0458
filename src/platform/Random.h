// The one seeded random source. Its numbers depend only on the seed, on every platform.
#pragma once

#include <cstdint>

namespace mm {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    // An integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [min, max], both ends included.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }

private:
    uint64_t Next();
    uint64_t state[4];
};

}  // namespace mm
