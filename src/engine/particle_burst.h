// A one-off spray of particles, for a tile breaking away. Each time its object (or the
// component) is switched on it emits a burst from the object's world position; the particles
// then fly in world space on their own, so moving or hiding the emitter's parent afterwards does
// not drag them along. It advances in its own OnUpdate; the render backend draws Particles().
#pragma once

#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct ParticleBurstSettings {
    int count = 16;
    // Each particle draws its speed (world units per second), lifetime (game seconds) and size
    // (world units) uniformly from these ranges, and its colour between colorA and colorB.
    float minSpeed = 1.0f;
    float maxSpeed = 3.0f;
    float minLifetime = 0.3f;
    float maxLifetime = 0.6f;
    float minSize = 0.05f;
    float maxSize = 0.15f;
    Color colorA = Color::White();
    Color colorB = Color::White();
    // Downward acceleration in world units per second squared.
    float gravity = 0.0f;
};

struct Particle {
    Vector3 position;
    Vector2 velocity;
    float size = 0;
    // The colour to draw: alpha falls from the drawn alpha to 0 over the lifetime.
    Color color;
    float age = 0;
    float lifetime = 0;
    float startAlpha = 1;
};

class ParticleBurst : public Component {
  public:
    explicit ParticleBurst(ParticleBurstSettings settings = {});

    const ParticleBurstSettings& Settings() const { return _settings; }
    // Applies to the next burst.
    void SetSettings(const ParticleBurstSettings& settings);

    // Replaces whatever is still flying with a fresh burst from the object's world position.
    // Runs by itself whenever the component becomes enabled on an active object.
    void Play();
    // Drops every particle at once.
    void Clear() { _particles.clear(); }

    // Live particles, in no particular order.
    const std::vector<Particle>& Particles() const { return _particles; }
    bool IsAlive() const { return !_particles.empty(); }

  protected:
    void OnEnable() override { Play(); }
    void OnDisable() override { Clear(); }
    void OnUpdate() override;

  private:
    void Advance(float dt);

    ParticleBurstSettings _settings;
    std::vector<Particle> _particles;
};

}  // namespace engine
