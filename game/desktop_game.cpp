/*
 * Runs the game in a desktop window and, for a run with a set number of frames, prints a JSON
 * summary of how it went. RunDesktopGame creates the window, builds the engine around it, loads
 * the scene, attaches the renderer and then hands control to the desktop loop. After each frame
 * the loop calls SessionWatch, which gathers timings and detects kicks and level results by
 * comparing with what it saw before. Report turns those totals and the engine's final state into
 * the output, with null for whatever is not available.
 */
#include "game/desktop_game.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/backends/desktop/desktop_loop.h"
#include "engine/backends/desktop/desktop_platform.h"
#include "engine/render/renderer.h"
#include "engine/storage/file_backend.h"
#include "game/autopilot.h"
#include "game/device/fps_check_arming.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/level/player_control.h"
#include "game/sim/game_properties.h"
#include "game/sim/level_dump.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Frame times in milliseconds, summed up for the report.
class FrameTimes {
public:
    void Add(double seconds) { ms_.push_back(seconds * 1000.0); }
    size_t count() const { return ms_.size(); }
    // Sorts the samples in place, so the order in which frames came is lost; that is why Report
    // takes the watch as non-const. With no samples it returns null, which also avoids dividing by
    // zero.
    Json Summary() {
        if (ms_.empty()) return Json();
        std::sort(ms_.begin(), ms_.end());
        double total = 0.0;
        for (double ms : ms_)
            total += ms;
        // Picks the sample at that share of the sorted list, without interpolating: with 10
        // frames, 0.5 gives index 5 and 0.95 gives index 9 (9.5 cut down). The clamp keeps a share
        // of 1 inside the list.
        auto at = [this](double share) {
            return ms_[std::min(ms_.size() - 1, static_cast<size_t>(share * ms_.size()))];
        };
        return Json{{"count", ms_.size()},
                    {"mean", FloatJson(static_cast<float>(total / ms_.size()))},
                    {"median", FloatJson(static_cast<float>(at(0.5)))},
                    {"p95", FloatJson(static_cast<float>(at(0.95)))},
                    {"max", FloatJson(static_cast<float>(ms_.back()))}};
    }

private:
    std::vector<double> ms_;
};

// A "VmRSS:"-style line of /proc/self/status in megabytes; null where there is none.
Json MemoryMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // Where the file cannot be opened, the first read fails and the result is null.
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        // atof skips the padding before the number and stops at the unit after it, so "VmRSS:
        // 204800 kB" gives 204800, which is 200 MB.
        const double kilobytes = std::atof(line.c_str() + key.size() + 1);
        return FloatJson(static_cast<float>(kilobytes / 1024.0));
    }
    return Json();
}

PlayerControl* FindBall(GameManager& manager) {
    LevelController* level = manager.LevelController.get();
    return level ? level->playerControl.get() : nullptr;
}

// What the session did, seen between frames: frame times, kicks and level results.
struct SessionWatch {
    int kicks = 0;
    // An id rather than a pointer, so it can be compared safely after that ball has been
    // destroyed.
    engine::ComponentId kickedBall;  // the ball counted last
    std::vector<std::string> results;
    // Whether a report was present after the previous counted frame; a result is recorded only
    // when one newly appears.
    bool reportSeen = false;
    FrameTimes all;
    FrameTimes play;
    double playSeconds = 0.0;  // real time handed to frames of play
    std::optional<Clock::duration> firstFrame;

    void AfterFrame(const engine::FrameTiming& timing, Clock::time_point began) {
        // Measured from the start of RunDesktopGame, so it includes creating the window and
        // loading the scene. Taken before the manager check so that a missing manager cannot delay
        // it.
        if (!firstFrame) firstFrame = Clock::now() - began;
        GameManager* manager = GameManager::Instance();
        if (!manager) return;
        all.Add(timing.workSeconds);
        // Frames of play are counted in both lists, so the play figures are a subset of the
        // overall ones.
        if (manager->IsGameplay) {
            play.Add(timing.workSeconds);
            playSeconds += timing.realDelta;
        }
        CountOutcomes(*manager);
    }

    void CountOutcomes(GameManager& manager) {
        PlayerControl* ball = FindBall(manager);
        // lastKickForce can stay set for many frames, so each ball is counted once by its id. The
        // next kick counts when a different ball has one.
        if (ball && ball->lastKickForce && ball->id() != kickedBall) {
            ++kicks;
            kickedBall = ball->id();
        }
        if (manager.lastReport && !reportSeen)
            results.push_back(manager.lastReport->win ? "win" : "lose");
        // Updated every time, so that once the manager clears its report the next one counts as
        // new.
        reportSeen = manager.lastReport.has_value();
    }
};

Json BallJson(GameManager& manager) {
    PlayerControl* ball = FindBall(manager);
    if (!ball) return Json();
    return Json{{"state", BallStateName(static_cast<int>(ball->state()))},
                {"kicked", ball->lastKickForce.has_value()}};
}

