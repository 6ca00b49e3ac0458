// A one-off burst of particles for small effects (puffs, leaves, sparkles, explosions): `count`
// particles leave the object's position at its start along its forward axis, spread within a cone,
// fall under gravity and fade from their start to their end size and colour over their lifetime.
// Particles live in world space; the burst does not destroy its object.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace mm {

class ParticleBurst : public BehaviourOf<ParticleBurst> {
public:
    int count = 12;
    float speed = 3;              // units per second at release
    float speedVariation = 0.3f;  // each particle's speed is off by up to this fraction
    float spread = 45;            // half-angle of the cone in degrees; 180 throws all around
    float gravity = 9.81f;        // units per second squared, downward
    float lifetime = 0.8f;
    float startSize = 0.3f;
    float endSize = 0;
    Color startColor;
    Color endColor{1, 1, 1, 0};
    bool playOnStart = true;

    struct Particle {
        Vec3 position{0, 0, 0};
        Vec3 velocity{0, 0, 0};
        float age = 0;
        float size = 0;
        Color color;
    };

    [[gnu::cold]] static void Describe(TypeBuilder<ParticleBurst>& b);

    void OnStart() override;
    void OnFrame() override;

    // Releases a new burst (added to any particles still alive).
    void Emit();
    const std::vector<Particle>& Particles() const { return particles; }
    bool Alive() const { return !particles.empty(); }

private:
    void Age(Particle& p, float dt) const;

    std::vector<Particle> particles;
};

}  // namespace mm
