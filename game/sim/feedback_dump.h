// Sounds started and vibrations accepted since the previous dump, read from the headless
// platform's records, and the music's state.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace engine {
class NullPlatform;
}

namespace game {

class FeedbackDump {
public:
    // [{"frame":..., "sfx":"KICK", "clip":"Audio/SFX/Kick", "muted":false, "pitch":1}, ...] since
    // last time; the music's starts are under Music instead.
    nlohmann::ordered_json Sounds(const engine::NullPlatform& platform);
    // {"clip":"Audio/BGM/Menu" or null, "playing":..., "muted":..., "starts":[{"frame":...,
    // "clip":...}, ...]}: the music source now, and the tracks started since last time (only
    // the headless platform records those; elsewhere the list is empty).
    nlohmann::ordered_json Music(const engine::NullPlatform* platform);
    // [{"frame":..., "ms":10}, ...] since last time.
    nlohmann::ordered_json Vibrations(const engine::NullPlatform& platform);

private:
    size_t soundsSeen_ = 0;
    size_t musicSeen_ = 0;
    size_t vibrationsSeen_ = 0;
};

}  // namespace game
