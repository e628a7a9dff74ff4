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
#include "engine/scene/transform.h"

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

// The instance's placement: the top three rows of the world matrix.
void PackPlacement(const glm::mat4& world, InstanceData* d) {
    for (int row = 0; row < 3; ++row)
        d->modelRows[row] = {world[0][row], world[1][row], world[2][row], world[3][row]};
}

// The instance's look, from the material.
void PackLook(const Material& m, InstanceData* d) {
    d->color = {m.color, m.patternScale};
    d->secondColor = {m.secondColor, static_cast<float>(m.pattern)};
    d->surface = {m.gloss, m.metallic, m.shading == Shading::Flat ? 1.0f : 0.0f,
                  m.receiveShadows ? 1.0f : 0.0f};
    d->emission = {m.emission * m.emissionStrength, 0.0f};
}

// Bit for bit, so a kept result is exactly what working it out again would give.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// How many renderers ahead of the one worked on the walks start loading the next ones' memory:
// enough steps to cover a wait on main memory.
constexpr size_t kPrefetchAhead = 16;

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
    // The instances are sized once they are counted: most frames draw as many as the one before,
    // and keeping the size writes nothing twice.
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
    if (!frame->hasCamera) {
        frame->instances.clear();
        return;
    }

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
    ReserveForRenderers(in.renderers->size(), frame);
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
    Place(in, frame);
    if (in.flat) return;
    if (in.texts) texts_.Build(*in.texts, planes, frame);
    if (in.particleSystems) particles_.Build(*in.particleSystems, planes, frame);
}

void FrameBuilder::RendererChanged(size_t slot) {
    if (changed_.size() <= slot) changed_.resize(slot + 1, 1);
    changed_[slot] = 1;
}

void FrameBuilder::ReserveForRenderers(size_t count, RenderFrame* frame) {
    if (count == reservedFor_) return;
    reservedFor_ = count;
    kept_.reserve(count);
    instances_.reserve(count);
    spheres_.reserve(count / kLaneCount + 1);
    changed_.reserve(count);
    seen_.reserve(count + kLaneCount);
    drawn_.reserve(count);
    casts_.reserve(count + kLaneCount);
    // Each renderer is at most one instance in the scene pass and one in the shadow pass.
    frame->instances.reserve(2 * count);
}

void FrameBuilder::Collect(const FrameInputs& in, MeshTable& meshes,
                           const std::array<glm::vec4, 6>& planes, const ShadowVolume* shadow) {
    const std::vector<MeshRenderer*>& renderers = *in.renderers;
    const size_t count = renderers.size();
    kept_.resize(count);
    instances_.resize(count);
    SizeSphereLanes(spheres_, count);
    if (changed_.size() < count) changed_.resize(count, 1);
    seen_.resize(spheres_.size() * kLaneCount);
    casts_.resize(seen_.size());
    // An entry left the mesh table: every slot's mesh is looked up again.
    const bool meshesMoved = meshes.epoch() != meshEpoch_;
    meshEpoch_ = meshes.epoch();
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) PrefetchTransform(i + kPrefetchAhead);
        const Kept& kept = kept_[i];
        if (kept.renderer != renderers[i] || changed_[i] || meshesMoved) {
            Refill(i, *renderers[i], meshes);
        } else if (kept.transform->worldStamp() != kept.stamp ||
                   !SameBits(kept.mesh->boundsCenter, kept.meshCenter) ||
                   !SameBits(kept.mesh->boundsRadius, kept.meshRadius)) {
            Replace(i);
        }
        casts_[i] = shadow && kept.castShadows ? 1 : 0;
    }
    // The tests in bulk over the spheres side by side, apart from the walk over the slots.
    SpheresInFrustum(planes, spheres_.data(), count, seen_.data());
    if (shadow) shadow->KeepTouching(spheres_.data(), count, casts_.data());

    if (in.flat) LeaveOutUncoloured(renderers, *in.flat);
    CountPerMesh(count);
}

void FrameBuilder::LeaveOutUncoloured(const std::vector<MeshRenderer*>& renderers,
                                      const FlatColouring& colourOf) {
    flatColours_.resize(renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (!seen_[i] && !casts_[i]) continue;
        const std::optional<glm::vec3> colour = colourOf(*renderers[i]);
        if (colour) {
            flatColours_[i] = *colour;
        } else {
            seen_[i] = casts_[i] = 0;
        }
    }
}

