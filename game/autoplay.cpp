/*
 * Moves phase_ round a loop shared by two routines and the frame update: StartUp ends in
 * WaitingForTap, OnUpdate goes on to Playing and NextLevel, and BuildNextLevel returns to
 * WaitingForTap. OnUpdate acts in the two middle phases alone, so taps made while a level is being
 * built do nothing. Both routines wait on LevelReady before they let a tap count.
 */
#include "game/autoplay.h"

#include "engine/app/engine.h"
#include "engine/platform/input.h"
#include "engine/scene/refs.h"
#include "game/core/game_manager.h"
#include "game/level/audio_manager.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/ui/ui_manager.h"

namespace game {

Autoplay& Autoplay::Start(engine::Engine& engine) {
    return engine.scene().CreateObject("Autoplay").AddComponent<Autoplay>();
}

void Autoplay::OnStart() {
    // The listener can be called after this component is gone, so it holds a Ref and tests it
    // first.
    engine::Ref<Autoplay> self = this;
    engine().platform().SetVisibilityListener([self](bool hidden) {
        if (Autoplay* driver = self.get()) driver->engine().clock().SetTimeScale(hidden ? 0 : 1);
    });
    StartRoutine(StartUp());
}

engine::Routine Autoplay::StartUp() {
    if (AudioManager* sound = AudioManager::Instance()) co_await sound->Preload();
    GameManager* manager = GameManager::Instance();
    // Without a manager the phase stays StartingUp.
    if (!manager) co_return;
    co_await manager->Preload();  // it starts the first level build and leaves it running
    co_await engine::WaitUntil([this] { return LevelReady(); });
    phase_ = Phase::WaitingForTap;
}

// Asked afresh at each poll, because the level's playerControl link may still name the old ball
// until LevelController::ChangeSkin has looked it up again.
bool Autoplay::LevelReady() const {
    GameManager* manager = GameManager::Instance();
    LevelController* level = manager ? manager->LevelController.get() : nullptr;
    PlayerControl* ball = level ? level->playerControl.get() : nullptr;
    // The build swaps the first ball for the saved skin's: the one going this frame is not it.
    return ball && ball->started() && !ball->destroyPending() && !ball->object().destroyPending();
}

void Autoplay::OnUpdate() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (phase_ == Phase::WaitingForTap && engine().input().Pointer().wentDown) {
        LevelController* level = manager->LevelController.get();
        PlayerFollow* kicker = level ? level->playerFollow.get() : nullptr;
        // The phase is still WaitingForTap here, so a later tap tries again.
        if (!kicker) return;
        manager->IsGameplay = true;
        kicker->StartRun();
        phase_ = Phase::Playing;
    } else if (phase_ == Phase::Playing && manager->lastReport) {
        // Set before the routine starts, so the next frame, with lastReport still there, cannot
        // start a second build.
        phase_ = Phase::NextLevel;
        StartRoutine(BuildNextLevel());
    }
}

engine::Routine Autoplay::BuildNextLevel() {
    const engine::Ref<GameManager> manager = GameManager::Instance();
    // Both values are taken before the wait: a win shows as Level() moving away from the number
    // held here.
    const bool won = manager->lastReport->win;
    const int level = manager->Level();
    // The finish flow's own end: a win advances the level, a loss asks for the lose screen.
    co_await engine::WaitUntil([manager, won, level] {
        if (!manager.get()) return true;
        if (won) return manager->Level() != level;
        UIManager* screens = UIManager::Instance();
        return !screens || screens->currState == UISTATE::LOSE;
    });
    if (!manager.get()) co_return;
    co_await manager->LoadLevel();
    co_await engine::WaitUntil([this] { return LevelReady(); });
    phase_ = Phase::WaitingForTap;
}

}  // namespace game
