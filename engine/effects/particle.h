// What a particle system shows: one plain record per live particle, in world space, and the
// system's drawing hints. The renderer reads these and nothing else.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// How the renderer should draw a system's particles.
enum class ParticleLook {
    Puff,      // soft round sprite facing the camera
    Spark,     // small bright star facing the camera
    Confetti,  // flat quad tumbling about its axis
    Debris,    // small cube tumbling about its axis
};

// One live particle, as of the end of the last simulated frame.
struct Particle {
    glm::vec3 position{0.0f};          // world space
    float size = 1.0f;                 // world units across
    glm::vec4 color{1.0f};             // linear RGB and alpha, colour over life applied
    glm::vec3 axis{0.0f, 0.0f, 1.0f};  // unit world axis that the flat and solid looks turn about
    float rotation = 0.0f;             // radians about axis (the view axis for camera-facing looks)
};

// Per-system hints for the renderer.
struct ParticleRenderHints {
    ParticleLook look = ParticleLook::Puff;
    glm::vec4 baseColor{1.0f};  // material colour, multiplied with each particle's colour
    float emissive = 0.0f;      // 0: lit by the scene; 1 and above: glows at its own colour
    friend bool operator==(const ParticleRenderHints&, const ParticleRenderHints&) = default;
};

}  // namespace engine
