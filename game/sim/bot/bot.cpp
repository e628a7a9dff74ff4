/*
 * Plays a range of stages one after another in a single headless game at a fixed time step, and
 * writes a JSON line for each stage and then a summary. RunBot checks the options and asks one
 * BotRun for each stage in turn; BotRun runs frames until the level is built, then lets a Driver
 * steer before each frame until the game files its level report. The stages share one engine and
 * game manager, so they must be played in sequence. Limits and level times are in game time, while
 * the ms figures are wall-clock time.
 */
#include "game/sim/bot/bot.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/effects/effects_system.h"
#include "engine/render/renderer.h"
#include "engine/storage/memory_backend.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/level/wall.h"
#include "game/sim/bot/driver.h"
#include "game/sim/game_properties.h"
#include "game/ui/ui_manager.h"

namespace game::bot {

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr double kBuildTimeout = 5.0;    // seconds of game time for a level build
constexpr double kStartTimeout = 10.0;   // seconds of game time for the start-up to the menu
constexpr double kLevelTimeout = 180.0;  // seconds of play before a stuck level is given up

// The result is "win", "lose", "timeout" or "unbuilt"; an unbuilt stage keeps the other defaults
// except its stage number and ms.
struct Outcome {
    int stage = 0;
    std::string result;
    float multiplier = 1.0f;
    int coins = 0;
    int reward = 0;
    int props = 0;
    int propsTotal = 0;
    int walls = 0;
    std::optional<float> kickForce;
    double levelSeconds = 0.0;
    uint64_t frames = 0;
    double ms = 0.0;
};

class BotRun {
public:
    explicit BotRun(const BotOptions& options);
    Outcome PlayStage(int stage);

private:
    GameManager& Manager() { return *GameManager::Instance(); }
    // The step is the same whatever the frame took to compute: 1/60 s at 60 fps.
    void Frame() { engine_->RunFrame(frameSeconds_); }
    bool BuildLevel(int stage);
    Outcome Play(int stage);

    BotOptions options_;
    double frameSeconds_;
    std::unique_ptr<engine::Engine> engine_;
    bool started_ = false;
};

BotRun::BotRun(const BotOptions& options) : options_(options), frameSeconds_(1.0 / options.fps) {
    ScenarioOptions scenario;
    scenario.assetsFolder = options.assetsFolder;
    scenario.width = options.width;
    scenario.height = options.height;
    scenario.seed = options.seed;
    // Nobody hears the bot's runs: its sounds need their lengths, not their samples.
    scenario.clipTimingOnly = true;
    // The store is backed by memory, so the run neither reads nor writes a player's saved
    // progress.
    engine_ = StartHeadlessGame(scenario, std::make_unique<engine::KeyValueStore>(
                                              std::make_unique<engine::MemoryBackend>()));
    // Nobody looks at the bot's frames: counting what they would draw, and moving the particles
    // they would show, is wasted work.
    engine::Renderer::Of(*engine_).SetDrawing(false);
    engine::EffectsSystem::Of(*engine_).SetSimulating(false);
}

bool BotRun::BuildLevel(int stage) {
    GameManager& manager = Manager();
    // Level and upgrades are set again for each stage, ahead of the routine that builds it.
    manager.SetLevel(stage);
    manager.SetUpgradeSpeed(options_.upgradeSpeed);
    manager.SetUpgradeSize(options_.upgradeSize);
    manager.SetUpgradeWeight(options_.upgradeWeight);
    // Only the LoadLevel path fills this handle; the first build is recognised by the ball and
    // builtStage alone.
    engine::RoutineHandle level;
    if (!started_) {
        // The game's start-up builds the first level on its way to the main menu; the bot
        // waits for the menu as a player would. A scene without screens has only the game flow
        // controller's part of it.
        started_ = true;
        const UIManager* screens = UIManager::Instance();
        if (!screens || !screens->canvas) {
            manager.StartRoutine(manager.Preload());
        } else {
            const double startBy = engine_->clock().time() + kStartTimeout;
            while (!screens->startupDone()) {
                if (engine_->clock().time() > startBy) return false;
                Frame();
            }
        }
    } else {
        // Later stages are built like a transition does.
        level = manager.StartRoutine(manager.LoadLevel());
    }
    // This limit starts after the wait for the menu, so the first stage may take up to 10 + 5
    // seconds of game time.
    const double until = engine_->clock().time() + kBuildTimeout;
    // Built once the level's ball has set itself up (its first frame after the skin swap).
    for (;;) {
        Frame();
        // Looked up again after every frame, as building a level can replace both; either may be
        // null meanwhile.
        LevelController* root = manager.LevelController.get();
        PlayerControl* ball = root ? root->playerControl.get() : nullptr;
        const bool building = engine_->routines().IsRunning(level);
        // The stage check keeps a ball left from the previous level from passing for the new one.
        if (!building && ball && ball->started() && manager.builtStage == stage) return true;
        if (engine_->clock().time() > until) return false;
    }
}

// Needs a level that BuildLevel reported as built, since the level root is used without a null
// check.
Outcome BotRun::Play(int stage) {
    Outcome outcome;
    outcome.stage = stage;
    GameManager& manager = Manager();
    LevelController* root = manager.LevelController.get();
    // A new driver for each stage starts with its finger up and no planned path. It gets the same
    // step as the frames, because it turns speeds into travel per frame.
    Driver driver(options_.policy, Finger(engine_->input(), options_.width, options_.height),
                  static_cast<float>(frameSeconds_));
    driver.Begin(root->object());
    // Counted before the first frame, because the driver drops taken props from its track as it
    // replans.
    outcome.propsTotal = static_cast<int>(driver.track().props.size());

    // As the main menu's play button does: the run starts and the in-level display shows.
    manager.IsGameplay = true;
    if (PlayerFollow* kicker = root->playerFollow.get()) kicker->StartRun();
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::INGAME, 0.0f);
    const double start = engine_->clock().time();
    const uint64_t startFrame = engine_->clock().frameCount();
    // Relies on the report being empty here; one left from an earlier stage would end the loop
    // before a frame ran.
    while (!manager.lastReport) {
        if (engine_->clock().time() - start > kLevelTimeout) break;
        // Steering comes before the frame so that its touch events are there for that frame to
        // handle.
        if (PlayerControl* ball = root->playerControl.get()) driver.Steer(*ball);
        Frame();
    }
    // Ends any touch still held; the next stage's finger assumes it is up and would otherwise
    // press a second time.
    driver.Lift();
    PlayerControl* ball = root->playerControl.get();
    if (ball) {
        outcome.props = ball->totalScale;
        outcome.kickForce = ball->lastKickForce;
    }
    for (Wall* wall : root->object().GetComponentsInChildren<Wall>())
        outcome.walls += wall->broken() ? 1 : 0;
    // Props, kick force and walls are already filled in for a timeout; multiplier, coins and
    // reward keep their defaults.
    if (!manager.lastReport) {
        outcome.result = "timeout";
        outcome.levelSeconds = engine_->clock().time() - start;
        outcome.frames = engine_->clock().frameCount() - startFrame;
        return outcome;
    }
    const GameManager::LevelReport& report = *manager.lastReport;
    outcome.result = report.win ? "win" : "lose";
    outcome.multiplier = report.multiplier;
    outcome.coins = report.coins;
    outcome.reward = manager.TempMoney;
    // Time and frame come from the report itself, so they mark when it was made, not when this
    // loop noticed it.
    outcome.levelSeconds = report.time - start;
    outcome.frames = report.frame - startFrame;
    return outcome;
}

