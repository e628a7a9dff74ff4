// What the two result screens share: the coins the level earned beside the player's total, the
// progress towards the next treasure skin, and the press that pays the reward out. A press
// raises the input blocker, sends the six coin images of the screen from the reward to the coin
// counter (each scatters a little, then flies; the later ones take longer), credits Money a
// sixth of the reward per arrival with the last one setting the exact total, and one real
// second after the press asks the screen controller for the transition. While a result screen is
// up the world's text (the finish walls' labels, the pop-ups) is not drawn: the screen has no
// backdrop of its own, and big outlined labels behind its panels would read as part of it.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace game {

class ResultScreen : public engine::Component {
public:
    ENGINE_COMPONENT(ResultScreen, engine::Component)
    static constexpr int kFlyingCoins = 6;
    // A treasure index of this or more: every treasure skin is won, no progress is shown.
    static constexpr int kNoTreasureLeft = 5;
    static constexpr int kWinsPerTreasure = 5;
    static constexpr int kPercentPerWin = 100 / kWinsPerTreasure;
    static constexpr float kTransitionDelay = 1.0f;  // real seconds from the press
    // The flying coins: the scatter's reach (whole units, half-open ranges), its length, and
    // the flight's length for coin i (kFlightSeconds + kFlightStep * i) after the scatter.
    static constexpr int kScatterX = 80;
    static constexpr int kScatterY = 120;
    static constexpr float kScatterSeconds = 0.2f;
    static constexpr float kFlightDelay = 0.3f;
    static constexpr float kFlightSeconds = 0.3f;
    static constexpr float kFlightStep = 0.1f;

    engine::Ref<engine::Label> playerCoin;  // the player's coins
    engine::Ref<engine::Label> reward;      // the coins the level earned
    engine::Ref<engine::Button> cont;
    engine::Ref<engine::UiImage> skinIcon;  // the next treasure skin's picture
    std::vector<std::string> skinSpr;       // its pictures (sprite names), by treasure index
    // The treasure bar; its parent object is the whole progress group.
    engine::Ref<engine::UiImage> fill;
    engine::Ref<engine::Label> fillText;                      // the progress in percent
    std::vector<engine::Ref<engine::RectTransform>> getCoin;  // the flying coins
    engine::ObjectRef coinObj;  // the coin counter's icon, where they land

    // A cycle's progress for a number of wins: (wins mod 5) / 5.
    static float CycleFraction(int wins);
    // "<percent>%".
    static std::string PercentText(int percent);
    // "<sprite=0> <coins>": the coin drawn inline before the number.
    static std::string RewardText(int coins);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The press of continue or retry: feedback, the credit with flying coins, and the
    // transition (a retry or not) a real second later.
    void CreditAndLeave(bool retry);
    void GetMoneyAnimation();

    void ShowPlayerCoins(int money);
    void ShowReward(int coins);
    // Shows or hides the progress group (the bar's parent).
    void ShowProgressGroup(bool shown);
    // The picture of skinSpr at the index (none shown for an index the list lacks).
    void ShowSkinIcon(int index);
    // The bar and its text at this cycle's progress for a number of wins, at once.
    void ShowProgressAt(int wins);
    static void SetShown(engine::Object* object, bool shown);

private:
    void CoinArrived();

    int temp = 0;              // coins credited per flying coin
    int tempTotalCoin = 0;     // the player's total once the credit is done
    int arrived_ = 0;          // coins landed since the press
    bool coversText_ = false;  // this screen's cover over the world's text is in place
};

}  // namespace game
