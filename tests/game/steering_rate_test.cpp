// Steering at any frame rate: the same finger travel over the same real time moves the ball as
// far sideways whether the frames come 20 or 144 times a second, also where a slow frame holds
// two or three physics steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

struct Drag {
    float pixels;   // finger travel, to the right when positive
    float seconds;  // spread evenly over this much real time
};

// A run started on the first stage, then a press, the drag frame by frame and the finger held
// still until a second after the press; the ball's x then.
float SidewaysTravel(int fps, const Drag& drag) {
    std::string script = R"(
        wait 2
        set Tutorial false
        set IsGameplay true
        call PlayerFollow.StartRun
        wait 0.2
        pointer down 540
        frames 1
    )";
    const int moves = static_cast<int>(std::lround(drag.seconds * static_cast<float>(fps)));
    for (int i = 1; i <= moves; ++i) {
        const float x = 540.0f + drag.pixels * static_cast<float>(i) / static_cast<float>(moves);
        script += "pointer move " + std::to_string(x) + "\nframes 1\n";
    }
    script += "frames " + std::to_string(fps - moves - 1) + "\ndump\n";
    ScenarioOptions options = ShippedAssetsOptions();
    options.fps = fps;
    const ScriptRun run = RunScenarioScript(script, options);
    EXPECT_EQ(run.status, 0) << run.err;
    if (run.dumps.size() != 1) return NAN;
    EXPECT_EQ(run.dumps[0]["ball"]["state"], "Running");
    return run.dumps[0]["ball"]["position"][0].get<float>();
}

TEST(SteeringRate, TheSameDragMovesTheBallAsFarAtEveryFrameRate) {
    const Drag drags[] = {
        {60.0f, 0.5f},   // a steady slide to the right
        {-40.0f, 0.1f},  // a quick flick to the left, two frames at 20 a second
    };
    const int rates[] = {20, 30, 60, 120, 144};
    for (const Drag& drag : drags) {
        const float reference = SidewaysTravel(60, drag);
        // Far enough to tell, and the way the finger went.
        EXPECT_GT(std::fabs(reference), 0.3f) << drag.pixels << " px";
        EXPECT_EQ(std::signbit(reference), std::signbit(drag.pixels)) << drag.pixels << " px";
        for (int fps : rates) {
            EXPECT_NEAR(SidewaysTravel(fps, drag), reference, std::fabs(reference) * 0.05f)
                << drag.pixels << " px over " << drag.seconds << " s at " << fps << " fps";
        }
    }
}

}  // namespace
}  // namespace game::test
