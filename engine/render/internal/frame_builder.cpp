// Frame building; see frame_builder.h.
#include "engine/render/internal/frame_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/internal/frustum.h"
#include "engine/render/internal/mesh_table.h"
#include "engine/render/internal/shadow_fit.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"

namespace engine::render::detail {
namespace {

// Display colour to linear light.
glm::vec3 Linear(const glm::vec3& c) {
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// Screen height of the horizon: where the camera's forward direction laid flat meets infinity.
float HorizonY(const glm::mat4& viewProjection, const glm::vec3& forward) {
    const glm::vec3 flat{forward.x, 0.0f, forward.z};
    const float length = glm::length(flat);
    const float offScreen = forward.y < 0.0f ? 4.0f : -4.0f;
    if (length < 1e-4f) return offScreen;
    const glm::vec4 clip = viewProjection * glm::vec4(flat / length, 0.0f);
    if (clip.w < 1e-6f) return offScreen;
    return std::clamp(clip.y / clip.w, -4.0f, 4.0f);
}

InstanceData Pack(const glm::mat4& world, const Material& m) {
    InstanceData d;
    for (int row = 0; row < 3; ++row)
        d.modelRows[row] = {world[0][row], world[1][row], world[2][row], world[3][row]};
    d.color = {m.color, m.patternScale};
    d.secondColor = {m.secondColor, static_cast<float>(m.pattern)};
    d.surface = {m.gloss, m.metallic, m.shading == Shading::Flat ? 1.0f : 0.0f,
                 m.receiveShadows ? 1.0f : 0.0f};
    d.emission = {m.emission * m.emissionStrength, 0.0f};
    return d;
}

// Bit for bit, so a kept result is exactly what working it out again would give.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

float LargestAxisScale(const glm::mat4& world) {
    return std::sqrt(std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                               glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                               glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))}));
}

}  // namespace

int ScaledSize(int outputSize, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(outputSize) * scale)));
}

void FrameBuilder::Build(const FrameInputs& in, MeshTable& meshes, RenderFrame* frame) {
    const RenderSettings& settings = *in.settings;
    frame->outputWidth = in.outputWidth;
    frame->outputHeight = in.outputHeight;
    // A flat picture keeps its colours exact: no scaling, no smoothing of the edges.
    const float renderScale = in.flat ? 1.0f : in.renderScale;
    frame->flat = in.flat != nullptr;
    frame->width = ScaledSize(in.outputWidth, renderScale);
    frame->height = ScaledSize(in.outputHeight, renderScale);
    frame->samples = in.flat ? 1 : std::clamp(settings.antialiasing, 1, 16);
    frame->sky = settings.sky.value_or(SkyMaterial{});
    frame->fog = settings.fog;
    frame->ambientStrength = settings.ambientStrength;
    frame->meshes = &meshes.library();
    frame->instances.clear();
    frame->shadowBatches.clear();
    frame->sceneBatches.clear();
    frame->particles.clear();
    frame->particleBatches.clear();
    frame->glyphs.clear();
    frame->glyphBatches.clear();
    frame->shadow.enabled = false;

    const float aspect = in.outputHeight > 0 ? static_cast<float>(in.outputWidth) /
                                                   static_cast<float>(in.outputHeight)
                                             : 0.0f;
    frame->hasCamera =
        in.camera && in.outputWidth > 0 && in.outputHeight > 0 && in.camera->CanProject(aspect);
    if (!frame->hasCamera) return;

    const Camera& camera = *in.camera;
    FrameCamera& view = frame->camera;
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix(aspect);
    view.viewProjection = view.projection * view.view;
    view.position = camera.viewPosition();
    const glm::quat turn = glm::normalize(camera.transform().rotation());
    view.horizonY = HorizonY(view.viewProjection, turn * glm::vec3(0, 0, 1));

    const Light* light = in.light;
    const glm::vec3 direction = light ? light->direction() : Light::DefaultDirection();
    frame->light.direction = direction;
    frame->light.color = light ? Linear(light->color()) * light->intensity()
                               : Linear(Light::kDefaultColor) * Light::kDefaultIntensity;

    const std::array<glm::vec4, 6> planes = PlanesOf(view.viewProjection);
    const bool shadows = !in.flat && settings.shadows.enabled && settings.shadows.distance > 0.0f &&
                         (!light || (light->shadows() && light->shadowStrength() > 0.0f));
    ReserveForRenderers(in, meshes, frame);
    if (shadows) {
        ShadowView shadowView;
        shadowView.fieldOfView = camera.fieldOfView;
        shadowView.aspect = aspect;
        shadowView.nearClip = camera.nearClip;
        shadowView.farClip = camera.farClip;
        shadowView.cameraToWorld = glm::inverse(view.view);
        ShadowVolume volume(shadowView, direction, settings.shadows);
        FrameShadow& s = frame->shadow;
        s.enabled = true;
        s.viewProjection = volume.viewProjection();
        s.mapSize = std::clamp(settings.shadows.mapSize, 64, 4096);
        s.strength = light ? light->shadowStrength() : Light::kDefaultShadowStrength;
        s.softness = std::clamp(settings.shadows.softness, 0.0f, 8.0f);
        s.fadeEnd = volume.distance();
        s.fadeStart = 0.8f * volume.distance();
        Collect(in, meshes, planes, &volume);
    } else {
        Collect(in, meshes, planes, nullptr);
    }
    Flush(sceneBuckets_, frame, &frame->sceneBatches);
    if (shadows) Flush(shadowBuckets_, frame, &frame->shadowBatches);
    if (in.flat) return;
    if (in.texts) texts_.Build(*in.texts, planes, frame);
    if (in.particleSystems) particles_.Build(*in.particleSystems, planes, frame);
}

