#include "game/ui/screen_types.h"

#include "engine/app/operations.h"
#include "engine/resources/component_registry.h"
#include "game/ui/menu_types.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_leave.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_lose.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_transition.h"
#include "game/ui/ui_win.h"

namespace game {

namespace {

void RegisterComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIManager>("UIManager")
        .Field("canvas", &UIManager::canvas)
        .Field("loadingScreen", &UIManager::loadingScreen)
        .Field("CheatMoney", &UIManager::CheatMoney);
    registry.Register<UILoading>("UILoading")
        .Field("loading", &UILoading::loading)
        .Field("loadingBar", &UILoading::loadingBar);
    registry.Register<UITransition>("UITransition")
        .Field("background", &UITransition::background)
        .Field("logo", &UITransition::logo);
    registry.Register<UIGameplay>("UIGameplay")
        .Field("home", &UIGameplay::home)
        .Field("skipTutorial", &UIGameplay::skipTutorial)
        .Field("fill", &UIGameplay::fill)
        .Field("lvl", &UIGameplay::lvl)
        .Field("ingame", &UIGameplay::ingame)
        .Field("tutorial", &UIGameplay::tutorial);
    registry.Register<UILeave>("UILeave")
        .Field("cancel", &UILeave::cancel)
        .Field("confirm", &UILeave::confirm);
    registry.Register<UIWin>("UIWin")
        .Field("playerCoin", &UIWin::playerCoin)
        .Field("reward", &UIWin::reward)
        .Field("cont", &UIWin::cont)
        .Field("getSkin", &UIWin::getSkin);
    registry.Register<UILose>("UILose")
        .Field("reward", &UILose::reward)
        .Field("playerCoin", &UILose::playerCoin)
        .Field("cont", &UILose::cont)
        .Field("retry", &UILose::retry);
}

void RegisterOperations(engine::Operations& operations) {
    operations.RegisterMethod("UIManager.Init", &UIManager::Init);
    operations.RegisterMethod("UIManager.UIState", &UIManager::UIState);
    operations.RegisterMethod("UIManager.StartTransition", &UIManager::StartTransition);
    operations.RegisterMethod("UIManager.SetActiveTutorial", &UIManager::SetActiveTutorial);
    operations.RegisterMethod("UIManager.RaycastTarget", &UIManager::RaycastTarget);
    operations.RegisterMethod("UILoading.AddLoadingBar", &UILoading::AddLoadingBar);
    operations.RegisterMethod("UILoading.FadeAnimation", &UILoading::FadeAnimation);
    operations.RegisterMethod(
        "UITransition.StartTransition",
        static_cast<void (UITransition::*)(bool, float)>(&UITransition::StartTransition));
    operations.RegisterMethod("UITransition.StartTransitionTreasure",
                              &UITransition::StartTransitionTreasure);
    operations.RegisterMethod("UILeave.Cancel", &UILeave::Cancel);
    operations.RegisterMethod("UILeave.Confirm", &UILeave::Confirm);
    operations.RegisterMethod("UILeave.AnimationDone", &UILeave::AnimationDone);
}

}  // namespace

void RegisterScreenTypes() {
    RegisterComponents(engine::ComponentRegistry::Global());
    RegisterOperations(engine::Operations::Global());
    RegisterMenuScreenTypes();
}

}  // namespace game
