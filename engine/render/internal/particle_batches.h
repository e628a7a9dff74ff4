// Turns the live particles of the scene's particle systems into the frame's particle batches:
// what lies outside the view or has faded out is left out, the quads are sorted far to near so
// they blend in the right order, and the debris cubes go in a batch of their own.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/render_backend.h"

namespace engine {
class ParticleSystem;
}

namespace engine::render::detail {

class ParticleBatcher {
public:
    // Appends the systems' particles to frame->particles and their batches (at most two) to
    // frame->particleBatches. planes: the view's frustum, pointing inwards.
    void Build(const std::vector<const ParticleSystem*>& systems,
               const std::array<glm::vec4, 6>& planes, RenderFrame* frame);

private:
    struct Placed {
        float depth;     // along the view
        uint32_t order;  // its place among this frame's quads
        ParticleInstance instance;
    };
    std::vector<Placed> quads_;
    std::vector<uint64_t> farFirst_;  // quads_ in drawing order (keys of far_first.h)
    std::vector<ParticleInstance> cubes_;
};

}  // namespace engine::render::detail
