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

private:
    struct Bucket {
        MeshId mesh;
        std::vector<InstanceData> instances;
    };
    void Collect(const FrameInputs& inputs, MeshTable& meshes,
                 const std::array<glm::vec4, 6>& planes, const ShadowVolume* shadow);
    // The renderer's world matrix and bounding sphere, worked out again only when its transform
    // or its mesh's bounds changed.
    static const MeshRenderer::PlacedBounds& Placed(const MeshRenderer& renderer,
                                                    const MeshData& mesh);
    static void Flush(std::vector<Bucket>& buckets, RenderFrame* frame,
                      std::vector<DrawBatch>* batches);
    // Makes room in the buckets and the frame for every renderer of the list, so that a frame
    // that sees more of them than any before allocates nothing; counted afresh only when the
    // list changes length.
    void ReserveForRenderers(const FrameInputs& inputs, MeshTable& meshes, RenderFrame* frame);

    std::vector<Bucket> sceneBuckets_;  // by mesh id index
    std::vector<Bucket> shadowBuckets_;
    std::vector<uint32_t> renderersPerMesh_;  // by mesh id index, for the reserving
    size_t reservedFor_ = 0;                  // the renderer count last reserved for
    ParticleBatcher particles_;
    TextBatcher texts_;
};

}  // namespace engine::render::detail
