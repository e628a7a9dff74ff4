// The game's start-up to the main menu on a chosen saved record, for the screens between
// levels (taps come from the screens' fixture): the sounds and buzzes since a mark, and a fresh
// vibration switch around every test (it is process-wide, as on a device).
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/platform.h"
#include "engine/ui/selectable.h"
#include "game/sim/scenario_ui.h"
#include "tests/game/screens_fixture.h"

namespace game::test {

// A saved record: the default one with some fields changed ({"money": 5000, "level": 3}), and
// the skins owned (by number) when given.
inline std::map<std::string, engine::StoreValue> SavedRecord(const nlohmann::json& changes,
                                                             const std::vector<int>& owned = {}) {
    nlohmann::json record = nlohmann::json::parse(kDefaultRecord);
    record.update(changes);
    std::map<std::string, engine::StoreValue> stored{{"_data", record.dump()}};
    for (int skin : owned)
        stored["SaveSkinBought" + std::to_string(skin)] = 1;
    return stored;
}

class MenusFixture : public ScreensFixture {
protected:
    void SetUp() override {
        engine::Platform::ResetVibrationSwitch();
        ScreensFixture::SetUp();
    }
    void TearDown() override { engine::Platform::ResetVibrationSwitch(); }

    // A new engine on this saved record (none: a first run), started up to the main menu.
    void StartUpWith(const std::map<std::string, engine::StoreValue>& stored = {}) {
        StartEngine({.stored = stored});
        StartUp();
        RunFrames(30);  // the menu's switch and the loading screen's closing are over
    }
    // The same on what the running game has saved: the app started again.
    void Restart() {
        const auto saved = backend().LastSaved();
        engine::Platform::ResetVibrationSwitch();
        StartUpWith(saved);
    }

    engine::Selectable* Control(const std::string& path) { return FindControl(engine(), path); }

    // Marks now: Clips() and Buzzes() tell what came after.
    void Mark() {
        soundMark_ = platform().Sounds().End();
        buzzMark_ = platform().VibrationRecords().End();
    }
    // The sound effects started since the mark, by clip name ("Accept", "Upgrade").
    std::vector<std::string> Clips() {
        std::vector<std::string> names;
        for (const engine::SoundRecord& sound : platform().Sounds().Since(soundMark_)) {
            if (sound.kind == engine::SoundRecord::Kind::Stop) continue;
            if (sound.clip.rfind("Audio/BGM/", 0) == 0) continue;  // the music's loops
            names.push_back(sound.clip.substr(sound.clip.rfind('/') + 1));
        }
        return names;
    }
    std::vector<int> Buzzes() {
        std::vector<int> ms;
        for (const auto& buzz : platform().VibrationRecords().Since(buzzMark_))
            ms.push_back(buzz.milliseconds);
        return ms;
    }

private:
    size_t soundMark_ = 0;
    size_t buzzMark_ = 0;
};

}  // namespace game::test
