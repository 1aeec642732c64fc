#include "engine/particle_burst.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

ParticleBurst::ParticleBurst(ParticleBurstSettings settings) {
    SetSettings(settings);
}

void ParticleBurst::SetSettings(const ParticleBurstSettings& settings) {
    _settings = settings;
    _settings.count = std::max(0, _settings.count);
    // Sized once here, so bursts and frames only reuse the storage.
    _particles.reserve(static_cast<std::size_t>(_settings.count));
}

void ParticleBurst::Play() {
    _particles.clear();
    Random& random = GetEngine().LooksRandom();
    const Vector3 origin = GetTransform().Position();
    const ParticleBurstSettings& s = _settings;
    for (int i = 0; i < s.count; ++i) {
        Particle p;
        p.position = origin;
        const float angle = random.Range(0.0f, 360.0f);
        p.velocity = Rotate({1, 0}, angle) * random.Range(s.minSpeed, s.maxSpeed);
        p.lifetime = random.Range(s.minLifetime, s.maxLifetime);
        p.size = random.Range(s.minSize, s.maxSize);
        p.color = Color::Lerp(s.colorA, s.colorB, random.Value());
        p.startAlpha = p.color.a;
        // A particle with no lifetime would never be seen; it is left out.
        if (p.lifetime > 0) _particles.push_back(p);
    }
}

void ParticleBurst::OnUpdate() {
    Advance(GetEngine().Time().DeltaTime());
}

void ParticleBurst::Advance(float dt) {
    if (dt <= 0) return;
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Order does not matter to the drawing, so the last one fills the gap.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity.y -= _settings.gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        p.color.a = p.startAlpha * (1.0f - p.age / p.lifetime);
        ++i;
    }
}

}  // namespace engine
