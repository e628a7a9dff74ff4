/*
 * Makes the in-level display, the coin ticker, the leave dialog and the two result screens known
 * by name, first their data fields and then their operations. The win and lose screens register
 * their own fields first and then pass the type builder to one shared template, so the common
 * field names cannot drift apart.
 */
#include "game/ui/play_screen_types.h"

#include "engine/resources/component_registry.h"
#include "engine/scene/operations.h"
#include "game/ui/coin_ticker.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_leave.h"
#include "game/ui/ui_lose.h"
#include "game/ui/ui_win.h"

namespace game {

namespace {

// The fields both result screens have.
template <class Screen>
void ResultFields(engine::TypeBuilder<Screen> type) {
    // Screen only needs members with these names for the template to compile. getCoin should list
    // six set images: ResultScreen credits a share on each landing and closes the payout with the
    // exact total on the sixth, when arrived_ is 5.
    type.Field("playerCoin", &Screen::playerCoin)
        .Field("reward", &Screen::reward)
        .Field("cont", &Screen::cont)
        .Field("skinIcon", &Screen::skinIcon)
        .Field("skinSpr", &Screen::skinSpr)
        .Field("fill", &Screen::fill)
        .Field("fillText", &Screen::fillText)
        .Field("getCoin", &Screen::getCoin)
        .Field("coinObj", &Screen::coinObj);
}

void RegisterPlayScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIGameplay>("UIGameplay")
        .Field("home", &UIGameplay::home)
        .Field("skipTutorial", &UIGameplay::skipTutorial)
        .Field("fill", &UIGameplay::fill)
        .Field("lvl", &UIGameplay::lvl)
        .Field("ingame", &UIGameplay::ingame)
        .Field("tutorial", &UIGameplay::tutorial)
        .Field("pause", &UIGameplay::pause);
    registry.Register<CoinTicker>(CoinTicker::kTypeName).Field("value", &CoinTicker::value);
    registry.Register<UILeave>("UILeave")
        .Field("cancel", &UILeave::cancel)
        .Field("confirm", &UILeave::confirm);
    // The inner chain runs first and yields the builder, from which ResultFields deduces Screen as
    // UIWin.
    ResultFields(registry.Register<UIWin>("UIWin")
                     .Field("getSkin", &UIWin::getSkin)
                     .Field("multiplier", &UIWin::multiplier));
    ResultFields(registry.Register<UILose>("UILose").Field("retry", &UILose::retry));
}

void RegisterPlayScreenOperations(engine::Operations& operations) {
    operations.RegisterMethod("UIGameplay.EnableUI", &UIGameplay::EnableUI);
    operations.RegisterMethod("UILeave.Cancel", &UILeave::Cancel);
    operations.RegisterMethod("UILeave.Confirm", &UILeave::Confirm);
    operations.RegisterMethod("UILeave.AnimationDone", &UILeave::AnimationDone);
    operations.RegisterMethod("UIWin.EnableUI", &UIWin::EnableUI);
    operations.RegisterMethod("UILose.EnableUI", &UILose::EnableUI);
}

}  // namespace

void RegisterPlayScreenTypes(engine::ComponentRegistry& registry, engine::Operations& operations) {
    RegisterPlayScreenComponents(registry);
    RegisterPlayScreenOperations(operations);
}

}  // namespace game