void FrameBuilder::ReserveForRenderers(const FrameInputs& in, MeshTable& meshes,
                                       RenderFrame* frame) {
    const size_t count = in.renderers->size();
    if (count == reservedFor_) return;
    reservedFor_ = count;
    // Resolved in the order Collect resolves them, so the meshes get the same ids.
    renderersPerMesh_.assign(renderersPerMesh_.size(), 0);
    for (const MeshRenderer* renderer : *in.renderers) {
        const MeshId id = meshes.Resolve(*renderer).id;
        if (renderersPerMesh_.size() <= id.index) renderersPerMesh_.resize(id.index + 1, 0);
        ++renderersPerMesh_[id.index];
    }
    const size_t meshCount = renderersPerMesh_.size();
    for (std::vector<Bucket>* buckets : {&sceneBuckets_, &shadowBuckets_}) {
        if (buckets->size() < meshCount) buckets->resize(meshCount);
        for (size_t i = 0; i < meshCount; ++i)
            (*buckets)[i].instances.reserve(renderersPerMesh_[i]);
    }
    // Each renderer is at most one instance in the scene pass and one in the shadow pass.
    frame->instances.reserve(2 * count);
    frame->sceneBatches.reserve(meshCount);
    frame->shadowBatches.reserve(meshCount);
}

void FrameBuilder::Collect(const FrameInputs& in, MeshTable& meshes,
                           const std::array<glm::vec4, 6>& planes, const ShadowVolume* shadow) {
    auto bucket = [](std::vector<Bucket>& buckets, MeshId id) -> std::vector<InstanceData>& {
        if (buckets.size() <= id.index) buckets.resize(id.index + 1);
        Bucket& b = buckets[id.index];
        b.mesh = id;
        return b.instances;
    };
    for (const MeshRenderer* renderer : *in.renderers) {
        const MeshTable::Entry mesh = meshes.Resolve(*renderer);
        const MeshRenderer::PlacedBounds& placed = Placed(*renderer, *mesh.data);
        const glm::mat4& world = placed.world;
        const glm::vec3& center = placed.center;
        const float radius = placed.radius;
        const Material& material = renderer->material();
        const bool seen = SphereInFrustum(planes, center, radius);
        const bool casts = shadow && material.castShadows && shadow->Touches(center, radius);
        if (!seen && !casts) continue;
        InstanceData data = Pack(world, material);
        if (in.flat) {
            const std::optional<glm::vec3> colour = (*in.flat)(*renderer);
            if (!colour) continue;
            data.color = {*colour, 0.0f};
        }
        if (seen) bucket(sceneBuckets_, mesh.id).push_back(data);
        if (casts) bucket(shadowBuckets_, mesh.id).push_back(data);
    }
}

const MeshRenderer::PlacedBounds& FrameBuilder::Placed(const MeshRenderer& renderer,
                                                       const MeshData& mesh) {
    MeshRenderer::PlacedBounds& placed = renderer.placed_;
    const uint64_t stamp = renderer.transform().worldStamp();
    if (stamp == placed.stamp && SameBits(mesh.boundsCenter, placed.meshCenter) &&
        SameBits(mesh.boundsRadius, placed.meshRadius)) {
        return placed;
    }
    placed.world = renderer.transform().WorldMatrix();
    placed.center = glm::vec3(placed.world * glm::vec4(mesh.boundsCenter, 1.0f));
    placed.radius = mesh.boundsRadius * LargestAxisScale(placed.world);
    placed.stamp = stamp;
    placed.meshCenter = mesh.boundsCenter;
    placed.meshRadius = mesh.boundsRadius;
    return placed;
}

void FrameBuilder::Flush(std::vector<Bucket>& buckets, RenderFrame* frame,
                         std::vector<DrawBatch>* batches) {
    for (Bucket& b : buckets) {
        if (b.instances.empty()) continue;
        batches->push_back({b.mesh, static_cast<uint32_t>(frame->instances.size()),
                            static_cast<uint32_t>(b.instances.size())});
        frame->instances.insert(frame->instances.end(), b.instances.begin(), b.instances.end());
        b.instances.clear();
    }
}

}  // namespace engine::render::detail
