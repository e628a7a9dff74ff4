// The engine's renderer: a system that draws the scene once a frame, last. It reads the first
// active Camera, every live MeshRenderer and WorldText, the first live Light and the particles of
// the enabled particle systems, culls what the camera and the shadow map cannot see, groups
// instances by mesh (one draw call per mesh and pass, whatever the number of objects) and the
// particles into at most two blended batches, and hands the frame to its backend: the null backend
// until another is set. The scene is drawn at the render resolution (the screen's times the render
// scale) and scaled up to the screen.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/system.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/render_backend.h"

namespace engine {

class Camera;
class EngineServices;
class Light;
class MeshRenderer;
class ParticleSystem;
class WorldText;

namespace render::detail {
class FrameBuilder;
class MeshTable;
}  // namespace render::detail

// The colour an object takes in a flat picture (channels in 0..1); none leaves it out.
using FlatColouring = std::function<std::optional<glm::vec3>(const MeshRenderer&)>;

class Renderer : public System {
public:
    static constexpr float kMaxRenderScale = 2.0f;

    explicit Renderer(EngineServices& engine);
    ~Renderer() override;

    // The engine's renderer, added on first use.
    static Renderer& Of(EngineServices& engine);

    // Frames are drawn with this backend from now on; null sets the null backend.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

    // The render resolution as a fraction of the screen's, 0 < scale <= kMaxRenderScale; other
    // values are refused with a warning.
    float renderScale() const { return renderScale_; }
    void SetRenderScale(float scale);
    // Render resolution for the screen as it is now (at least 1 x 1).
    int renderWidth() const;
    int renderHeight() const;

    // While anything covers it, no world text is drawn: screens that stand over the world (a
    // level's result) add a cover while they are up, so labels and pop-ups of the world never
    // show through them. Covers count: each added one must be removed once.
    void AddWorldTextCover() { ++worldTextCovers_; }
    void RemoveWorldTextCover();
    bool worldTextCovered() const { return worldTextCovers_ > 0; }
    // While anything covers it the world is not drawn at all (a black picture under the UI): a
    // screen that hides the whole world (the start-up's loading screen) adds a cover while it
    // is opaque, and a phone does not spend its frames drawing what nobody sees. Covers count.
    void AddWorldCover() { ++worldCovers_; }
    void RemoveWorldCover();
    bool worldCovered() const { return worldCovers_ > 0; }

    // What the last drawn frame took (zeros before the first).
    const FrameStats& lastFrame() const { return lastFrame_; }

    // Frames are built and drawn once a frame while this is on (the default). Headless tools that
    // never look at a picture (the bot) switch it off; Capture still draws on request.
    bool drawing() const { return drawing_; }
    void SetDrawing(bool drawing) { drawing_ = drawing; }

    void Draw() override;
    // Draws the scene as it is now with `target` at the screen's size and reads the picture
    // back; false when the backend cannot give pictures. `stats`, when given, gets what it took.
    bool Capture(RenderBackend& target, Image* picture, FrameStats* stats = nullptr);
    // Draws the scene as it is now as a flat picture at the screen's size and full resolution:
    // each MeshRenderer `colourOf` gives a colour is drawn unlit in exactly that colour, nearer
    // ones hiding farther ones as usual, over black; the others, shadows, the sky, fog, world
    // text, particles and the UI are left out. For masks and object-id pictures, which count
    // what the camera shows of an object. False when the backend cannot give pictures.
    bool CaptureFlat(RenderBackend& target, const FlatColouring& colourOf, Image* picture);

    // A mesh file by resource path (through the engine's resources); none when there is none.
    std::shared_ptr<const Mesh> LoadMesh(std::string_view path);

    // Registration, from the components' enable and disable calls.
    void AddRenderer(MeshRenderer& renderer);
    void RemoveRenderer(MeshRenderer& renderer);
    // From a registered MeshRenderer whose mesh or material changed.
    void RendererChanged(MeshRenderer& renderer);
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    void AddText(WorldText& text);
    void RemoveText(WorldText& text);

private:
    bool drawing_ = true;
    int worldTextCovers_ = 0;
    int worldCovers_ = 0;
    // Prepares frame_ for a picture of outputWidth x outputHeight; a flat one with `flat`.
    // drawStep: called from the engine's draw step (Draw), not for a capture on request.
    void BuildFrame(int outputWidth, int outputHeight, const FlatColouring* flat = nullptr,
                    bool drawStep = false);
    Camera* FindCamera() const;

    EngineServices* engine_;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<render::detail::MeshTable> meshes_;
    std::unique_ptr<render::detail::FrameBuilder> builder_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<WorldText*> texts_;
    std::vector<const ParticleSystem*> particleSystems_;  // this frame's, from the effects system
    float renderScale_ = 1.0f;
    RenderFrame frame_;
    FrameStats lastFrame_;
};

}  // namespace engine
