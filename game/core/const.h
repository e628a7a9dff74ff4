// Resource paths and totals shared across the game.
#pragma once

namespace game {

// The paths are prefixes to be completed by the caller, and the folder ones carry their closing
// slash.
struct Const {
    static constexpr const char* UI_PATH = "Prefabs/UI/";
    static constexpr const char* SFX_PATH = "Audio/SFX/";
    static constexpr const char* BGM_PATH = "Audio/BGM/";
    static constexpr const char* PARTICLE_PATH = "Prefabs/VFX/";
    // Ends inside a name, not at a slash: appending "3" gives "Prefabs/Stages/Stage3".
    static constexpr const char* STAGE_PATH = "Prefabs/Stages/Stage";
    static constexpr const char* PLAYER_PATH = "Prefabs/Char/";
    static constexpr int TOTAL_SFX = 11;
    static constexpr int TOTAL_BGM = 2;
    static constexpr int TOTAL_LEVEL = 50;
    static constexpr int SAMPLE_SIZE = 1024;
    static constexpr int TOTAL_BGCOLOR = 6;
    static constexpr int TOTAL_COLOR = 8;
    static constexpr int MAX_ENVIRONMENT = 30;
};

}  // namespace game
