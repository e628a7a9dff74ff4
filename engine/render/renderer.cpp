// The renderer system; see renderer.h. Relies on the scene for the camera, on the components'
// registration for renderers and lights, and on its backend for the drawing itself.
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/effects/effects_system.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/internal/frame_builder.h"
#include "engine/render/internal/guard.h"
#include "engine/render/internal/mesh_table.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/world_text.h"
#include "engine/resources/resources.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

Renderer::Renderer(EngineServices& engine)
    : engine_(&engine),
      backend_(std::make_unique<NullRenderBackend>()),
      meshes_(std::make_unique<render::detail::MeshTable>()),
      builder_(std::make_unique<render::detail::FrameBuilder>()) {
    engine.resources().RegisterLoader(".obj", &Mesh::LoadFile);
}

Renderer::~Renderer() {
    // Components still registered (the scene closes first, so normally none) forget us.
    for (MeshRenderer* renderer : renderers_)
        renderer->renderer_ = nullptr;
    for (Light* light : lights_)
        light->renderer_ = nullptr;
    for (WorldText* text : texts_)
        text->renderer_ = nullptr;
}

Renderer& Renderer::Of(EngineServices& engine) {
    if (Renderer* renderer = engine.GetSystem<Renderer>()) return *renderer;
    return engine.AddSystem<Renderer>(engine);
}

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void Renderer::SetRenderScale(float scale) {
    if (!render::detail::Accept(std::isfinite(scale) && scale > 0.0f && scale <= kMaxRenderScale,
                                "Renderer.SetRenderScale", "must be above 0 and at most 2")) {
        return;
    }
    renderScale_ = scale;
}

void Renderer::RemoveWorldCover() {
    if (!render::detail::Accept(worldCovers_ > 0, "Renderer.RemoveWorldCover",
                                "no cover to remove")) {
        return;
    }
    --worldCovers_;
}

void Renderer::RemoveWorldTextCover() {
    if (!render::detail::Accept(worldTextCovers_ > 0, "Renderer.RemoveWorldTextCover",
                                "no cover to remove")) {
        return;
    }
    --worldTextCovers_;
}

int Renderer::renderWidth() const {
    return render::detail::ScaledSize(engine_->platform().ScreenWidth(), renderScale_);
}

int Renderer::renderHeight() const {
    return render::detail::ScaledSize(engine_->platform().ScreenHeight(), renderScale_);
}

Camera* Renderer::FindCamera() const {
    Scene& scene = engine_->scene();
    Camera* first = scene.FindObjectOfType<Camera>();
    if (!first || first->isActiveAndEnabled()) return first;
    // The first camera on an active object is switched off: look further.
    for (Camera* camera : scene.FindObjectsOfType<Camera>()) {
        if (camera->isActiveAndEnabled()) return camera;
    }
    return nullptr;
}

void Renderer::BuildFrame(int outputWidth, int outputHeight, const FlatColouring* flat,
                          bool drawStep) {
    meshes_->DropUnused();
    render::detail::FrameInputs inputs;
    // A covered world is built as one without a camera: nothing of it is drawn.
    inputs.camera = worldCovered() && !flat ? nullptr : FindCamera();
    inputs.light = lights_.empty() ? nullptr : lights_.front();
    inputs.renderers = &renderers_;
    inputs.texts = worldTextCovered() ? nullptr : &texts_;
    // The effects system is there once a particle system has been enabled; not added from here.
    if (const EffectsSystem* effects = engine_->GetSystem<EffectsSystem>()) {
        effects->CollectSystems(particleSystems_);
        inputs.particleSystems = &particleSystems_;
    }
    inputs.settings = &engine_->renderSettings();
    inputs.outputWidth = outputWidth;
    inputs.outputHeight = outputHeight;
    inputs.renderScale = renderScale_;
    inputs.flat = flat;
    builder_->Build(inputs, *meshes_, &frame_);
    // The UI system is there once a canvas has been enabled; not added from here.
    UiSystem* ui = flat ? nullptr : engine_->GetSystem<UiSystem>();
    frame_.ui = !ui ? nullptr : drawStep ? &ui->DrawStepList() : &ui->FrameDrawList();
}

void Renderer::Draw() {
    if (!drawing_) return;
    const Platform& platform = engine_->platform();
    BuildFrame(platform.ScreenWidth(), platform.ScreenHeight(), nullptr, true);
    lastFrame_ = backend_->Render(frame_);
    lastFrame_.width = frame_.width;
    lastFrame_.height = frame_.height;
    lastFrame_.renderScale = renderScale_;
}

bool Renderer::Capture(RenderBackend& target, Image* picture, FrameStats* stats) {
    if (!target.CanReadPixels()) return false;
    const Platform& platform = engine_->platform();
    BuildFrame(platform.ScreenWidth(), platform.ScreenHeight());
    FrameStats drawn = target.Render(frame_);
    drawn.width = frame_.width;
    drawn.height = frame_.height;
    drawn.renderScale = renderScale_;
    if (stats) *stats = drawn;
    return target.ReadPixels(picture);
}

bool Renderer::CaptureFlat(RenderBackend& target, const FlatColouring& colourOf, Image* picture) {
    if (!target.CanReadPixels()) return false;
    const Platform& platform = engine_->platform();
    BuildFrame(platform.ScreenWidth(), platform.ScreenHeight(), &colourOf);
    target.Render(frame_);
    return target.ReadPixels(picture);
}

std::shared_ptr<const Mesh> Renderer::LoadMesh(std::string_view path) {
    return engine_->resources().Load<Mesh>(path);
}

void Renderer::AddRenderer(MeshRenderer& renderer) {
    renderer.slot_ = renderers_.size();
    renderers_.push_back(&renderer);
    builder_->RendererChanged(renderer.slot_);
}

void Renderer::RemoveRenderer(MeshRenderer& renderer) {
    const size_t slot = renderer.slot_;
    if (slot >= renderers_.size() || renderers_[slot] != &renderer) return;
    // Swap with the last: batches do not depend on the order within a mesh.
    renderers_[slot] = renderers_.back();
    renderers_[slot]->slot_ = slot;
    renderers_.pop_back();
    builder_->RendererChanged(slot);
}

void Renderer::RendererChanged(MeshRenderer& renderer) {
    const size_t slot = renderer.slot_;
    if (slot < renderers_.size() && renderers_[slot] == &renderer) builder_->RendererChanged(slot);
}

void Renderer::AddLight(Light& light) {
    lights_.push_back(&light);
}

void Renderer::RemoveLight(Light& light) {
    std::erase(lights_, &light);
}

void Renderer::AddText(WorldText& text) {
    text.slot_ = texts_.size();
    texts_.push_back(&text);
}

void Renderer::RemoveText(WorldText& text) {
    const size_t slot = text.slot_;
    if (slot >= texts_.size() || texts_[slot] != &text) return;
    // Swap with the last: the texts are sorted by distance as they are drawn.
    texts_[slot] = texts_.back();
    texts_[slot]->slot_ = slot;
    texts_.pop_back();
}

}  // namespace engine
