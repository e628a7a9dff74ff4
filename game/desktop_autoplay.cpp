/*
 * Plays the game as one endless coroutine, Drive, which starts things up and then cycles through
 * click, run, finish and next build. It sets phase_ before each wait of that cycle, so an observer
 * can tell what it is waiting for. The helper routines poll the level, ball and input state
 * through the engine's waits, so frames keep running meanwhile.
 */
#include "game/desktop_autoplay.h"

#include "engine/app/engine.h"
#include "game/core/game_manager.h"
#include "game/level/audio_manager.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"

namespace game {

namespace {
constexpr int kFinger = 0;
}  // namespace

DesktopAutoplay& AddDesktopAutoplay(engine::Engine& engine, bool autoClick) {
    engine::Object& holder = engine.scene().CreateObject("DesktopAutoplay");
    DesktopAutoplay& driver = holder.AddComponent<DesktopAutoplay>();
    driver.autoClick = autoClick;
    return driver;
}

void DesktopAutoplay::OnStart() {
    StartRoutine(Drive());
}

engine::Routine DesktopAutoplay::Drive() {
    GameManager* manager = GameManager::Instance();
    AudioManager* sounds = AudioManager::Instance();
    if (!manager || !sounds) co_return;
    co_await engine::WaitFor(sounds->StartRoutine(sounds->Preload()));
    // Start-up begins the first level build itself.
    co_await engine::WaitFor(manager->StartRoutine(manager->Preload()));
    // An empty handle: there is no build routine of ours to wait for here, so only readiness is
    // polled.
    co_await WaitForLevel({});
    for (;;) {
        phase_ = Phase::WaitingForClick;
        // Lives in this coroutine's frame, so the pointer stays valid while WaitForClick is
        // suspended.
        bool clicked = false;
        co_await WaitForClick(&clicked);
        if (!clicked) {
            phase_ = Phase::Quit;
            engine().platform().Quit();
            co_return;
        }
        phase_ = Phase::Playing;
        StartRun();
        co_await engine::WaitUntil([manager] { return manager->lastReport.has_value(); });
        phase_ = Phase::Finishing;
        co_await engine::WaitFor(manager->IFinishGame);
        phase_ = Phase::Building;
        co_await WaitForLevel(manager->StartRoutine(manager->LoadLevel()));
    }
}

// Looks everything up afresh on each poll, since any link from manager to ball may still be null
// during a build.
bool DesktopAutoplay::LevelReady() const {
    GameManager* manager = GameManager::Instance();
    LevelController* level = manager ? manager->LevelController.get() : nullptr;
    PlayerControl* ball = level ? level->playerControl.get() : nullptr;
    return ball && ball->started() && level->playerFollow.get();
}

engine::Routine DesktopAutoplay::WaitForLevel(engine::RoutineHandle build) {
    if (!build.IsNull()) co_await engine::WaitFor(build);
    co_await engine::WaitUntil([this] { return LevelReady(); });
}

engine::Routine DesktopAutoplay::WaitForClick(bool* clicked) {
    engine::Input& input = engine().input();
    // Press and release are queued together at the centre, for example (640, 360) on a 1280 by 720
    // screen; the wait below then sees them as a real click.
    if (autoClick) {
        const float x = static_cast<float>(engine().platform().ScreenWidth()) * 0.5f;
        const float y = static_cast<float>(engine().platform().ScreenHeight()) * 0.5f;
        input.TouchBegan(kFinger, x, y);
        input.TouchEnded(kFinger, x, y);
    }
    co_await engine::WaitUntil(
        [&input] { return input.Pointer().wentUp || input.BackPressedThisFrame(); });
    *clicked = !input.BackPressedThisFrame();
}

void DesktopAutoplay::StartRun() {
    GameManager* manager = GameManager::Instance();
    LevelController* level = manager ? manager->LevelController.get() : nullptr;
    PlayerFollow* kicker = level ? level->playerFollow.get() : nullptr;
    // Without a kicker nothing changes: neither IsGameplay nor the run count moves.
    if (!kicker) return;
    manager->IsGameplay = true;
    kicker->StartRun();
    ++runsStarted_;
}

}  // namespace game
