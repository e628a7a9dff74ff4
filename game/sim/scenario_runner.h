// Runs the game headless on the deterministic clock, driven by a script of one command per line
// (see the README for the commands and the dump format).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/render/render_backend.h"

namespace game {

struct ScenarioOptions {
    std::optional<std::filesystem::path> storeFolder;  // none: an in-memory store
    std::filesystem::path assetsFolder;
    int fps = 60;
    int width = 1080;
    int height = 1920;
    uint64_t seed = 1;
    // Makes the backend `screenshot` draws with; none: screenshots are refused.
    engine::RenderBackendFactory pictureBackend;
};

// Exit status: 0 when every line ran, 2 at the first wrong line ("line N: ..." on err).
int RunScenario(const ScenarioOptions& options, std::istream& script, std::ostream& out,
                std::ostream& err);

}  // namespace game
