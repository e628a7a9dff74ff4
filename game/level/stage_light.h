// How a stage's theme lights its world: the sun's colour, strength and direction, how dark its
// shadows are and how strongly the sky lights everything from all sides. It sits on the stage's
// root; the game applies it to the scene's sun when it builds the stage (the game manager).
#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace game {

class StageLight : public engine::Component {
public:
    ENGINE_COMPONENT(StageLight, engine::Component)
    std::string theme;  // the theme's name, for tools and tests
    glm::vec3 color{1.0f, 0.93f, 0.8f};
    float intensity = 1.0f;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the sun's, in the world
    float shadowStrength = 0.6f;
    float ambient = 0.55f;  // the sky's share of the light
};

}  // namespace game
