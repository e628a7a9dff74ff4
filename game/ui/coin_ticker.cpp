/*
 * Animates a coin counter towards the session's TempMoney. Each update compares that amount with
 * the current target: a smaller one is shown at once, a larger one during play starts a new count
 * and a scale punch. The enable step sets the number without counting, and the disable step ends
 * the punch and restores the scale.
 */
#include "game/ui/coin_ticker.h"

#include <algorithm>
#include <string>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "game/level/game_session.h"

namespace game {

void CoinTicker::OnEnable() {
    // The resting scale is read only on the first enable, so later enables cannot replace it with
    // another size.
    if (!haveRest_) {
        rest_ = object().transform().localScale();
        haveRest_ = true;
    }
    const GameSession* manager = GameSession::Instance();
    Snap(manager ? manager->TempMoney : 0);
}

void CoinTicker::OnDisable() {
    StopPop();
}

void CoinTicker::OnUpdate() {
    const GameSession* manager = GameSession::Instance();
    if (!manager) return;
    const int coins = manager->TempMoney;
    if (coins < to_) {
        // Coins never go away in play: this is a level begun again.
        Snap(coins);
        return;
    }
    // A rise outside play leaves the target as it is, but a count already under way still
    // finishes.
    if (coins > to_ && manager->IsGameplay) {
        // Counting restarts from the number on show: at 3 on the way to 5, a new amount of 8
        // counts from 3 to 8.
        from_ = shown_;
        to_ = coins;
        counted_ = 0.0f;
        Pop();
    }
    if (shown_ == to_) return;
    counted_ += engine().clock().deltaTime();
    const float progress = std::min(1.0f, counted_ / kCountSeconds);
    const float eased = engine::Eased(engine::Ease::OutQuad, progress);
    // The cast drops the fraction: from 0 to 10, half the time eases to 0.75, which shows 7. The
    // exact target is set once progress reaches 1.
    const int step = static_cast<int>(static_cast<float>(to_ - from_) * eased);
    Show(progress >= 1.0f ? to_ : std::min(to_, from_ + step));
}

void CoinTicker::Snap(int coins) {
    from_ = to_ = coins;
    counted_ = 0.0f;
    Show(coins);
}

void CoinTicker::Show(int coins) {
    shown_ = coins;
    if (engine::Label* label = value.get()) label->text = std::to_string(coins);
}

void CoinTicker::Pop() {
    // Ends a running punch first, so the new one starts from the resting scale and swings do not
    // add up.
    StopPop();
    engine::tween::PunchScale(object(), glm::vec3(kPop, kPop, 0.0f), kPopSeconds, 8, 0.5f);
}

void CoinTicker::StopPop() {
    // A punch cut short would leave the pill at a swing's size.
    engine::tween::Kill(object());
    if (haveRest_) object().transform().SetLocalScale(rest_);
}

}  // namespace game
