// Screenshots of the scenario runner; see scenario_render.h.
#include "game/sim/scenario_render.h"

#include "engine/app/engine.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace game {

ScenarioRender::ScenarioRender(engine::Engine& engine,
                               engine::RenderBackendFactory makePictureBackend)
    : engine_(&engine), makePictureBackend_(std::move(makePictureBackend)) {
    // The returned renderer is not kept; the call is made for its effect on the engine, before the
    // first frame runs.
    engine::Renderer::Of(engine);
}

ScenarioRender::~ScenarioRender() = default;

bool ScenarioRender::Screenshot(const std::vector<std::string>& words, std::string& error) {
    // The assignment binds tighter than the comma, so the message is stored first and false is
    // what gets returned.
    if (words.size() != 2) return error = "screenshot takes a file name", false;
    if (!makePictureBackend_) return error = "screenshot: this build has no GL renderer", false;
    // The backend is kept for later screenshots. If the factory gives none, the pointer stays
    // empty and the next screenshot asks again.
    if (!pictureBackend_) pictureBackend_ = makePictureBackend_();
    engine::Image picture;
    if (!pictureBackend_ || !engine::Renderer::Of(*engine_).Capture(*pictureBackend_, &picture)) {
        return error = "screenshot: no GL picture (EGL is not available)", false;
    }
    std::string why;
    if (!engine::WritePng(picture, words[1], &why)) return error = "screenshot: " + why, false;
    return true;
}

}  // namespace game
