// The finish run's feel: for a ball carrying N props kicked at weight level W on a real stage,
// how many walls it smashes (the multiplier) and how long from the kick to the level's report.
// Prints a table; `finish_run [STAGE [ASSETS [PROPS [WEIGHTS]]]]` (default stage 1 of the game's
// assets, props 0,5,10,15,20,25,30,40 and weights 1-6; PROPS and WEIGHTS are comma-separated
// lists). Each cell kicks the ball from five places across the track (x = -2 .. 2) and shows the
// lowest and highest multiplier, and the longest time from the kick to the report.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/storage/memory_backend.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"

namespace {

struct Result {
    float multiplier = 0.0f;
    double secondsAfterKick = 0.0;
    bool reported = false;
};

// Builds the stage, gives the ball `props` props' worth of size and count, places it just before
// the finish line and plays the finish.
Result PlayFinish(const char* assets, int stage, int props, int weight, float x) {
    game::ScenarioOptions options;
    options.assetsFolder = assets;
    auto host = game::StartHeadlessGame(options, std::make_unique<engine::KeyValueStore>(
                                                     std::make_unique<engine::MemoryBackend>()));
    game::GameManager& manager = *game::GameManager::Instance();
    manager.SetLevel(stage);
    manager.SetUpgradeWeight(weight);
    manager.StartRoutine(manager.Preload());
    const double frame = 1.0 / 60.0;
    for (int i = 0; i < 30; ++i)
        host->RunFrame(frame);
    game::LevelController* level = manager.LevelController.get();
    game::PlayerControl* ball = level ? level->playerControl.get() : nullptr;
    if (!ball || !level->finish) return {};
    ball->totalScale = props;
    ball->size += 0.02f * static_cast<float>(props);
    ball->transform().SetLocalScale(glm::vec3(ball->size));
    const float finishZ = level->finish->transform().position().z;
    ball->transform().SetPosition({x, 0.5f * ball->size, finishZ - 2.0f});
    manager.IsGameplay = true;
    level->playerFollow->StartRun();
    Result result;
    double kickedAt = -1.0;
    for (int i = 0; i < 60 * 30 && !manager.lastReport; ++i) {
        host->RunFrame(frame);
        if (kickedAt < 0.0 && ball->lastKickForce) kickedAt = host->clock().time();
    }
    if (manager.lastReport) {
        result.reported = true;
        result.multiplier = manager.lastReport->multiplier;
        result.secondsAfterKick = manager.lastReport->time - kickedAt;
    }
    return result;
}

// "0,5,10" as numbers; the fallback when the text is missing or holds none.
std::vector<int> NumberList(const char* text, std::vector<int> fallback) {
    if (!text) return fallback;
    std::vector<int> numbers;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) numbers.push_back(std::atoi(item.c_str()));
    return numbers.empty() ? fallback : numbers;
}

}  // namespace

int main(int argc, char** argv) {
    engine::SetConsoleLogLevel(engine::LogLevel::Error);
    const int stage = argc > 1 ? std::atoi(argv[1]) : 1;
    const char* assets = argc > 2 ? argv[2] : ROLLKICK_DEFAULT_ASSETS;
    const std::vector<int> propCounts =
        NumberList(argc > 3 ? argv[3] : nullptr, {0, 5, 10, 15, 20, 25, 30, 40});
    const std::vector<int> weights = NumberList(argc > 4 ? argv[4] : nullptr, {1, 2, 3, 4, 5, 6});
    std::printf(
        "stage %d: lowest-highest multiplier over five kicks across the track (longest "
        "time from kick to report)\n",
        stage);
    std::printf("props ");
    for (int weight : weights)
        std::printf("     weight %d      ", weight);
    std::printf("\n");
    for (int props : propCounts) {
        std::printf("%5d ", props);
        for (int weight : weights) {
            float low = 10.0f, high = 0.0f;
            double slowest = 0.0;
            bool all = true;
            for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) {
                const Result r = PlayFinish(assets, stage, props, weight, x);
                all = all && r.reported;
                low = std::min(low, r.multiplier);
                high = std::max(high, r.multiplier);
                slowest = std::max(slowest, r.secondsAfterKick);
            }
            if (all)
                std::printf("  x%.1f-%.1f (%3.1f s)", low, high, slowest);
            else
                std::printf("  no report        ");
        }
        std::printf("\n");
    }
    return 0;
}
