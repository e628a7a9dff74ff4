/*
 * Entry point for registering the game's screens by name. It binds the fields and operations of
 * the screen controller, the loading screen, the transition and the save notice itself, then hands
 * the same registry and operations to the play screens and the menu screens. One call to
 * RegisterScreenTypes therefore covers all three groups.
 */
#include "game/ui/screen_types.h"

#include "engine/resources/component_registry.h"
#include "engine/scene/operations.h"
#include "engine/ui/canvas.h"
#include "game/ui/menu_types.h"
#include "game/ui/play_screen_types.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_save_notice.h"
#include "game/ui/ui_transition.h"

namespace game {

namespace {

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIManager>("UIManager")
        .ObjectField<engine::Canvas>("canvas", &UIManager::canvas)
        .Field("loadingScreen", &UIManager::loadingScreen)
        .Field("CheatMoney", &UIManager::CheatMoney);
    registry.Register<UILoading>("UILoading")
        .Field("loading", &UILoading::loading)
        .Field("loadingBar", &UILoading::loadingBar);
    // The data key "retry" is bound to the member retryButton, so the two names differ here; data
    // must use the key.
    registry.Register<UITransition>("UITransition")
        .Field("background", &UITransition::background)
        .Field("logo", &UITransition::logo)
        .Field("connecting", &UITransition::connecting)
        .Field("unavailable", &UITransition::unavailable)
        .Field("retry", &UITransition::retryButton);
    registry.Register<UISaveNotice>(UISaveNotice::kTypeName)
        .Field("banner", &UISaveNotice::banner)
        .Field("message", &UISaveNotice::message);
}

void RegisterScreenOperations(engine::Operations& operations) {
    operations.RegisterMethod("UIManager.Init", &UIManager::Init);
    operations.RegisterMethod("UIManager.UIState", &UIManager::UIState);
    operations.RegisterMethod("UIManager.StartTransition", &UIManager::StartTransition);
    operations.RegisterMethod("UIManager.SetActiveTutorial", &UIManager::SetActiveTutorial);
    operations.RegisterMethod("UIManager.RaycastTarget", &UIManager::RaycastTarget);
    operations.RegisterMethod("UILoading.AddLoadingBar", &UILoading::AddLoadingBar);
    operations.RegisterMethod("UILoading.FadeAnimation", &UILoading::FadeAnimation);
    // The cast fixes the signature to (bool, float), since a template cannot deduce its argument
    // from the bare name of an overloaded method. The argument order is the reverse of
    // UIManager::StartTransition, which ResultScreen calls with the float first, as in (0.0f,
    // retry).
    operations.RegisterMethod(
        "UITransition.StartTransition",
        static_cast<void (UITransition::*)(bool, float)>(&UITransition::StartTransition));
    operations.RegisterMethod("UITransition.StartTransitionTreasure",
                              &UITransition::StartTransitionTreasure);
}

}  // namespace

// A new group of screens needs its own call here to be reachable by name.
void RegisterScreenTypes(engine::ComponentRegistry& registry, engine::Operations& operations) {
    RegisterScreenComponents(registry);
    RegisterScreenOperations(operations);
    RegisterPlayScreenTypes(registry, operations);
    RegisterMenuScreenTypes(registry, operations);
}

}  // namespace game
