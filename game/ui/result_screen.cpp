#include "game/ui/result_screen.h"

#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "game/core/chronos.h"
#include "game/core/saturating.h"
#include "game/level/game_session.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

float ResultScreen::CycleFraction(int wins) {
    return static_cast<float>(wins % kWinsPerTreasure) / static_cast<float>(kWinsPerTreasure);
}

std::string ResultScreen::PercentText(int percent) {
    return std::to_string(percent) + "%";
}

std::string ResultScreen::RewardText(int coins) {
    return "<sprite=0> " + std::to_string(coins);
}

void ResultScreen::OnEnable() {
    if (coversText_) return;
    engine::Renderer::Of(engine()).AddWorldTextCover();
    coversText_ = true;
}

void ResultScreen::OnDisable() {
    if (!coversText_) return;
    coversText_ = false;
    // Also while the engine closes: never adds a renderer just to take a cover off it.
    if (engine::Renderer* renderer = engine().GetSystem<engine::Renderer>())
        renderer->RemoveWorldTextCover();
}

void ResultScreen::SetShown(engine::Object* object, bool shown) {
    if (object) object->SetActive(shown);
}

void ResultScreen::ShowPlayerCoins(int money) {
    if (engine::Label* label = playerCoin.get()) label->text = std::to_string(money);
}

void ResultScreen::ShowReward(int coins) {
    if (engine::Label* label = reward.get()) label->text = RewardText(coins);
}

void ResultScreen::ShowProgressGroup(bool shown) {
    engine::UiImage* bar = fill.get();
    if (bar) SetShown(bar->object().parent(), shown);
}

void ResultScreen::ShowSkinIcon(int index) {
    engine::UiImage* icon = skinIcon.get();
    if (!icon) return;
    if (index < 0 || index >= static_cast<int>(skinSpr.size())) {
        engine::LogWarning(object().name() + ": no skin picture " + std::to_string(index));
        return;
    }
    icon->sprite = skinSpr[index];
}

void ResultScreen::ShowProgressAt(int wins) {
    if (engine::UiImage* bar = fill.get()) {
        // A count-up still running from an earlier showing would move it on.
        engine::tween::Kill(*bar);
        bar->SetFillAmount(CycleFraction(wins));
    }
    if (engine::Label* label = fillText.get())
        label->text = PercentText(wins % kWinsPerTreasure * kPercentPerWin);
}

void ResultScreen::CreditAndLeave(bool retry) {
    PressFeedback(engine(), SFX::ACCEPT);
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    // Saved as pending first: whatever stops the flight, the coins not yet landed are paid at
    // the next start.
    manager->BeginPayout(manager->TempMoney);
    temp = manager->TempMoney / kFlyingCoins;
    tempTotalCoin = SaturatingAdd(manager->Money(), manager->TempMoney);
    GetMoneyAnimation();
    Chronos::WaitOnRealtimeSecond(
        [retry] {
            if (UIManager* screens = UIManager::Instance()) screens->StartTransition(0.0f, retry);
        },
        kTransitionDelay);
}

void ResultScreen::GetMoneyAnimation() {
    // Up until the transition shows the next screen state: no second press, no back key.
    if (UIManager* screens = UIManager::Instance()) screens->RaycastTarget(true);
    arrived_ = 0;
    const engine::RectTransform* counter =
        coinObj ? coinObj->GetComponent<engine::RectTransform>() : nullptr;
    engine::Random& random = engine().random();
    engine::Ref<ResultScreen> self = this;
    for (size_t i = 0; i < getCoin.size(); ++i) {
        engine::RectTransform* coin = getCoin[i].get();
        if (!coin) continue;
        engine::Object& image = coin->object();
        engine::tween::Kill(image);
        image.SetActive(true);
        coin->anchoredPosition = glm::vec2(0.0f);
        const int x = random.Range(-kScatterX, kScatterX);
        const int y = random.Range(-kScatterY, kScatterY);
        engine::tween::AnchorMoveBy(*coin, glm::vec2(x, y), kScatterSeconds);
        // Where the counter is now; the coin's own place if the screen has none.
        const glm::vec2 goal = counter ? counter->screenPivot() : coin->screenPivot();
        engine::tween::ScreenMoveTo(*coin, goal, kFlightSeconds + kFlightStep * i)
            .SetDelay(kFlightDelay)
            .OnComplete([self] {
                if (ResultScreen* screen = self.get()) screen->CoinArrived();
            });
    }
}

void ResultScreen::CoinArrived() {
    PlayEffect(SFX::COIN);
    const size_t landed = static_cast<size_t>(arrived_);
    if (landed < getCoin.size()) {
        if (engine::RectTransform* coin = getCoin[landed].get()) coin->object().SetActive(false);
    }
    GameSession* manager = GameSession::Instance();
    // The last coin sets the exact total: the remainder of the division goes with it. Each
    // step saves Money and what is still pending together.
    if (manager) {
        if (arrived_ == kFlyingCoins - 1)
            manager->EndPayout(tempTotalCoin);
        else
            manager->CreditPending(temp);
    }
    ++arrived_;
    PressVibration(engine());
    if (manager) ShowPlayerCoins(manager->Money());
}

}  // namespace game