Outcome BotRun::PlayStage(int stage) {
    const auto began = Clock::now();
    Outcome outcome;
    if (BuildLevel(stage)) {
        outcome = Play(stage);
    } else {
        outcome.stage = stage;
        outcome.result = "unbuilt";
    }
    outcome.ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    return outcome;
}

// The ordered JSON type keeps keys as inserted, so the order here is the order printed. A missing
// kick force is written as null.
Json ToJson(const Outcome& o) {
    Json line;
    line["stage"] = o.stage;
    line["result"] = o.result;
    line["multiplier"] = FloatJson(o.multiplier);
    line["coins"] = o.coins;
    line["reward"] = o.reward;
    line["props"] = o.props;
    line["propsTotal"] = o.propsTotal;
    line["walls"] = o.walls;
    line["kickForce"] = o.kickForce ? Json(FloatJson(*o.kickForce)) : Json();
    line["levelSeconds"] = FloatJson(static_cast<float>(o.levelSeconds));
    line["frames"] = o.frames;
    line["ms"] = FloatJson(static_cast<float>(o.ms));
    return line;
}

// Takes a copy because it sorts. An even count averages the middle two: 4, 1, 3, 2 gives (2 + 3) *
// 0.5 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) * 0.5;
}

// Every stage enters the medians, finished or not: levels of 20 s, 30 s and an unbuilt one at 0 s
// give a median of 20 s.
Json Summary(const std::vector<Outcome>& outcomes, double totalMs) {
    int wins = 0, losses = 0, other = 0;
    std::vector<double> seconds, multipliers;
    for (const Outcome& o : outcomes) {
        wins += o.result == "win";
        losses += o.result == "lose";
        other += o.result != "win" && o.result != "lose";
        seconds.push_back(o.levelSeconds);
        multipliers.push_back(o.multiplier);
    }
    Json summary;
    summary["stages"] = outcomes.size();
    summary["wins"] = wins;
    summary["losses"] = losses;
    summary["unfinished"] = other;
    summary["medianLevelSeconds"] = FloatJson(static_cast<float>(Median(seconds)));
    summary["medianMultiplier"] = FloatJson(static_cast<float>(Median(multipliers)));
    summary["totalMs"] = FloatJson(static_cast<float>(totalMs));
    // The single "summary" key tells this line apart from the stage lines.
    return Json{{"summary", summary}};
}

}  // namespace

// Names must match exactly, case included; anything else gives nullopt.
std::optional<Policy> PolicyFromName(std::string_view name) {
    if (name == "collect") return Policy::Collect;
    if (name == "straight") return Policy::Straight;
    if (name == "off") return Policy::Off;
    return std::nullopt;
}

int RunBot(const BotOptions& options, std::ostream& out, std::ostream& err) {
    // Checked before the game starts, as the frame step is 1 / fps.
    if (options.fps <= 0 || options.width <= 0 || options.height <= 0 || options.firstStage < 1 ||
        options.lastStage < options.firstStage) {
        err << "rollkick bot: fps, width and height must be positive and stages a range A-B "
               "with 1 <= A <= B\n";
        return 2;
    }
    const auto began = Clock::now();
    BotRun run(options);
    std::vector<Outcome> outcomes;
    for (int stage = options.firstStage; stage <= options.lastStage; ++stage) {
        outcomes.push_back(run.PlayStage(stage));
        // Flushed per stage, so finished results can be read while later stages are still playing.
        out << ToJson(outcomes.back()).dump() << '\n' << std::flush;
    }
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    out << Summary(outcomes, totalMs).dump() << '\n';
    // Lost, timed-out or unbuilt stages do not change the status; they show only in the output.
    return 0;
}

}  // namespace game::bot
