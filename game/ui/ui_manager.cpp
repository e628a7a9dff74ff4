#include "game/ui/ui_manager.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "game/core/chronos.h"
#include "game/core/const.h"
#include "game/core/pre_loader.h"
#include "game/level/audio_manager.h"
#include "game/level/game_session.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_leave.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_lose.h"
#include "game/ui/ui_menu.h"
#include "game/ui/ui_save_notice.h"
#include "game/ui/ui_settings.h"
#include "game/ui/ui_shop.h"
#include "game/ui/ui_transition.h"
#include "game/ui/ui_win.h"

namespace game {

namespace {

// The screens the start-up places under the canvas after the loading screen, in this order.
constexpr const char* kScreens[] = {"MainMenu", "Gameplay", "Tutorial", "Shop",       "Settings",
                                    "Win",      "Lose",     "Leave",    "Transition", "Raycast"};

constexpr float kMenuDelay = 0.4f;
constexpr float kBarFullWait = 0.4f;
constexpr float kCloseWait = 0.4f;

void StartupStopped(const std::string& why) {
    engine::LogError("start-up stopped: " + why);
}

void Show(const engine::ObjectRef& screen, bool shown) {
    if (engine::Object* object = screen.get()) object->SetActive(shown);
}

// The screen's component, or none (logged as the reason the start-up stops).
template <class T>
bool Take(const engine::ObjectRef& screen, const char* name, engine::Ref<T>& slot) {
    slot = PreLoader::Get<T>(screen.get());
    if (slot) return true;
    StartupStopped(std::string("the screen '") + name + "' has no " + T::kTypeName);
    return false;
}

}  // namespace

void UIManager::OnStart() {
    // A scene without a canvas has no screens to start.
    if (canvas) StartRoutine(Preload());
}

void UIManager::Init() {
    StartRoutine(Preload());
}

bool UIManager::blocking() const {
    const engine::Object* blocker = raycast.get();
    return blocker && blocker->activeInHierarchy();
}

bool UIManager::PlaceScreen(const std::string& path,
                            const std::shared_ptr<engine::Template>& screen,
                            engine::ObjectRef& slot) {
    engine::Object* placed = screen ? screen->Instantiate(scene(), canvas.get()) : nullptr;
    slot = placed;
    if (!placed) {
        StartupStopped("the screen template '" + path + "' is missing or unreadable");
        return false;
    }
    placed->SetActive(false);
    return true;
}

engine::Routine UIManager::LoadScreen(const char* name, engine::ObjectRef& slot, bool active) {
    const std::string path = std::string(Const::UI_PATH) + name;
    co_await PreLoader::Load(
        path, [&slot](engine::Object* screen) { slot = screen; }, canvas.get(), active);
    if (!slot) StartupStopped("the screen template '" + path + "' is missing or unreadable");
}

bool UIManager::TakeFirstScreens() {
    return Take(mainMenu, "MainMenu", uiMenu) && Take(gameplay, "Gameplay", uiGameplay) &&
           Take(leave, "Leave", uiLeave) && Take(win, "Win", uiWin) && Take(lose, "Lose", uiLose);
}

bool UIManager::TakeLastScreens() {
    return Take(shop, "Shop", uiShop) && Take(settings, "Settings", uiSettings) &&
           Take(transition, "Transition", uiTransition);
}

engine::Routine UIManager::Preload() {
    startupDone_ = false;
    if (!canvas) {
        StartupStopped("the screen controller has no canvas to put the screens under");
        co_return;
    }
    if (engine::Object* shown = loadingScreen.get()) {
        shown->SetActive(true);
    } else {
        co_await LoadScreen("Loading", loadingScreen, true);
        if (!loadingScreen) co_return;
    }
    if (!Take(loadingScreen, "Loading", uiLoading)) co_return;
    auto addBar = [this](float value) {
        if (UILoading* bar = uiLoading.get()) bar->AddLoadingBar(value);
    };
    addBar(0.1f);
    // The sound effects load beside the screens; the start-up waits for them after the screens.
    engine::RoutineHandle sounds;
    if (AudioManager* sound = AudioManager::Instance())
        sounds = sound->StartRoutine(sound->Preload());
    // Every screen's file is asked for at once: they arrive together, a frame or two later at
    // any frame rate, and are placed in this order.
    std::vector<std::shared_ptr<engine::Template>> loaded;
    std::vector<std::string> paths;
    for (const char* name : kScreens)
        paths.push_back(std::string(Const::UI_PATH) + name);
    co_await PreLoader::LoadRawAll(paths,
                                   [&loaded](auto templates) { loaded = std::move(templates); });
    engine::ObjectRef* const slots[] = {&mainMenu, &gameplay, &tutorial, &shop,       &settings,
                                        &win,      &lose,     &leave,    &transition, &raycast};
    static_assert(std::size(slots) == std::size(kScreens));
    for (size_t i = 0; i < std::size(kScreens); ++i) {
        if (!PlaceScreen(paths[i], loaded[i], *slots[i])) co_return;
        // The loading screen goes on top of the screens placed so far.
        if (slots[i] == &mainMenu)
            if (engine::Object* shown = loadingScreen.get())
                shown->SetSiblingIndex(static_cast<int>(canvas->childCount()) - 1);
        // The bar moves on after the tutorial and after the lose screen.
        if (slots[i] == &tutorial || slots[i] == &lose) addBar(0.1f);
        // A phone places the rest in the next frames once this frame's share of loading work is
        // spent, so the page keeps painting and answering between them.
        if (i + 1 < std::size(kScreens) && engine().resources().FrameBudgetSpent())
            co_await engine::NextFrame();
    }

    addBar(0.1f);
    if (!TakeFirstScreens()) co_return;
    addBar(0.1f);
    if (!TakeLastScreens()) co_return;
    addBar(0.1f);
    co_await engine::NextPhysicsStep();
    addBar(0.3f);
    co_await engine::NextPhysicsStep();

    // Polled at physics steps, as the loads are: a frame's wait would cost a slow frame rate a
    // tenth of a second.
    while (engine().routines().IsRunning(sounds))
        co_await engine::NextPhysicsStep();
    // Also starts the first level build, which goes on by itself.
    if (GameSession* game = session.get()) co_await game->Preload();
    if (UISettings* dialog = uiSettings.get()) dialog->Init();
    if (UIShop* skins = uiShop.get()) co_await skins->Init();

    addBar(0.1f);
    co_await engine::WaitSeconds(kBarFullWait);
    if (UILoading* loading = uiLoading.get()) loading->FadeAnimation();
    UIState(UISTATE::MENU, kMenuDelay);
    co_await engine::WaitSeconds(kCloseWait);
    startupDone_ = true;
}

void UIManager::UIState(UISTATE state, float duration) {
    RaycastTarget(true);
    engine::Ref<UIManager> self = this;
    Chronos::WaitOnRealtimeSecond(
        [self, state] {
            UIManager* manager = self.get();
            if (!manager) return;
            manager->ApplyEntry(state);
            manager->currState = state;
            manager->RaycastTarget(false);
        },
        duration);
}

void UIManager::ApplyEntry(UISTATE state) {
    engine::Clock& clock = engine().clock();
    PlayMusicFor(state);
    switch (state) {
        case UISTATE::MENU:
            if (UIMenu* menu = uiMenu.get()) menu->EnableUI();
            Show(loadingScreen, false);
            Show(leave, false);
            Show(mainMenu, true);
            Show(gameplay, false);
            Show(shop, false);
            Show(settings, false);
            Show(win, false);
            Show(lose, false);
            break;
        case UISTATE::LEAVE:
            Show(leave, true);
            break;
        case UISTATE::INGAME:
            if (UIGameplay* display = uiGameplay.get()) display->EnableUI();
            clock.SetTimeScale(1.0f);
            Show(win, false);
            Show(lose, false);
            Show(mainMenu, false);
            Show(gameplay, true);
            Show(shop, false);
            break;
        case UISTATE::SETTINGS:
            Show(settings, true);
            break;
        case UISTATE::WIN:
            Show(win, true);
            if (UIWin* screen = uiWin.get()) screen->EnableUI();
            clock.SetTimeScale(1.0f);
            Show(gameplay, false);
            Show(lose, false);
            break;
        case UISTATE::LOSE:
            Show(lose, true);
            if (UILose* screen = uiLose.get()) screen->EnableUI();
            clock.SetTimeScale(1.0f);
            Show(gameplay, false);
            Show(win, false);
            break;
        case UISTATE::SHOP:
            Show(shop, true);
            if (UIShop* skins = uiShop.get()) skins->EnableUI();
            break;
    }
}

void UIManager::PlayMusicFor(UISTATE state) {
    AudioManager* sound = AudioManager::Instance();
    if (!sound) return;
    switch (state) {
        case UISTATE::MENU:
            sound->PlayBGM(BGM::MENU);
            break;
        case UISTATE::INGAME:
            sound->PlayBGM(BGM::PLAY);
            break;
        case UISTATE::WIN:
        case UISTATE::LOSE:
            // The result's own fanfare or phrase stands alone; the menu loop comes back after.
            sound->StopBGM();
            break;
        default:
            break;  // dialogs over the menu keep its loop
    }
}

void UIManager::StartTransition(float delay, bool loadStage) {
    UITransition* cover = uiTransition.get();
    if (!cover) return;
    Show(transition, true);
    cover->StartRoutine(cover->TransitionRoutine(delay, loadStage));
}

void UIManager::SetActiveTutorial(bool act) {
    if (act) Show(tutorial, true);
}

void UIManager::RaycastTarget(bool act) {
    Show(raycast, act);
}

void UIManager::OnUpdate() {
    HandleBackKey();
    if (startupDone_ && !saveTroubleTold_) saveTroubleTold_ = UISaveNotice::TellOnce(*this);
}

void UIManager::HandleBackKey() {
    if (!engine().input().BackPressedThisFrame() || blocking()) return;
    switch (currState) {
        case UISTATE::MENU:
            engine().platform().Vibrate(kBackVibrationMs);
            UIState(UISTATE::LEAVE, 0.0f);
            break;
        case UISTATE::LEAVE:
            if (UILeave* dialog = uiLeave.get()) dialog->Cancel();
            break;
        case UISTATE::SETTINGS:
            if (UISettings* dialog = uiSettings.get()) dialog->Accept();
            break;
        default:
            break;
    }
}

}  // namespace game
