// The screen controller: starts the game and decides which screens are visible.
//
// When it first becomes active it runs the start-up (Preload): the loading screen, then every
// screen from "Prefabs/UI/<name>", loaded side by side and instantiated under the canvas in this
// order once all have come (MainMenu, Gameplay, Tutorial, Shop, Settings, Win, Lose, Leave,
// Transition, Raycast), each kept hidden (where the engine gives loading a share of each frame,
// the rest wait for the next frame once the share is spent), the loading bar advanced along the
// way (seven increments of 0.1 and one of 0.3); then the
// sound manager's and the game flow controller's preloads (the first level build starts there
// and goes on by itself), the settings dialog's and the shop's set-up; with the bar full it
// waits 0.4 s, closes the loading screen and asks for the main menu 0.4 s (real) later. A
// screen template that is missing, or lacks its screen's component, stops the start-up with
// an error naming it. A scene that gives no canvas has no screens: the start-up does not run
// and the state machine switches states alone.
//
// Screen states change through UIState(state, duration): the input blocker (the Raycast
// screen) goes up at once, and after `duration` real seconds (so also while the game is paused)
// the state's entry shows and hides the screens, currState takes the state and the blocker
// comes down. The back key is read every frame: on the menu it opens the leave dialog, in the
// leave dialog and the settings dialog it closes them, elsewhere (or under the blocker) nothing.
// Once the start-up is done it also tells the player, once per run, when progress cannot be
// saved (UISaveNotice).
#pragma once

#include <memory>
#include <string>

#include "engine/resources/template.h"
#include "engine/scene/refs.h"
#include "game/core/singleton_component.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_leave.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_lose.h"
#include "game/ui/ui_menu.h"
#include "game/ui/ui_settings.h"
#include "game/ui/ui_shop.h"
#include "game/ui/ui_state.h"
#include "game/ui/ui_transition.h"
#include "game/ui/ui_win.h"

namespace game {

class GameSession;

class UIManager : public SingletonComponent<UIManager> {
public:
    ENGINE_COMPONENT(UIManager, engine::Component)
    static constexpr const char* kTypeName = "UIManager";
    static constexpr int kBackVibrationMs = 25;

    // Set in the scene.
    engine::ObjectRef canvas;         // parent of every screen
    engine::ObjectRef loadingScreen;  // may be set in the scene; loaded at start-up otherwise
    int CheatMoney = 0;               // declared for the scene; nothing reads it
    // The game whose start-up the screens run (the scene's GameManager hands itself in). None:
    // the start-up shows the screens and builds no level.
    engine::Ref<GameSession> session;

    // The screens, created once by the start-up and only shown and hidden afterwards.
    engine::ObjectRef mainMenu;
    engine::ObjectRef gameplay;
    engine::ObjectRef leave;
    engine::ObjectRef win;
    engine::ObjectRef lose;
    engine::ObjectRef shop;
    engine::ObjectRef settings;
    engine::ObjectRef
        raycast;  // the input blocker: while active, touches and the back key do nothing
    engine::ObjectRef transition;
    engine::ObjectRef tutorial;

    engine::Ref<UILoading> uiLoading;
    engine::Ref<UIMenu> uiMenu;
    engine::Ref<UIGameplay> uiGameplay;
    engine::Ref<UILeave> uiLeave;
    engine::Ref<UIWin> uiWin;
    engine::Ref<UILose> uiLose;
    engine::Ref<UITransition> uiTransition;
    engine::Ref<UISettings> uiSettings;
    engine::Ref<UIShop> uiShop;

    UISTATE currState = UISTATE::MENU;  // the state last applied

    // The start-up sequence (started by the manager itself when it first becomes active).
    engine::Routine Preload();
    // Starts Preload on this component.
    void Init();
    // Switches to `state` after `duration` real-time seconds, with input blocked meanwhile.
    void UIState(UISTATE state, float duration);
    // Shows the transition cover and starts its main routine (loadStage: a retry).
    void StartTransition(float delay, bool loadStage);
    // Shows the tutorial overlay (false changes nothing).
    void SetActiveTutorial(bool act);
    // Raises or lowers the input blocker.
    void RaycastTarget(bool act);

    // Whether the start-up has run to its end (false while it runs, and after it stopped).
    bool startupDone() const { return startupDone_; }
    // Whether the input blocker is up.
    bool blocking() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // Loads one screen under the canvas, hidden, into `slot`.
    engine::Routine LoadScreen(const char* name, engine::ObjectRef& slot, bool active);
    // Places a loaded screen under the canvas, hidden, into `slot`; false (logged) for none.
    bool PlaceScreen(const std::string& path, const std::shared_ptr<engine::Template>& screen,
                     engine::ObjectRef& slot);
    // Takes the screen components; false (logged) when one is missing.
    bool TakeFirstScreens();
    bool TakeLastScreens();
    void ApplyEntry(UISTATE state);
    // The music loop of a screen state: the menu's, the run's, none on a result screen.
    void PlayMusicFor(UISTATE state);
    void HandleBackKey();

    bool startupDone_ = false;
    bool saveTroubleTold_ = false;  // the save notice came up (or could not be made)
};

}  // namespace game
