// Scene-wide drawing settings: the sky behind everything.
#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

namespace engine {

// A gradient sky: colour at the zenith, at the horizon and below it.
struct SkyMaterial {
    std::string name;
    glm::vec3 top{0.35f, 0.6f, 0.95f};
    glm::vec3 horizon{0.85f, 0.92f, 1.0f};
    glm::vec3 ground{0.55f, 0.6f, 0.7f};
};

struct RenderSettings {
    std::optional<SkyMaterial> sky;
};

}  // namespace engine
