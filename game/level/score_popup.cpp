/*
 * Turns a gain into floating text: the two public calls format the number, choose a look and a
 * place, and pass them to one local helper. The helper looks up the ball's level and puts the
 * pop-up under that level's root, with the ball as the object to follow. Without a ball or a level
 * there is no pop-up and no error. Both looks are built on first use and shared by reference after
 * that.
 */
#include "game/level/score_popup.h"

#include <cmath>
#include <cstdio>

#include "engine/app/engine.h"
#include "game/level/level_controller.h"

namespace game {

namespace {

// The root of the level the ball rolls in; the pop goes with the level.
engine::Object* LevelRoot(const engine::Object* ball) {
    LevelController* level = ball ? LevelController::Of(*ball) : nullptr;
    return level ? &level->object() : nullptr;
}

void Spawn(const std::string& text, const glm::vec3& at, const WorldPopup::Look& look,
           engine::Object* ball) {
    engine::Object* root = LevelRoot(ball);
    // Without a level there is nothing to pop over (and nothing would take the pop away).
    if (!root) return;
    WorldPopup::Spawn(root->scene(), root, text, at, look, ball);
}

}  // namespace

std::string ScorePopup::MultiplierText(float multiplier) {
    char text[32];
    // Rounding to hundredths caps the label at two decimals, where %g alone would show up to six
    // significant digits: 2.3333 becomes x2.33, and 2.0 becomes x2.
    std::snprintf(text, sizeof text, "x%g", std::round(multiplier * 100.0f) / 100.0f);
    return text;
}

std::string ScorePopup::CoinsText(int coins) {
    return "+" + std::to_string(coins);
}

const WorldPopup::Look& ScorePopup::MultiplierLook() {
    static const WorldPopup::Look look = [] {
        WorldPopup::Look l;
        l.size = 0.75f;
        l.seconds = 0.9f;
        l.rise = 1.2f;
        l.grow = 0.25f;
        l.overshoot = 1.35f;
        l.fadeFrom = 0.55f;
        l.color = {1.0f, 0.86f, 0.2f, 1.0f};
        l.outlineColor = {0.45f, 0.12f, 0.05f, 1.0f};
        l.followAxes = {0.0f, 0.0f, 1.0f};  // down the run with the ball, not across
        return l;
    }();
    return look;
}

const WorldPopup::Look& ScorePopup::CoinsLook() {
    static const WorldPopup::Look look = [] {
        WorldPopup::Look l;
        l.size = 0.6f;
        l.seconds = 0.6f;
        l.rise = 1.0f;
        l.grow = 0.2f;
        l.overshoot = 1.2f;
        l.fadeFrom = 0.4f;
        l.color = {1.0f, 0.92f, 0.35f, 1.0f};
        l.outlineColor = {0.35f, 0.22f, 0.05f, 1.0f};
        // All three axes, so the text keeps beside the ball whichever way it rolls or bounces.
        l.followAxes = {1.0f, 1.0f, 1.0f};
        return l;
    }();
    return look;
}

void ScorePopup::Multiplier(float multiplier, const glm::vec3& wallAt, engine::Object* ball) {
    Spawn(MultiplierText(multiplier), wallAt + glm::vec3(0.0f, kWallPopHeight, 0.0f),
          MultiplierLook(), ball);
}

void ScorePopup::Coins(int coins, const glm::vec3& propAt, engine::Object* ball) {
    Spawn(CoinsText(coins), propAt, CoinsLook(), ball);
}

}  // namespace game
