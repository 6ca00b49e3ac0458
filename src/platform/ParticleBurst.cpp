/*
 * Emits bursts of particles in a cone around the object's forward axis and ages them each frame.
 * Emit adds to the particles still alive, so bursts can overlap. Age moves one particle and
 * derives its size and colour from its share of the lifetime; Emit uses it for the first look and
 * OnFrame for each later step, after which expired particles are removed.
 */
#include "platform/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/Scene.h"

namespace mm {

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& b) {
    b.Name("ParticleBurst")
        .Field("count", &ParticleBurst::count)
        .Field("speed", &ParticleBurst::speed)
        .Field("speedVariation", &ParticleBurst::speedVariation)
        .Field("spread", &ParticleBurst::spread)
        .Field("gravity", &ParticleBurst::gravity)
        .Field("lifetime", &ParticleBurst::lifetime)
        .Field("startSize", &ParticleBurst::startSize)
        .Field("endSize", &ParticleBurst::endSize)
        .Field("startColor", &ParticleBurst::startColor)
        .Field("endColor", &ParticleBurst::endColor)
        .Field("playOnStart", &ParticleBurst::playOnStart)
        .Operation("Emit", &ParticleBurst::Emit);
}

void ParticleBurst::OnStart() {
    if (playOnStart)
        Emit();
}

namespace {

// The look of an effect draws from its own numbers, so effects never shift the game's random draws.
class EffectRandom {
public:
    // The + 1 keeps a seed of 0 from giving a state of 0, which the shifts and xors in Range could
    // never leave.
    explicit EffectRandom(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float Range(float min, float max) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 24 bits, divided by 2^24, give a fraction from 0 up to but not including 1; a
        // float holds 24 bits exactly.
        return min + (max - min) * static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
    }

private:
    uint64_t state;
};

}  // namespace

void ParticleBurst::Emit() {
    const GameObject& o = Object();
    // The particle count is part of the seed so that a second burst in the same frame, with the
    // first still alive, gets other numbers.
    EffectRandom random((uint64_t(o.Id().index) << 32) ^ (uint64_t(o.Id().generation) << 16) ^
                        uint64_t(GetScene().FrameCount()) ^ particles.size());
    const Vec3 origin = o.Position();
    const Quat rotation = o.Rotation();
    const float maxAngle = glm::radians(glm::clamp(spread, 0.0f, 180.0f));
    // A negative count emits nothing, and must not reach reserve as a huge unsigned size.
    const int n = std::max(count, 0);
    particles.reserve(particles.size() + n);
    for (int i = 0; i < n; ++i) {
        // Uniform over the cone's cap: cos of the angle is uniform.
        const float cosAngle = 1 - random.Range(0.0f, 1.0f) * (1 - std::cos(maxAngle));
        // Rounding could make the difference slightly negative, and its square root NaN.
        const float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
        const float around = glm::radians(random.Range(0.0f, 360.0f));
        const Vec3 local{sinAngle * std::cos(around), sinAngle * std::sin(around), cosAngle};
        // A speed of 4 with a variation of 0.25 gives speeds from 3 to 5.
        const float v = speed * (1 + random.Range(-speedVariation, speedVariation));
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * v;
        // A step of 0 moves nothing but sets the starting size and colour.
        Age(p, 0);
        particles.push_back(p);
    }
}

void ParticleBurst::Age(Particle& p, float dt) const {
    p.age += dt;
    // Velocity changes before position, so gravity acts within the same step: from rest, gravity
    // 10 and a step of 0.1 give a velocity of -1 and a drop of 0.1.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    // A lifetime of 0 or less would break the division, so the particle takes its end look at once
    // and goes at the next OnFrame.
    const float t = lifetime > 0 ? glm::clamp(p.age / lifetime, 0.0f, 1.0f) : 1;
    p.size = glm::mix(startSize, endSize, t);
    p.color = {glm::mix(startColor.r, endColor.r, t), glm::mix(startColor.g, endColor.g, t),
               glm::mix(startColor.b, endColor.b, t), glm::mix(startColor.a, endColor.a, t)};
}

void ParticleBurst::OnFrame() {
    const float dt = GetScene().DeltaTime();
    for (Particle& p : particles)
        Age(p, dt);
    std::erase_if(particles, [&](const Particle& p) { return p.age >= lifetime; });
}

}  // namespace mm
