/*
 * Expands one 64-bit seed into four state words and derives integers and floats from them; each
 * Next call advances that shared state, so results depend on call order.
 */
#include "platform/Random.h"

namespace mm {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// k must stay within 1 to 63, since a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances seed by reference, so the four words differ and the state can't be all
    // zero, where Next would return 0 forever.
    for (auto& s : state)
        s = SplitMix(seed);
}

// xoshiro256**
uint64_t Random::Next() {
    const uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= min)
        return min;
    // Widened before subtracting, because the difference of two ints can overflow int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const double u = static_cast<double>(Next() >> 40) / static_cast<double>((1u << 24) - 1);
    // In float, max - min could overflow to infinity, as from -3e38 to 3e38.
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace mm