// Must run while the engine is alive and a GameManager exists, since it reads their final state
// directly.
Json Report(engine::Engine& engine, SessionWatch& watch, const Autopilot* autopilot,
            uint64_t frames, Clock::duration seconds) {
    GameManager& manager = *GameManager::Instance();
    const engine::Renderer& renderer = engine::Renderer::Of(engine);
    Json report;
    report["frames"] = frames;
    report["seconds"] = FloatJson(static_cast<float>(Milliseconds(seconds) / 1000.0));
    // Both branches are wrapped as Json so that the conditional has a single type; an empty Json
    // prints as null.
    report["firstFrameMs"] =
        watch.firstFrame ? Json(FloatJson(static_cast<float>(Milliseconds(*watch.firstFrame))))
                         : Json();
    report["frameMs"] = watch.all.Summary();
    report["playFrameMs"] = watch.play.Summary();
    // Frames of play over the real time they spanned, not over work time: 300 frames in 5 seconds
    // give 60. It is null when no play time passed.
    report["playFps"] =
        watch.playSeconds > 0.0
            ? Json(FloatJson(static_cast<float>(watch.play.count() / watch.playSeconds)))
            : Json();
    report["renderer"] = engine::Renderer::Of(engine).backend().name();
    report["window"] = {engine.platform().ScreenWidth(), engine.platform().ScreenHeight()};
    report["render"] = {renderer.renderWidth(), renderer.renderHeight()};
    report["level"] = manager.Level();
    report["stage"] = manager.builtStage ? Json(*manager.builtStage) : Json();
    report["ball"] = BallJson(manager);
    report["kicks"] = watch.kicks;
    report["results"] = watch.results;
    const UIManager* screens = UIManager::Instance();
    report["screen"] = screens ? Json(std::string(UIStateName(screens->currState))) : Json();
    report["presses"] = autopilot ? Json(autopilot->presses()) : Json();
    report["rssMB"] = MemoryMegabytes("VmRSS");
    report["peakRssMB"] = MemoryMegabytes("VmHWM");
    return report;
}

std::unique_ptr<engine::KeyValueStore> MakeStore(const DesktopGameOptions& options) {
    // A folder given in the options replaces the default one, which keeps a session apart from the
    // player's usual save.
    const std::filesystem::path folder = options.storeFolder.value_or(engine::DefaultStoreFolder());
    return std::make_unique<engine::KeyValueStore>(
        std::make_unique<engine::FileBackend>(folder / engine::kStoreFileName));
}

}  // namespace

int RunDesktopGame(const DesktopGameOptions& options, std::ostream& out, std::ostream& err) {
    const Clock::time_point began = Clock::now();
    std::string error;
    std::unique_ptr<engine::DesktopPlatform> owned =
        engine::DesktopPlatform::Create(options.desktop.window, &error);
    if (!owned) {
        err << "rollkick: " << error
            << "\n(`rollkick sim` and `rollkick bot` play without a window)\n";
        return 1;
    }
    // Taken before owned is moved into the config, which leaves that pointer null; the platform
    // object itself stays where it is.
    engine::DesktopPlatform& desktop = *owned;
    engine::EngineConfig config;
    config.assetsFolder = options.assetsFolder;
    config.platform = std::move(owned);
    config.store = MakeStore(options);
    // Stages past the last layout are drawn at random: a new draw every session.
    config.seed = std::random_device{}();
    engine::Engine engine(std::move(config));
    RegisterGameTypes(engine);
    if (!LoadGameScene(engine)) return 1;  // logged
    if (!desktop.Attach(engine, &error)) {
        err << "rollkick: the window cannot be drawn into: " << error << '\n';
        return 1;
    }
    FpsCheckArming::Add(engine);
    // Stays null without autoplay, and the report then gives null for presses.
    const Autopilot* autopilot = options.autoplay ? &Autopilot::Add(engine) : nullptr;

    SessionWatch watch;
    engine::LoopDef loop;
    loop.frames = options.desktop.frames;
    loop.screenshot = options.desktop.screenshot;
    // Captures watch and began by reference, so the loop definition must not outlive this
    // function.
    loop.afterFrame = [&](const engine::FrameTiming& timing) { watch.AfterFrame(timing, began); };
    const engine::LoopResult result = engine::RunDesktopLoop(engine, desktop, loop);
    if (!result.ok) err << "rollkick: " << result.error << '\n';
    // Printed even if the loop ended with an error, covering the frames that did run. It is a
    // single line on out, while messages go to err, so the two can be read separately.
    if (options.desktop.frames > 0)
        out << Report(engine, watch, autopilot, result.frames, Clock::now() - began).dump() << '\n';
    return result.ok ? 0 : 1;
}

}  // namespace game
