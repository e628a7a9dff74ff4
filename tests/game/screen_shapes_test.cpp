// The screens on phones upright and sideways and on tablets: on each shape a tour through the
// menu, settings, leave, shop, the level with its pause dialog, and the win and lose screens
// finds no two controls of a screen overlapping and every control inside the screen; on the
// smallest phone every control is at least 44 pixels each way. And a phone turned mid-run plays
// on: the display follows the new shape, the ball still steers, the level is still won.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

using nlohmann::json;

// One dump per stop, the state and the top screen it must show.
const char* const kTour = R"(
    wait 2
    set Tutorial false
    dump
    tap MainMenu/Settings
    wait 0.5
    dump
    tap Settings/Accept
    wait 0.5
    back
    wait 0.5
    dump
    tap Leave/Cancel
    wait 0.5
    tap MainMenu/Shop
    wait 1
    dump
    tap Shop/Home
    wait 1
    tap MainMenu/Play
    wait 0.5
    dump
    tap Gameplay/Pause
    wait 0.5
    dump
    tap Pause/Resume
    wait 4
    set Multiplier 2.5
    set TempMoney 35
    call GameManager.FinishGame true
    wait 4
    dump
    tap Win/Continue
    wait 3
    tap MainMenu/Play
    wait 0.5
    call GameManager.FinishGame false
    wait 3
    dump
)";

struct Stop {
    const char* state;
    const char* top;
};
const Stop kStops[] = {{"MENU", "MainMenu"}, {"SETTINGS", "Settings"}, {"LEAVE", "Leave"},
                       {"SHOP", "Shop"},     {"INGAME", "Gameplay"},   {"INGAME", "Pause"},
                       {"WIN", "Win"},       {"LOSE", "Lose"}};

struct Shape {
    int width, height;
    float leastSide;  // every control at least this many pixels wide and tall (0: no limit)
};

struct Box {
    float x, y, width, height;
};

Box BoxOf(const json& rect) {
    return {rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()};
}

// Sharing more than a hair (half a pixel) of area.
bool Overlap(const Box& a, const Box& b) {
    constexpr float kHair = 0.5f;
    return a.x < b.x + b.width - kHair && b.x < a.x + a.width - kHair &&
           a.y < b.y + b.height - kHair && b.y < a.y + a.height - kHair;
}

std::string ScreenOf(const std::string& path) {
    return path.substr(0, path.find('/'));
}

bool Nested(const std::string& a, const std::string& b) {
    return a.starts_with(b + "/") || b.starts_with(a + "/");
}

// Controls of one screen never overlap, except one inside another (a card's refusal cover, a
// locked cell's lock): a screen over another takes every touch, so only its own compete.
std::vector<std::string> Collisions(const json& controls) {
    std::vector<std::string> found;
    for (auto a = controls.begin(); a != controls.end(); ++a) {
        for (auto b = std::next(a); b != controls.end(); ++b) {
            if (ScreenOf(a.key()) != ScreenOf(b.key()) || Nested(a.key(), b.key())) continue;
            if (Overlap(BoxOf(a.value()), BoxOf(b.value())))
                found.push_back(a.key() + " and " + b.key());
        }
    }
    return found;
}

void ExpectFits(const json& controls, const Shape& shape) {
    constexpr float kHair = 0.5f;
    for (const auto& [path, rect] : controls.items()) {
        const Box box = BoxOf(rect);
        EXPECT_GE(box.x, -kHair) << path;
        EXPECT_GE(box.y, -kHair) << path;
        EXPECT_LE(box.x + box.width, shape.width + kHair) << path;
        EXPECT_LE(box.y + box.height, shape.height + kHair) << path;
        EXPECT_GE(box.width, shape.leastSide) << path;
        EXPECT_GE(box.height, shape.leastSide) << path;
    }
}

TEST(ScreenShapes, EveryScreenFitsWithoutOverlapsOnPhonesAndTablets) {
    const Shape shapes[] = {
        {390, 844, 0},   {844, 390, 0},  {768, 1024, 0},
        {1024, 1366, 0}, {320, 568, 44},  // the smallest phone: a fingertip's 44 pixels
        {2532, 1170, 0},                  // a phone sideways at its device pixels
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        ScenarioOptions options = ShippedAssetsOptions();
        options.width = shape.width;
        options.height = shape.height;
        const ScriptRun run = RunScenarioScript(kTour, options);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), std::size(kStops));
        for (size_t i = 0; i < std::size(kStops); ++i) {
            const json& ui = run.dumps[i]["ui"];
            SCOPED_TRACE(kStops[i].top);
            EXPECT_EQ(ui["state"], kStops[i].state);
            EXPECT_EQ(ui["screens"].back(), kStops[i].top);
            EXPECT_EQ(Collisions(ui["controls"]), std::vector<std::string>{});
            ExpectFits(ui["controls"], shape);
        }
    }
}

TEST(ScreenShapes, APhoneTurnedMidRunPlaysOnToTheWin) {
    // The first stage is won by rolling straight on; the phone is turned twice on the way.
    const ScriptRun run = RunScenarioScript(R"(
        wait 2
        set Tutorial false
        tap MainMenu/Play
        wait 3
        dump
        resize 1920 886
        frames 1
        dump
        pointer down 960 443
        frames 1
        pointer move 1160 443
        frames 20
        dump
        pointer up
        frames 20
        resize 886 1920
        wait 25
        dump
    )",
                                            [] {
                                                ScenarioOptions options = ShippedAssetsOptions();
                                                options.width = 886;
                                                options.height = 1920;
                                                return options;
                                            }());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    const json& upright = run.dumps[0];
    const json& turned = run.dumps[1];
    EXPECT_EQ(upright["ball"]["state"], "Running");
    EXPECT_EQ(turned["ball"]["state"], "Running");
    // The camera widens sideways instead of narrowing from top to bottom.
    EXPECT_GT(upright["session"]["baseFov"].get<float>(), 70.0f);
    EXPECT_NEAR(turned["session"]["baseFov"].get<float>(), 65.81f, 1e-2f);
    EXPECT_EQ(turned["camera"]["fov"], turned["session"]["baseFov"]);
    // The display is laid out for the new shape the frame after: the pause button moved to the
    // new top-right corner.
    const Box pause = BoxOf(turned["ui"]["controls"]["Gameplay/Safe/Content/InGame/Pause"]);
    EXPECT_GT(pause.x, 1920 - 200);
    EXPECT_LT(pause.y + pause.height, 200);
    ExpectFits(turned["ui"]["controls"], {1920, 886, 0});

    const json& steered = run.dumps[2];
    EXPECT_GT(steered["ball"]["position"][0].get<float>(),
              turned["ball"]["position"][0].get<float>() + 0.1f);
    EXPECT_GT(steered["ball"]["position"][2].get<float>(),
              turned["ball"]["position"][2].get<float>());

    const json& won = run.dumps[3];
    EXPECT_EQ(won["ui"]["state"], "WIN");
    EXPECT_EQ(won["record"]["Level"], 2);
    EXPECT_EQ(won["session"]["baseFov"], upright["session"]["baseFov"]);
}

TEST(ScreenShapes, ResizeRefusesSizesNoScreenHas) {
    for (const char* line : {"resize 0 800", "resize 800", "resize 16385 800", "resize a b"}) {
        const ScriptRun run = RunScenarioScript(std::string("frames 1\n") + line + "\n");
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.err.find("line 2: resize"), std::string::npos) << line << ": " << run.err;
    }
}

}  // namespace
}  // namespace game::test
