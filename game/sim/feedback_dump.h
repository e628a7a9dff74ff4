// Sounds started and vibrations accepted since the previous dump, read from the headless
// platform's records.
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
    // last time.
    nlohmann::ordered_json Sounds(const engine::NullPlatform& platform);
    // [{"frame":..., "ms":10}, ...] since last time.
    nlohmann::ordered_json Vibrations(const engine::NullPlatform& platform);

private:
    size_t soundsSeen_ = 0;
    size_t vibrationsSeen_ = 0;
};

}  // namespace game
