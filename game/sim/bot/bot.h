// The bot: plays stages headless through the real game flow, steering only with pointer events,
// and prints one JSON line per stage and a summary (see the README).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace game::bot {

enum class Policy {
    Collect,   // gather props while keeping on the floor
    Straight,  // never touch the screen
    Off,       // steer off the track
};

std::optional<Policy> PolicyFromName(std::string_view name);

struct BotOptions {
    int firstStage = 1;
    int lastStage = 50;
    int fps = 60;
    int upgradeSpeed = 1;
    int upgradeSize = 1;
    int upgradeWeight = 1;
    Policy policy = Policy::Collect;
    uint64_t seed = 1;
    int width = 1080;
    int height = 1920;
    std::filesystem::path assetsFolder;
};

// Exit status 0, or 2 (with a message on err) for unusable options.
int RunBot(const BotOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game::bot
