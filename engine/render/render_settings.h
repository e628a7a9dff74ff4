// Scene-wide drawing settings: the sky behind everything, the fog that fades the far track into
// the horizon, the light the sky gives, shadows and edge smoothing.
#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

namespace engine {

// A gradient sky: colour at the zenith, at the horizon and below it. Drawn as a vertical
// gradient on screen: the top colour at the top edge, the horizon colour on the horizon line,
// the ground colour at the bottom edge.
struct SkyMaterial {
    std::string name;
    glm::vec3 top{0.35f, 0.6f, 0.95f};
    glm::vec3 horizon{0.85f, 0.92f, 1.0f};
    glm::vec3 ground{0.55f, 0.6f, 0.7f};
};

// Distance fog towards the sky's horizon colour: none nearer than start, full at end.
struct FogSettings {
    bool enabled = true;
    float start = 35.0f;
    float end = 140.0f;
};

// Soft shadows of the main light, drawn for what lies within `distance` of the camera.
struct ShadowSettings {
    bool enabled = true;
    float distance = 25.0f;
    int mapSize = 1024;     // texels along each side of the shadow map
    float softness = 1.5f;  // filter spread, in shadow-map texels
};

struct RenderSettings {
    std::optional<SkyMaterial> sky;  // none: the SkyMaterial defaults
    FogSettings fog;
    ShadowSettings shadows;
    // How strongly the sky lights everything from all sides (0 = only the sun).
    float ambientStrength = 0.55f;
    // Samples per pixel for smooth edges (1 = off); the backend uses at most what it supports.
    int antialiasing = 4;
};

}  // namespace engine
