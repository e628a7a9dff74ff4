// Screenshots and the render dump of the scenario runner; see scenario_render.h.
#include "game/sim/scenario_render.h"

#include "engine/app/engine.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "game/sim/game_properties.h"

namespace game {

ScenarioRender::ScenarioRender(engine::Engine& engine,
                               engine::RenderBackendFactory makePictureBackend)
    : engine_(&engine), makePictureBackend_(std::move(makePictureBackend)) {
    engine::Renderer::Of(engine);
}

ScenarioRender::~ScenarioRender() = default;

bool ScenarioRender::Screenshot(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 2) return error = "screenshot takes a file name", false;
    if (!makePictureBackend_) return error = "screenshot: this build has no GL renderer", false;
    if (!pictureBackend_) pictureBackend_ = makePictureBackend_();
    engine::Image picture;
    if (!pictureBackend_ || !engine::Renderer::Of(*engine_).Capture(*pictureBackend_, &picture)) {
        return error = "screenshot: no GL picture (EGL is not available)", false;
    }
    std::string why;
    if (!engine::WritePng(picture, words[1], &why)) return error = "screenshot: " + why, false;
    return true;
}

nlohmann::ordered_json ScenarioRender::Dump() const {
    const engine::Renderer& renderer = engine::Renderer::Of(*engine_);
    const engine::FrameStats& frame = renderer.lastFrame();
    nlohmann::ordered_json dump;
    dump["drawCalls"] = frame.drawCalls;
    dump["triangles"] = frame.triangles;
    dump["width"] = renderer.renderWidth();
    dump["height"] = renderer.renderHeight();
    dump["renderScale"] = FloatJson(renderer.renderScale());
    return dump;
}

}  // namespace game
