/*
 * Runs bursts inside a real Engine and inspects the live particles after switching objects on and
 * off or stepping frames. Most tests fix the random seed, so a burst can be repeated, and check
 * drawn values against the ranges in the shared settings. Together they follow a burst from
 * emission through flight and fading to its end, and check that later bursts reuse the same
 * storage.
 */
#include "engine/particle_burst.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

EngineConfig Seeded(std::uint64_t seed) {
    EngineConfig config;
    config.seed = seed;
    return config;
}

// Both colours have alpha 0.8, so every blend starts at that alpha. Red runs from 1 to 0 while
// blue runs from 0 to 1, so the two add up to 1 at any blend.
ParticleBurstSettings Settings() {
    ParticleBurstSettings s;
    s.count = 24;
    s.minSpeed = 2;
    s.maxSpeed = 4;
    s.minLifetime = 0.5f;
    s.maxLifetime = 1.0f;
    s.minSize = 0.1f;
    s.maxSize = 0.2f;
    s.colorA = {1, 0, 0, 0.8f};
    s.colorB = {0, 0, 1, 0.8f};
    return s;
}

TEST(ParticleBurstTest, BurstsFromTheObjectWhenSwitchedOn) {
    Engine engine{Seeded(7)};
    SceneObject& parent = engine.CreateObject("board");
    parent.GetTransform().SetLocalPosition({1, 2, 0});
    // Created inactive, so adding the component emits nothing yet. Once active, its world position
    // is (1, 2) + (3, 0) = (4, 2).
    SceneObject& obj = engine.CreateObject("sparks", &parent, false);
    obj.GetTransform().SetLocalPosition({3, 0, 0});
    ParticleBurst& burst = obj.AddComponent<ParticleBurst>(Settings());
    EXPECT_FALSE(burst.IsAlive());

    obj.SetActive(true);
    ASSERT_EQ(burst.Particles().size(), 24u);
    for (const Particle& p : burst.Particles()) {
        EXPECT_EQ(p.position, (Vector3{4, 2, 0}));
        EXPECT_GE(p.velocity.Magnitude(), 2 - 1e-4f);
        EXPECT_LE(p.velocity.Magnitude(), 4 + 1e-4f);
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.0f);
        EXPECT_GE(p.size, 0.1f);
        EXPECT_LE(p.size, 0.2f);
        EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-5f);
        EXPECT_FLOAT_EQ(p.color.a, 0.8f);
    }
    // The directions are spread, not all the same.
    float sumX = 0, sumY = 0;
    for (const Particle& p : burst.Particles()) {
        sumX += p.velocity.x;
        sumY += p.velocity.y;
    }
    // With speeds of at least 2, 24 particles flying the same way would add up to 48 or more; a
    // shorter sum means that directions differ.
    EXPECT_LT(Vector2(sumX, sumY).Magnitude(), 24 * 2.0f);

    obj.SetActive(false);
    EXPECT_FALSE(burst.IsAlive());
}

TEST(ParticleBurstTest, ParticlesFlyFadeAndDieOnGameTime) {
    Engine engine{Seeded(3)};
    ParticleBurstSettings s = Settings();
    s.gravity = 10;
    ParticleBurst& burst = engine.CreateObject("sparks").AddComponent<ParticleBurst>(s);
    // A copy, because Particles() returns a reference to the list that later frames change in
    // place.
    const std::vector<Particle> start = burst.Particles();
    engine.Frame(0.1f);
    const std::vector<Particle> afterFirst = burst.Particles();
    // A scale of 0 makes the frame's delta time 0, and Advance then returns before touching any
    // particle.
    engine.Time().SetTimeScale(0);
    engine.Frame(0.1f);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(burst.Particles()[i].position, afterFirst[i].position) << "paused game time";

    engine.Time().SetTimeScale(1);
    engine.Frame(0.3f);
    // Game time is now 0.1 + 0.3 = 0.4, below the shortest lifetime. Comparing by index relies on
    // this, since a removal moves the last particle into the gap.
    ASSERT_EQ(burst.Particles().size(), start.size()) << "none outlives 0.5 s yet";
    for (std::size_t i = 0; i < start.size(); ++i) {
        const Particle& p = burst.Particles()[i];
        const Particle& s0 = start[i];
        EXPECT_NEAR(p.age, 0.4f, 1e-5f);
        EXPECT_NEAR(p.position.x, s0.position.x + s0.velocity.x * p.age, 1e-4f);
        EXPECT_NEAR(p.velocity.y, s0.velocity.y - 10 * p.age, 1e-4f);
        EXPECT_LT(p.position.y, s0.position.y + s0.velocity.y * p.age) << "gravity pulls down";
        EXPECT_NEAR(p.color.a, 0.8f * (1 - p.age / p.lifetime), 1e-5f);
    }

    // Ages reach about 0.99, so the particles with shorter lifetimes are gone. The 0.02 after that
    // passes the longest lifetime, 1.0, and empties the list.
    engine.Frame(0.59f);
    EXPECT_LT(burst.Particles().size(), start.size());
    for (const Particle& p : burst.Particles()) EXPECT_LT(p.age, p.lifetime);
    engine.Frame(0.02f);
    EXPECT_FALSE(burst.IsAlive());
}

TEST(ParticleBurstTest, RepeatedBurstsReuseTheirStorage) {
    Engine engine;
    SceneObject& obj = engine.CreateObject("sparks");
    ParticleBurst& burst = obj.AddComponent<ParticleBurst>(Settings());
    // The settings reserved room for all 24 particles and a burst adds no more than that, so the
    // address must stay the same.
    const Particle* storage = burst.Particles().data();
    for (int round = 0; round < 3; ++round) {
        for (int f = 0; f < 20; ++f) engine.Frame(0.05f);
        obj.SetActive(false);
        obj.SetActive(true);
        // Switching on has just emitted 24, so a size of 24 after this call shows that Play
        // replaces the particles in flight instead of adding to them.
        burst.Play();
        EXPECT_EQ(burst.Particles().data(), storage);
        EXPECT_EQ(burst.Particles().size(), 24u);
    }
}

TEST(ParticleBurstTest, SameSeedGivesTheSameBurst) {
    auto burst = [](std::uint64_t seed) {
        Engine engine{Seeded(seed)};
        // The lambda returns the vector by value, so the copy is made before the engine and its
        // component are destroyed.
        return engine.CreateObject("sparks").AddComponent<ParticleBurst>(Settings()).Particles();
    };
    const auto a = burst(11);
    const auto b = burst(11);
    const auto c = burst(12);
    ASSERT_EQ(a.size(), b.size());
    // Exact comparison is right here: the same seed yields the same draws in the same order, hence
    // identical floats.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
        EXPECT_EQ(a[i].color, b[i].color);
    }
    EXPECT_NE(a[0].velocity, c[0].velocity);
}

}  // namespace
}  // namespace engine
