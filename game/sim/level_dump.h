// The level's state as JSON for the scenario runner's dump: the ball, the kicker, the camera and
// the level's counters.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

class GameManager;

// Null when the level has no ball.
nlohmann::ordered_json BallJson(const GameManager& manager);
// Null when the level has no kicker.
nlohmann::ordered_json KickerJson(const GameManager& manager);
nlohmann::ordered_json CameraJson(const GameManager& manager);
// Props still on the track, walls broken and the finish line's z (null without a level).
nlohmann::ordered_json LevelJson(const GameManager& manager);

// The live effects the spawner placed: [{"name", "position", "parent": "level" or "scene"}, ...].
nlohmann::ordered_json EffectsJson(const GameManager& manager);

// The pop-ups standing in the level: [{"text", "position", "scale", "alpha"}, ...].
nlohmann::ordered_json PopupsJson(const GameManager& manager);

// "Running", "Wind-up", ... for a ball state.
const char* BallStateName(int state);

}  // namespace game
