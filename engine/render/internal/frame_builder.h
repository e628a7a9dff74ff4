// Turns the scene into a RenderFrame: camera matrices and the horizon line, the light and sky,
// the shadow box, the live MeshRenderers culled and grouped into one batch per mesh for the
// scene pass and for the shadow pass, and the world text and particles in their blended batches.
// A flat frame has only the scene batches, each instance in the colour it was given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/internal/particle_batches.h"
#include "engine/render/internal/sphere_lanes.h"
#include "engine/render/internal/text_batches.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace engine {
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Transform;
class WorldText;
}  // namespace engine

namespace engine::render::detail {

class MeshTable;
class ShadowVolume;

struct FrameInputs {
    const Camera* camera = nullptr;  // none: an empty frame
    const Light* light = nullptr;    // none: the default sun
    const std::vector<MeshRenderer*>* renderers = nullptr;
    const std::vector<const ParticleSystem*>* particleSystems = nullptr;  // none: no particles
    const std::vector<WorldText*>* texts = nullptr;                       // none: no text
    const RenderSettings* settings = nullptr;
    int outputWidth = 0;
    int outputHeight = 0;
    float renderScale = 1.0f;
    // A flat picture coloured by this, at the output's resolution; none: the ordinary frame.
    const FlatColouring* flat = nullptr;
};

// The resolution drawn at for an output size and scale: rounded, at least 1 x 1.
int ScaledSize(int outputSize, float scale);

class FrameBuilder {
public:
    // Fills frame, reusing its buffers from the frame before.
    void Build(const FrameInputs& inputs, MeshTable& meshes, RenderFrame* frame);
    // The renderer in that slot of the list changed its mesh or material, or the slot holds
    // another renderer now: what is kept of the slot is worked out again next frame.
    void RendererChanged(size_t slot);

private:
    // What is kept of each slot of the renderer list between frames, side by side, so that a
    // frame reads only these and each transform's stamp, not the renderers themselves: most
    // objects never move or change, and the renderers and their objects lie all over the heap.
    struct Kept {
        const MeshRenderer* renderer = nullptr;  // none: worked out for nothing yet
        const Transform* transform = nullptr;
        uint64_t stamp = 0;  // the transform's world stamp the placement is from
        const MeshData* mesh = nullptr;
        MeshId meshId;
        glm::vec3 meshCenter{0.0f};  // the mesh's bounds the sphere is from
        float meshRadius = 0.0f;
        bool castShadows = false;
    };

    // Brings every slot up to date, culls them and counts the instances of each mesh and pass.
    void Collect(const FrameInputs& inputs, MeshTable& meshes,
                 const std::array<glm::vec4, 6>& planes, const ShadowVolume* shadow);
    // Takes the renderers the flat picture gives no colour out of this frame's passes.
    void LeaveOutUncoloured(const std::vector<MeshRenderer*>& renderers,
                            const FlatColouring& colourOf);
    // This frame's instances of each mesh in each pass, and the slots drawn at all.
    void CountPerMesh(size_t count);
    // Everything of the slot from its renderer: the mesh, the look and the placement.
    void Refill(size_t slot, const MeshRenderer& renderer, MeshTable& meshes);
    // The slot's world matrix rows and bounding sphere, from its transform as it is now.
    void Replace(size_t slot);
    // Starts loading the transform of a slot a few steps ahead of the walk.
    void PrefetchTransform(size_t slot) const;
    // Lays the batches out in mesh order, the scene's then the shadow's, and writes each
    // collected instance straight into its place in the frame.
    void Place(const FrameInputs& inputs, RenderFrame* frame);
    // Makes room for every renderer of the list, so that a frame that sees more of them than
    // any before allocates nothing; done again only when the list changes length.
    void ReserveForRenderers(size_t count, RenderFrame* frame);

    // By slot of the renderer list.
    std::vector<Kept> kept_;
    std::vector<InstanceData> instances_;  // each renderer's as drawn
    std::vector<SphereLanes> spheres_;     // each renderer's bounds, in groups of four
    std::vector<uint8_t> changed_;         // 1: to be refilled
    // This frame's: whether the camera sees the renderer and whether it casts into the shadow
    // map (1 or 0, with room for whole groups of four), and its colour in a flat picture.
    std::vector<uint8_t> seen_;
    std::vector<uint8_t> casts_;
    std::vector<glm::vec3> flatColours_;
    std::vector<uint32_t> drawn_;  // the slots in either pass, in list order
    uint64_t meshEpoch_ = 0;       // the mesh table's epoch the slots' meshes were resolved in
    // By mesh id index: the id met there, and this frame's instance counts, then the next place
    // to write in each pass.
    std::vector<MeshId> meshIds_;
    std::vector<uint32_t> sceneCounts_;
    std::vector<uint32_t> shadowCounts_;
    size_t reservedFor_ = 0;  // the renderer count last reserved for
    ParticleBatcher particles_;
    TextBatcher texts_;
};

}  // namespace engine::render::detail
