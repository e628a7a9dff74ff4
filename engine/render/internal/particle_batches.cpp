// Particle batches; see particle_batches.h.
#include "engine/render/internal/particle_batches.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/effects/particle_system.h"
#include "engine/render/internal/far_first.h"
#include "engine/render/internal/frustum.h"

namespace engine::render::detail {
namespace {

// Alpha below which a particle no longer shows.
constexpr float kInvisible = 1.0f / 512.0f;

// Each scalar rides in the fourth component of a vector: size with position, rotation with axis.
// The system's base colour multiplies the particle's, so the alpha stored here is the same product
// Build tests against kInvisible.
ParticleInstance Pack(const Particle& p, const ParticleRenderHints& hints) {
    ParticleInstance d;
    d.positionSize = {p.position, p.size};
    d.color = p.color * hints.baseColor;
    d.axisRotation = {p.axis, p.rotation};
    d.look = {static_cast<float>(hints.look), hints.emissive, 0.0f, 0.0f};
    return d;
}

// A NaN or infinite position or size, or a size of zero or less, drops the particle before it
// reaches the frustum test and the depth sort. Colour, axis and rotation are not checked.
bool Usable(const Particle& p) {
    return std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
           std::isfinite(p.position.z) && std::isfinite(p.size) && p.size > 0.0f;
}

}  // namespace

void ParticleBatcher::Build(const std::vector<const ParticleSystem*>& systems,
                            const std::array<glm::vec4, 6>& planes, RenderFrame* frame) {
    quads_.clear();
    cubes_.clear();
    // Distance along the view: the camera's forward axis is the third row of the view matrix.
    const glm::mat4& view = frame->camera.view;
    // glm stores columns first, so view[c][2] walks along the third row. Its translation term is
    // included, which is why the position is extended with w = 1 below.
    const glm::vec4 depthRow{view[0][2], view[1][2], view[2][2], view[3][2]};
    for (const ParticleSystem* system : systems) {
        const ParticleRenderHints& hints = system->renderHints();
        if (hints.baseColor.a <= kInvisible) continue;
        for (const Particle& particle : system->particles()) {
            // With a base alpha of 0.5, a particle alpha of 0.003 gives 0.0015, below 1/512 (about
            // 0.00195), so it is skipped.
            if (!Usable(particle) || particle.color.a * hints.baseColor.a <= kInvisible) continue;
            // A cube's corner lies sqrt(3)/2 of its size from its centre; a quad's sqrt(2)/2.
            if (!SphereInFrustum(planes, particle.position, particle.size * 0.87f)) continue;
            const ParticleInstance instance = Pack(particle, hints);
            if (hints.look == ParticleLook::Debris) {
                cubes_.push_back(instance);
            } else {
                const float depth = glm::dot(depthRow, glm::vec4(particle.position, 1.0f));
                // The size is read before the push, so order equals the element's own index in
                // quads_.
                quads_.push_back({depth, static_cast<uint32_t>(quads_.size()), instance});
            }
        }
    }
    SortFarFirst(quads_, &farFirst_);
    std::vector<ParticleInstance>& out = frame->particles;
    if (!cubes_.empty()) {
        // The start index must be taken before the insert. With an empty frame, 3 cubes and 5
        // quads give ranges (0, 3) and (3, 5).
        frame->particleBatches.push_back({ParticleShape::Cubes, static_cast<uint32_t>(out.size()),
                                          static_cast<uint32_t>(cubes_.size())});
        out.insert(out.end(), cubes_.begin(), cubes_.end());
    }
    if (!quads_.empty()) {
        frame->particleBatches.push_back({ParticleShape::Quads, static_cast<uint32_t>(out.size()),
                                          static_cast<uint32_t>(quads_.size())});
        // The sort leaves quads_ in place; each key leads back to its element through PlaceOf.
        for (const uint64_t key : farFirst_)
            out.push_back(quads_[PlaceOf(key)].instance);
    }
}

}  // namespace engine::render::detail
