// The main menu (screen "MainMenu", state MENU) over the level waiting to start: the coins and
// the level, the way into play, the shop and the settings, and the three upgrades of the ball,
// each a card with its level and the price of the next one.
//
// A track runs from level 1 to kMaxUpgrade; the next level costs the current one times 1000
// coins. A card takes presses only while its next level is for sale and affordable (otherwise it
// is drawn dimmed). A purchase charges the price, raises the level and refreshes the menu; the
// size upgrade also grows the ball on the track to its new size over 0.3 s. Every press gives
// its sound and buzz, even one that cannot buy (the card's dimming keeps fingers from it).
//
// A finger on a card that cannot be bought (dimmed: too dear, or at its cap) lands on the
// card's refusal cover, shown only then: the decline sound, the buzz and a short sideways
// shake of the card, and nothing bought.
#pragma once

#include <string>

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/user_data.h"

namespace game {

class UIMenu : public engine::Component {
public:
    ENGINE_COMPONENT(UIMenu, engine::Component)
    static constexpr const char* kTypeName = "UIMenu";
    static constexpr int kMaxUpgrade = UserData::kMaxUpgrade;
    static constexpr int kPricePerLevel = 1000;
    static constexpr float kGrowSeconds = 0.3f;
    // The shake of a card that cannot be bought: canvas units, real seconds, swings.
    static constexpr float kShakeReach = 26.0f;
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr int kShakeSwings = 3;

    engine::Ref<engine::Label> money;
    engine::Ref<engine::Label> level;
    engine::Ref<engine::Button> settings;
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Button> shop;
    engine::Ref<engine::Button> upSpeed;
    engine::Ref<engine::Button> upSize;
    engine::Ref<engine::Button> upWeight;
    engine::Ref<engine::Label> speedPrice;
    engine::Ref<engine::Label> sizePrice;
    engine::Ref<engine::Label> weightPrice;
    engine::Ref<engine::Label> speedLvl;
    engine::Ref<engine::Label> sizeLvl;
    engine::Ref<engine::Label> weightLvl;
    // The covers over the cards, shown while a card cannot be bought.
    engine::Ref<engine::Button> speedDecline;
    engine::Ref<engine::Button> sizeDecline;
    engine::Ref<engine::Button> weightDecline;

    // Refreshes every label and card from the saved record; the screen controller calls it on
    // every MENU, and each purchase after it is made.
    void EnableUI();

    // The price of the level after `level`; 0 once the track is at its cap.
    static int PriceAfter(int level);
    // The ball's size factor for a size level.
    static float SizeFor(int level);

protected:
    void OnStart() override;

private:
    enum class Track { Speed, Size, Weight };

    // Starts the run (unless the tutorial is still to be shown: its panel starts it) and plays.
    void Play();
    void Shop();
    void Setting();
    void UpgradeSpeed();
    void UpgradeSize();
    void UpgradeWeight();

    void Upgrade(Track track);
    void ShowTrack(int trackLevel, int coins, engine::Button* card, engine::Label* price,
                   engine::Label* line, const char* maxedLine, engine::Button* cover);
    // A press on a card's refusal cover calls Refuse with the card.
    void WireRefusal(const engine::Ref<engine::Button>& cover,
                     const engine::Ref<engine::Button>& card);
    // The answer of a card that cannot be bought: the decline sound, the buzz, the shake.
    void Refuse(engine::Button* card);
    // Grows the ball on the track to the size level and tells its controller.
    void GrowBall(int sizeLevel);
};

}  // namespace game
