// Everything a particle system is set up with, with working defaults: copy the default, change
// what matters, hand it to ParticleSystem (its constructor or SetDef), which checks it as a whole.
//
//   ParticleSystemDef def;
//   def.looping = false;
//   def.rateOverTime = 0.0f;
//   def.bursts = {{0.0f, 40}};
//   def.startColors = {{1, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 1, 1}};
//   object.AddComponent<ParticleSystem>(def);
//
// Times are seconds of scaled game time, angles degrees, distances world units.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/effects/particle.h"

namespace engine {

// A value drawn uniformly between min and max for each new particle (min == max: a constant).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

// count particles at once, time seconds into every emission cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
    friend bool operator==(const ParticleBurst&, const ParticleBurst&) = default;
};

// Gradient and curve keys over a particle's life: time 0 at birth, 1 at death. Between keys the
// value is blended linearly; before the first and after the last it holds.
struct ColorKey {
    float time = 0.0f;
    glm::vec4 color{1.0f};
    friend bool operator==(const ColorKey&, const ColorKey&) = default;
};
struct SizeKey {
    float time = 0.0f;
    float size = 1.0f;
    friend bool operator==(const SizeKey&, const SizeKey&) = default;
};

// Where new particles start, in the emitter's frame (its axis is local +y), and which way they go.
enum class EmitterShape {
    Point,       // at the origin, in any direction
    Sphere,      // inside the sphere of `radius`, outward from the centre
    Hemisphere,  // inside its upper half (+y), outward
    Cone,        // on the disc of `radius`, within `coneAngle` of +y
    Box,         // inside the box of `boxSize`, along +y
};

// World: particles stay where they were emitted when the object moves. Local: they move with the
// object (its position and rotation; its scale is not applied).
enum class SimulationSpace { World, Local };

// OneOf: each particle takes one of startColors at random. Between: a random blend of the first
// and second of startColors (exactly two).
enum class StartColorMode { OneOf, Between };

struct ParticleSystemDef {
    // Emission. A cycle lasts `duration`; a looping system starts the next one at once, the
    // others stop emitting at its end. Bursts at or after `duration` never fire.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;     // plays each time the component is enabled
    int maxParticles = 1000;     // live particles at most; new ones are dropped while full
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;

    // Each new particle.
    FloatRange startLifetime{5.0f, 5.0f};
    FloatRange startSpeed{5.0f, 5.0f};
    FloatRange startSize{1.0f, 1.0f};
    FloatRange startRotation{0.0f, 0.0f};  // degrees
    FloatRange spin{0.0f, 0.0f};           // degrees per second
    StartColorMode startColorMode = StartColorMode::OneOf;
    std::vector<glm::vec4> startColors{glm::vec4(1.0f)};

    // Shape of the emitter.
    EmitterShape shape = EmitterShape::Cone;
    float radius = 1.0f;
    float coneAngle = 25.0f;  // degrees from the axis, 0 to 180
    glm::vec3 boxSize{1.0f};

    // Motion: gravity is a multiple of the world's 9.81 downwards (world -y, in either space);
    // drag slows particles by dv/dt = -drag x v.
    float gravity = 0.0f;
    float drag = 0.0f;
    SimulationSpace space = SimulationSpace::World;

    // Over life, multiplied with the start values; empty lists leave them as they are.
    std::vector<ColorKey> colorOverLife;
    std::vector<SizeKey> sizeOverLife;

    // Mixed with one draw from the engine's random when the system first plays.
    uint32_t seed = 0;

    ParticleRenderHints render;

    friend bool operator==(const ParticleSystemDef&, const ParticleSystemDef&) = default;
};

}  // namespace engine