void FrameBuilder::CountPerMesh(size_t count) {
    std::fill(sceneCounts_.begin(), sceneCounts_.end(), 0);
    std::fill(shadowCounts_.begin(), shadowCounts_.end(), 0);
    const uint8_t* seen = seen_.data();
    const uint8_t* casts = casts_.data();
    const Kept* kept = kept_.data();
    // Counted in runs of one mesh, held in registers: neighbours in the list often share a mesh,
    // and adding to one count in memory after another waits on each store.
    uint32_t runMesh = 0;
    uint32_t runSeen = 0;
    uint32_t runCasts = 0;
    drawn_.clear();
    for (size_t i = 0; i < count; ++i) {
        if (!(seen[i] | casts[i])) continue;
        drawn_.push_back(static_cast<uint32_t>(i));
        const uint32_t mesh = kept[i].meshId.index;
        if (mesh != runMesh) {
            sceneCounts_[runMesh] += runSeen;
            shadowCounts_[runMesh] += runCasts;
            runMesh = mesh;
            runSeen = runCasts = 0;
        }
        runSeen += seen[i];
        runCasts += casts[i];
    }
    if (!sceneCounts_.empty()) {
        sceneCounts_[runMesh] += runSeen;
        shadowCounts_[runMesh] += runCasts;
    }
}

void FrameBuilder::Refill(size_t slot, const MeshRenderer& renderer, MeshTable& meshes) {
    Kept& kept = kept_[slot];
    kept.renderer = &renderer;
    // A component stays on its object, so the transform is the slot's while the renderer is.
    kept.transform = &renderer.transform();
    const MeshTable::Entry mesh = meshes.Resolve(renderer);
    kept.mesh = mesh.data;
    kept.meshId = mesh.id;
    const size_t index = mesh.id.index;
    if (meshIds_.size() <= index) {
        meshIds_.resize(index + 1);
        sceneCounts_.resize(index + 1, 0);
        shadowCounts_.resize(index + 1, 0);
    }
    meshIds_[index] = mesh.id;
    const Material& material = renderer.material();
    kept.castShadows = material.castShadows;
    PackLook(material, &instances_[slot]);
    Replace(slot);
    changed_[slot] = 0;
}

void FrameBuilder::Replace(size_t slot) {
    Kept& kept = kept_[slot];
    const MeshData& mesh = *kept.mesh;
    kept.stamp = kept.transform->worldStamp();
    const glm::mat4 world = kept.transform->WorldMatrix();
    const glm::vec3 center = glm::vec3(world * glm::vec4(mesh.boundsCenter, 1.0f));
    SetSphere(spheres_, slot, center, mesh.boundsRadius * LargestAxisScale(world));
    kept.meshCenter = mesh.boundsCenter;
    kept.meshRadius = mesh.boundsRadius;
    PackPlacement(world, &instances_[slot]);
}

void FrameBuilder::PrefetchTransform(size_t slot) const {
    const Transform* transform = kept_[slot].transform;
    if (!transform) return;
    // The whole of it: the stamp lies past the first line.
    const char* bytes = reinterpret_cast<const char*>(transform);
    for (size_t at = 0; at < sizeof(Transform); at += 64)
        __builtin_prefetch(bytes + at);
    __builtin_prefetch(bytes + sizeof(Transform) - 1);
}

void FrameBuilder::Place(const FrameInputs& in, RenderFrame* frame) {
    frame->sceneBatches.reserve(meshIds_.size());
    frame->shadowBatches.reserve(meshIds_.size());
    // Each count becomes the place its mesh's first instance goes, then the next place to write.
    uint32_t total = 0;
    for (std::vector<uint32_t>* counts : {&sceneCounts_, &shadowCounts_}) {
        std::vector<DrawBatch>& batches =
            counts == &sceneCounts_ ? frame->sceneBatches : frame->shadowBatches;
        for (size_t index = 0; index < counts->size(); ++index) {
            const uint32_t count = (*counts)[index];
            if (count == 0) continue;
            batches.push_back({meshIds_[index], total, count});
            (*counts)[index] = total;
            total += count;
        }
    }
    frame->instances.resize(total);
    InstanceData* out = frame->instances.data();
    const uint8_t* seen = seen_.data();
    const uint8_t* casts = casts_.data();
    const Kept* kept = kept_.data();
    // The places to write held in registers through each run of one mesh, as in the counting.
    uint32_t runMesh = 0;
    uint32_t sceneAt = sceneCounts_.empty() ? 0 : sceneCounts_[0];
    uint32_t shadowAt = shadowCounts_.empty() ? 0 : shadowCounts_[0];
    for (const uint32_t i : drawn_) {
        const uint32_t mesh = kept[i].meshId.index;
        if (mesh != runMesh) {
            sceneCounts_[runMesh] = sceneAt;
            shadowCounts_[runMesh] = shadowAt;
            runMesh = mesh;
            sceneAt = sceneCounts_[mesh];
            shadowAt = shadowCounts_[mesh];
        }
        const InstanceData& instance = instances_[i];
        if (seen[i]) {
            InstanceData& written = out[sceneAt++];
            written = instance;
            if (in.flat) written.color = {flatColours_[i], 0.0f};
        }
        if (casts[i]) out[shadowAt++] = instance;
    }
}

}  // namespace engine::render::detail
