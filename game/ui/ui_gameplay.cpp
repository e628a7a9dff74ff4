#include "game/ui/ui_gameplay.h"

#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/operations.h"
#include "game/level/game_session.h"
#include "game/level/player_follow.h"
#include "game/ui/level_outcome.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

void UIGameplay::OnStart() {
    Wire(home, this, &UIGameplay::Home);
    Wire(skipTutorial, this, &UIGameplay::SkipTutorial);
    Wire(pause, this, &UIGameplay::Pause);
}

void UIGameplay::OnUpdate() {
    GameSession* manager = GameSession::Instance();
    engine::UiImage* bar = fill.get();
    // The bar keeps its last value while the level is not being played.
    if (manager && bar && manager->IsGameplay) bar->SetFillAmount(manager->Progress());
    OfferWayOut(!LevelOutcomeDecided());
}

void UIGameplay::OfferWayOut(bool offered) {
    if (engine::Button* button = home.get()) button->interactable = offered;
    if (engine::Button* button = pause.get()) button->interactable = offered;
}

void UIGameplay::ShowTutorial(bool shown) {
    if (engine::Object* group = ingame.get()) group->SetActive(!shown);
    if (engine::Object* panel = tutorial.get()) panel->SetActive(shown);
}

void UIGameplay::EnableUI() {
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    ShowTutorial(manager->Tutorial());
    OfferWayOut(!LevelOutcomeDecided());
    if (engine::Label* label = lvl.get()) label->text = std::to_string(manager->Level());
}

void UIGameplay::Home() {
    // A press that got in before the buttons were switched off this frame.
    if (LevelOutcomeDecided()) return;
    PressFeedback(engine(), SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->StartTransition(0.0f, false);
}

void UIGameplay::SkipTutorial() {
    PressFeedback(engine(), SFX::ACCEPT);
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    manager->IsGameplay = true;
    LevelController* root = manager->LevelController.get();
    if (PlayerFollow* kicker = root ? root->playerFollow.get() : nullptr) kicker->StartRun();
    manager->SetTutorial(false);
    ShowTutorial(false);
}

void UIGameplay::Pause() {
    if (LevelOutcomeDecided()) return;
    PressFeedback(engine(), SFX::ACCEPT);
    if (OpenPauseDialog()) engine().clock().SetTimeScale(0.0f);
}

bool UIGameplay::OpenPauseDialog() {
    const engine::Operations& operations = engine().operations();
    engine::OperationResult result;
    std::string error;
    const bool opened = operations.Call(kOpenPauseDialog, scene(), nullptr, {}, result, error);
    if (!opened) engine::LogWarning(std::string("pause: ") + kOpenPauseDialog + ": " + error);
    // The dialog may decline, e.g. once the level is over and the result screen is on its way:
    // stopping the clock then would freeze the game with nothing on screen to resume it.
    const bool declined = result.value.is_boolean() && !result.value.get<bool>();
    return opened && !declined;
}

}  // namespace game
