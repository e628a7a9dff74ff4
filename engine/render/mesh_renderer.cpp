// MeshRenderer: its settings, checked through the render guard, and its registration with the
// engine's renderer while it is live.
#include "engine/render/mesh_renderer.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/internal/guard.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/scene.h"

namespace engine {

// Holds one object's shape, mesh and material, and keeps it registered with the engine's Renderer
// between enable and disable. The setters store a value and then call Changed, which passes the
// news on only while renderer_ is set, so they can also be used before the component is enabled.
// Names are tried as built-in shapes first and as mesh files second.
MeshRenderer::~MeshRenderer() {
    if (renderer_) renderer_->RemoveRenderer(*this);
}

void MeshRenderer::OnEnable() {
    // Without an engine there is no renderer to join; renderer_ stays null, and the later calls
    // that test it do nothing.
    if (!scene().hasEngine()) return;
    renderer_ = &Renderer::Of(engine());
    renderer_->AddRenderer(*this);
}

void MeshRenderer::OnDisable() {
    if (renderer_) renderer_->RemoveRenderer(*this);
    // Cleared so that the destructor does not remove this renderer a second time.
    renderer_ = nullptr;
}

void MeshRenderer::SetShape(MeshShape shape) {
    if (!render::detail::Accept(uint8_t(shape) <= uint8_t(MeshShape::Plane),
                                "MeshRenderer.SetShape", "not a shape")) {
        return;
    }
    shape_ = shape;
    // A mesh is drawn in preference to the shape, so it has to go before the new shape can show.
    mesh_.reset();
    Changed();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    Changed();
}

bool MeshRenderer::SetMeshByName(std::string_view name) {
    // Built-in names win: a mesh file whose resource path is just "Box" cannot be reached through
    // this method.
    if (std::optional<MeshShape> shape = MeshShapeFromName(name)) {
        SetShape(*shape);
        return true;
    }
    std::shared_ptr<const Mesh> loaded;
    int reported = 0;
    if (!name.empty() && scene().hasEngine()) {
        // A malformed file or a refused path is reported by the loading itself, once.
        const int sink = AddLogSink([&reported](LogLevel level, std::string_view) {
            // A count of zero after a failed load means nothing has explained it yet, so the
            // general warning below is given. The sink refers to a local variable and must be
            // removed before this method returns.
            if (level != LogLevel::Info) ++reported;
        });
        loaded = Renderer::Of(engine()).LoadMesh(name);
        RemoveLogSink(sink);
    }
    if (!loaded) {
        if (reported == 0) {
            render::detail::Accept(false, "MeshRenderer.mesh",
                                   "unknown mesh '" + std::string(name) + "'");
        }
        return false;
    }
    mesh_ = std::move(loaded);
    Changed();
    return true;
}

bool MeshRenderer::SetMaterial(const Material& material) {
    const std::string problem = MaterialProblem(material);
    // The whole material is checked before any of it is stored, so one bad field refuses all the
    // others with it.
    if (!render::detail::Accept(problem.empty(), "MeshRenderer.material", problem)) return false;
    material_ = material;
    Changed();
    return true;
}

bool MeshRenderer::SetColor(const glm::vec3& color) {
    // Working on a copy sends the colour through the same check and leaves the current material
    // alone if it fails.
    Material changed = material_;
    changed.color = color;
    return SetMaterial(changed);
}

void MeshRenderer::Changed() {
    if (renderer_) renderer_->RendererChanged(*this);
}

}  // namespace engine
