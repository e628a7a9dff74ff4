// A whole level through the scenario runner on the game's own first stage, untouched by the
// finger: what the dump tells of the ball, the kicker, the camera, the sounds, the vibrations and
// the effects from the run's start to the win, and that a fresh dump repeats none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/win_celebration.h"
#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

using nlohmann::json;

// The dumps of a script that must run to its end.
std::vector<json> RunDumps(const std::string& script) {
    ScriptRun run = RunScenarioScript(script);
    EXPECT_EQ(run.status, 0) << run.err;
    return std::move(run.dumps);
}

std::vector<std::string> Effects(const json& sounds) {
    std::vector<std::string> names;
    for (const json& sound : sounds) {
        if (!sound["sfx"].is_null() && sound["sfx"] != "STICK") names.push_back(sound["sfx"]);
    }
    return names;
}

TEST(LevelScenario, AStraightRunOnTheFirstStageIsWonAndTheDumpTellsHow) {
    const std::vector<json> dumps = RunDumps(R"(
        call AudioManager.Preload
        frames 5
        call GameManager.Preload
        frames 30
        dump
        set IsGameplay true
        call PlayerFollow.StartRun
        frames 60
        dump
        wait 30
        dump
        dump
    )");
    ASSERT_EQ(dumps.size(), 4u);
    const json& idle = dumps[0];
    EXPECT_EQ(idle["ball"]["state"], "Idle");
    EXPECT_EQ(idle["ball"]["constraints"], "sideways-locked");
    EXPECT_EQ(idle["kicker"]["state"], "Idle");
    EXPECT_EQ(idle["camera"]["view"], "run");
    EXPECT_TRUE(idle["effects"].empty());

    const json& running = dumps[1];
    EXPECT_EQ(running["ball"]["state"], "Running");
    EXPECT_EQ(running["kicker"]["state"], "Run");
    EXPECT_TRUE(running["kicker"]["attached"]);
    EXPECT_FLOAT_EQ(running["ball"]["velocity"][2].get<float>(), 5.0f);

    const json& won = dumps[2];
    EXPECT_EQ(won["ball"]["state"], "Ended");
    EXPECT_EQ(won["ball"]["constraints"], "all-locked");
    EXPECT_FLOAT_EQ(won["ball"]["kickForce"].get<float>(),
                    std::max(25000.0f, 5000.0f * won["ball"]["totalScale"].get<float>()));
    EXPECT_EQ(won["kicker"]["state"], "Win");
    EXPECT_FALSE(won["kicker"]["attached"]);
    EXPECT_EQ(won["camera"]["view"], "finish-run");
    EXPECT_FLOAT_EQ(won["camera"]["fov"].get<float>(), won["session"]["baseFov"].get<float>() + 11);
    const int walls = won["level"]["walls"];
    EXPECT_GE(walls, 2);
    EXPECT_FLOAT_EQ(won["session"]["Multiplier"].get<float>(), 1.0f + 0.5f * walls);
    EXPECT_EQ(won["level"]["props"].get<int>() + won["ball"]["totalScale"].get<int>(),
              idle["level"]["props"].get<int>());

    // One kick, a crash per wall, then the cheer and the hole sound in the same frame, and the
    // win screen's fanfare when it opens 2.5 s later.
    std::vector<std::string> expected{"KICK"};
    expected.insert(expected.end(), walls, "CRASH");
    expected.insert(expected.end(), {"FINISH", "FINISH_HOLE", "WIN"});
    EXPECT_EQ(Effects(won["sounds"]), expected);
    const json& fanfare = won["sounds"].back();
    const json& hole = won["sounds"][won["sounds"].size() - 2];
    EXPECT_EQ(hole["frame"], won["sounds"][won["sounds"].size() - 3]["frame"]);
    EXPECT_NEAR(fanfare["frame"].get<int>() - hole["frame"].get<int>(), 150, 2);
    EXPECT_FALSE(hole["muted"]);

    // The whoosh goes with the kick, in its frame; the ball rumbled on its way to the finish.
    auto firstOf = [](const json& sounds, const std::string& clip) {
        for (const json& sound : sounds)
            if (sound["clip"] == clip) return sound;
        return json();
    };
    const json whoosh = firstOf(won["sounds"], "Audio/SFX/Whoosh");
    ASSERT_FALSE(whoosh.is_null());
    EXPECT_EQ(whoosh["frame"], firstOf(won["sounds"], "Audio/SFX/Kick")["frame"]);
    EXPECT_EQ(whoosh["pitch"], 1.0);
    EXPECT_FALSE(firstOf(running["sounds"], "Audio/SFX/Roll").is_null());

    std::vector<int> buzzes;
    for (const json& v : won["vibrations"])
        if (v["ms"] != 10) buzzes.push_back(v["ms"]);
    std::vector<int> expectedBuzzes{50};
    expectedBuzzes.insert(expectedBuzzes.end(), walls, 25);
    EXPECT_EQ(buzzes, expectedBuzzes);

    int confetti = 0, wallConfetti = 0;
    for (const json& effect : won["effects"]) {
        EXPECT_EQ(effect["parent"], "level");  // the timed ones are gone by now
        confetti += effect["name"] == "Confetti";
        wallConfetti += effect["name"] == "Confetti_Wall";
    }
    EXPECT_EQ(confetti, 2 + WinCelebration::kBursts);  // the ball's two and the celebration's
    EXPECT_EQ(wallConfetti, 2 * walls);

    EXPECT_TRUE(dumps[3]["sounds"].empty());  // nothing repeated in the next dump
    EXPECT_TRUE(dumps[3]["vibrations"].empty());
}

}  // namespace
}  // namespace game::test
