/*
 * Shows the player's coins and upgrade levels, sells upgrades and starts the run. OnStart ties the
 * buttons to their handlers, and EnableUI redraws everything from the GameSession, which holds the
 * money and levels; the menu keeps no copy. A purchase goes through Upgrade, which changes the
 * session and then calls EnableUI, so the cards are judged against the coins left. ShowTrack
 * offers either a card or its refusal cover, and a press on the cover leads to Refuse, which
 * leaves the session alone.
 */
#include "game/ui/ui_menu.h"

#include <algorithm>
#include <string>

#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "game/core/saturating.h"
#include "game/level/game_session.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_shake.h"

namespace game {

namespace {

void SetText(engine::Label* label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

// Below the cap, level 4 gives 4 * 1000 = 4000, and level 0 or -3 gives 1000. The 0 at the cap
// means that nothing is for sale, not that it is free, so callers test the cap themselves.
int UIMenu::PriceAfter(int level) {
    // A level below the first is priced as the first: a price is never negative (nor, being
    // saturated, wrapped).
    return level < kMaxUpgrade ? SaturatingMultiply(std::max(level, 1), kPricePerLevel) : 0;
}

// Linear and unclamped, with level 1 as the unscaled ball: 1 * 0.05 + 0.95 = 1.0, and level 5
// gives 1.2.
float UIMenu::SizeFor(int level) {
    return static_cast<float>(level) * 0.05f + 0.95f;
}

void UIMenu::OnStart() {
    Wire(settings, this, &UIMenu::Setting);
    Wire(play, this, &UIMenu::Play);
    Wire(shop, this, &UIMenu::Shop);
    Wire(upSpeed, this, &UIMenu::UpgradeSpeed);
    Wire(upSize, this, &UIMenu::UpgradeSize);
    Wire(upWeight, this, &UIMenu::UpgradeWeight);
    WireRefusal(speedDecline, upSpeed);
    WireRefusal(sizeDecline, upSize);
    WireRefusal(weightDecline, upWeight);
}

void UIMenu::WireRefusal(const engine::Ref<engine::Button>& cover,
                         const engine::Ref<engine::Button>& card) {
    engine::Button* control = cover.get();
    if (!control) return;
    // The listener holds references and resolves them at each press, so a menu that is gone by
    // then is skipped.
    engine::Ref<UIMenu> self = this;
    control->onClick.AddListener([self, card] {
        if (UIMenu* menu = self.get()) menu->Refuse(card.get());
    });
}

void UIMenu::Refuse(engine::Button* card) {
    PressFeedback(engine(), SFX::DECLINE);
    // The card may be null or lack a RectTransform; only the shake is dropped then, as the sound
    // has already been asked for.
    auto* place = card ? card->object().GetComponent<engine::RectTransform>() : nullptr;
    if (place) ShakeX(*place, kShakeReach, kShakeSeconds, kShakeSwings);
}

void UIMenu::EnableUI() {
    const GameSession* manager = GameSession::Instance();
    if (!manager) return;
    const int coins = manager->Money();
    SetText(money.get(), std::to_string(coins));
    SetText(level.get(), "Lvl " + std::to_string(manager->Level()));
    ShowTrack(manager->UpgradeSpeed(), coins, upSpeed.get(), speedPrice.get(), speedLvl.get(),
              "Level MAX", speedDecline.get());
    ShowTrack(manager->UpgradeSize(), coins, upSize.get(), sizePrice.get(), sizeLvl.get(), "MAX",
              sizeDecline.get());
    ShowTrack(manager->UpgradeWeight(), coins, upWeight.get(), weightPrice.get(), weightLvl.get(),
              "MAX", weightDecline.get());
}

void UIMenu::ShowTrack(int trackLevel, int coins, engine::Button* card, engine::Label* price,
                       engine::Label* line, const char* maxedLine, engine::Button* cover) {
    const bool forSale = trackLevel < kMaxUpgrade;
    // With 2999 coins, a level 3 track below the cap costs 3000: the card is disabled, the cover
    // is shown, and the labels still read "3000" and "Level 3". With 3000 coins card and cover
    // swap.
    const bool buyable = forSale && coins >= PriceAfter(trackLevel);
    if (card) card->interactable = buyable;
    if (cover) cover->object().SetActive(!buyable);
    SetText(price, forSale ? std::to_string(PriceAfter(trackLevel)) : "MAX");
    SetText(line, forSale ? "Level " + std::to_string(trackLevel) : maxedLine);
}

void UIMenu::Play() {
    PressFeedback(engine(), SFX::ACCEPT);
    GameSession* manager = GameSession::Instance();
    UIManager* screens = UIManager::Instance();
    // No whole level behind the menu (its stage did not come, or is still coming): the
    // transition builds it, waiting for the stage, and starts the run on it; a first run
    // shows the tutorial's panel on it instead, whose start begins the run.
    if (manager && screens && !manager->LevelReady()) {
        UITransition* cover = screens->uiTransition.get();
        if (manager->Tutorial() && cover && screens->transition) {
            screens->transition->SetActive(true);
            cover->StartTransition(UISTATE::INGAME);
        } else {
            screens->StartTransition(0.0f, true);
        }
        return;
    }
    // While the tutorial is pending, neither the gameplay flag nor the kicker is touched here;
    // only the screen changes.
    if (manager && !manager->Tutorial()) {
        manager->IsGameplay = true;
        LevelController* root = manager->LevelController.get();
        if (PlayerFollow* kicker = root ? root->playerFollow.get() : nullptr) kicker->StartRun();
    }
    if (screens) screens->UIState(UISTATE::INGAME, 0.0f);
}

void UIMenu::Shop() {
    PressFeedback(engine(), SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::SHOP, 0.0f);
}

void UIMenu::Setting() {
    PressFeedback(engine(), SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::SETTINGS, 0.0f);
}

void UIMenu::UpgradeSpeed() {
    Upgrade(Track::Speed);
}

void UIMenu::UpgradeSize() {
    Upgrade(Track::Size);
}

void UIMenu::UpgradeWeight() {
    Upgrade(Track::Weight);
}

void UIMenu::Upgrade(Track track) {
    PressFeedback(engine(), SFX::BUY);
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    const int current = track == Track::Speed  ? manager->UpgradeSpeed()
                        : track == Track::Size ? manager->UpgradeSize()
                                               : manager->UpgradeWeight();
    // Priced from the level held before the purchase. From level 3 with 5000 coins: 3000 is
    // charged, 2000 stay, the level becomes 4, and the redrawn card asks 4000 and is closed.
    const int price = PriceAfter(current);
    // The cap needs its own test: the price there is 0, which a balance of zero or more would
    // pass.
    if (current >= kMaxUpgrade || manager->Money() < price) return;
    // The coins and the level are one save: a crash between them cannot take one alone.
    GameSession::SaveBatch batch(*manager);
    manager->SetMoney(SaturatingSubtract(manager->Money(), price));
    switch (track) {
        case Track::Speed:
            manager->SetUpgradeSpeed(SaturatingAdd(current, 1));
            break;
        case Track::Size:
            manager->SetUpgradeSize(SaturatingAdd(current, 1));
            GrowBall(SaturatingAdd(current, 1));
            break;
        case Track::Weight:
            manager->SetUpgradeWeight(SaturatingAdd(current, 1));
            break;
    }
    // Comes after the setters, so that labels and cards follow the new coins and level. The batch
    // is still open here and ends when the function returns.
    EnableUI();
}

// Needs a live session, which Upgrade has checked before calling. The ball and the level
// controller may each be missing. UpdateSize is called as soon as the tween is started, not when
// it ends.
void UIMenu::GrowBall(int sizeLevel) {
    GameSession* manager = GameSession::Instance();
    if (engine::Object* ball = manager->Player.get())
        engine::tween::ScaleTo(*ball, SizeFor(sizeLevel), kGrowSeconds);
    LevelController* root = manager->LevelController.get();
    if (PlayerControl* control = root ? root->playerControl.get() : nullptr) control->UpdateSize();
}

}  // namespace game
