// The pop-ups of what the player gains in a level, placed under the level root so a rebuild
// takes them: the multiplier a smashed wall brings ("x2.5", written as the walls' labels are)
// rising from where the wall's label stood, and the coins a prop pays ("+5") over the prop as it
// sticks, riding along with the ball.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "game/level/world_popup.h"

namespace game {

class ScorePopup {
public:
    // Above the wall object, where its label stands.
    static constexpr float kWallPopHeight = 1.85f;

    // "x" and the multiplier, without a trailing ".0": x2, x2.5, x5.5.
    static std::string MultiplierText(float multiplier);
    // "+" and the coins: +5.
    static std::string CoinsText(int coins);

    static const WorldPopup::Look& MultiplierLook();
    static const WorldPopup::Look& CoinsLook();

    // The new multiplier over a wall at `wallAt` (the wall object's position), keeping pace
    // with the ball down the finish run.
    static void Multiplier(float multiplier, const glm::vec3& wallAt, engine::Object* ball);
    // The coins over a prop at `propAt`, riding with the ball.
    static void Coins(int coins, const glm::vec3& propAt, engine::Object* ball);
};

}  // namespace game
