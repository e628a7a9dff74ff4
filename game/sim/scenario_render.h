// The scenario runner's picture side: the `screenshot FILE` command (the current frame drawn at
// the runner's size into a PNG, on a GL backend made on first use).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {
class Engine;
}

namespace game {

class ScenarioRender {
public:
    // Frames are counted by the engine's renderer from now on; pictures come from a backend
    // made by makePictureBackend (none: screenshots are refused).
    ScenarioRender(engine::Engine& engine, engine::RenderBackendFactory makePictureBackend);
    ~ScenarioRender();

    // `screenshot FILE`; false with a message when no picture can be made or written.
    bool Screenshot(const std::vector<std::string>& words, std::string& error);

private:
    engine::Engine* engine_;
    engine::RenderBackendFactory makePictureBackend_;
    std::unique_ptr<engine::RenderBackend> pictureBackend_;
};

}  // namespace game
