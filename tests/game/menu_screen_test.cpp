// The main menu over the level waiting to start: the coins, the level and the three upgrade
// cards refreshed from the record; a card for sale only while its next level is affordable; a
// purchase charging its price and refreshing the menu; a finger on a card that cannot be bought
// declining with a shake; the size upgrade growing the ball; play starting the run only once the
// tutorial is behind the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "tests/game/menus_fixture.h"

namespace game::test {
namespace {

using Strings = std::vector<std::string>;

// Tests reach the menu in two ways. Tap goes through the screen as a finger does, so whatever lies
// over a card can take it; PressCard calls the card's handler directly. Comparing the two
// separates what the handler guards from what the screen guards.
class MainMenuTest : public MenusFixture {
protected:
    UIMenu& menu() { return *screens().uiMenu.get(); }
    // The name must be that of a button directly reachable under MainMenu: the control found is
    // dereferenced and cast without a check.
    engine::Button& Card(const char* name) {
        return static_cast<engine::Button&>(*Control(std::string("MainMenu/") + name));
    }
    // A press that reaches the card's handler whether or not the card takes presses.
    void PressCard(const char* name) {
        // Invoking onClick skips the interactable flag, which is what lets a test reach the
        // handler of a card that is not for sale.
        Card(name).onClick.Invoke(scene());
        RunFrames(1);
    }
    float BallScale() { return manager().Player->transform().localScale().x; }
};

// The first upgrade costs 1000 and a new record holds 100 coins, so all three cards start out
// closed to a purchase.
TEST_F(MainMenuTest, ANewRecordShowsItsCoinsAndLevelAndNoUpgradeForSale) {
    StartUp();
    EXPECT_EQ(menu().money->text, "100");
    EXPECT_EQ(menu().level->text, "Lvl 1");
    for (engine::Button* card : {menu().upSpeed.get(), menu().upSize.get(), menu().upWeight.get()})
        EXPECT_FALSE(card->interactable) << card->object().name();
    for (engine::Label* price :
         {menu().speedPrice.get(), menu().sizePrice.get(), menu().weightPrice.get()})
        EXPECT_EQ(price->text, "1000");
    for (engine::Label* line :
         {menu().speedLvl.get(), menu().sizeLvl.get(), menu().weightLvl.get()})
        EXPECT_EQ(line->text, "Level 1");
}

// The price of the next level is the current level times 1000, and having exactly that much is
// enough: 1000 coins buy at level 1, 999 do not. Level 6 is the cap, where even a million coins
// leave the card closed and the price reads MAX.
TEST_F(MainMenuTest, ACardIsForSaleExactlyWhileItsNextLevelIsAffordable) {
    StartUp();
    struct Case {
        int coins;
        int level;
        bool forSale;
        const char* price;
        const char* speedLine;  // the size and weight cards read plain "MAX" at the cap
        const char* otherLine;
    };
    const Case cases[] = {
        {999, 1, false, "1000", "Level 1", "Level 1"},
        {1000, 1, true, "1000", "Level 1", "Level 1"},
        {2999, 3, false, "3000", "Level 3", "Level 3"},
        {5000, 5, true, "5000", "Level 5", "Level 5"},
        {1000000, 6, false, "MAX", "Level MAX", "MAX"},
    };
    GameManager& gm = manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, level " + std::to_string(c.level));
        gm.SetMoney(c.coins);
        gm.SetUpgradeSpeed(c.level);
        gm.SetUpgradeSize(c.level);
        gm.SetUpgradeWeight(c.level);
        // The setters change the record; EnableUI then redraws the menu from it. The checks come
        // after this call, so they test the refresh and not the setters.
        menu().EnableUI();
        EXPECT_EQ(menu().money->text, std::to_string(c.coins));
        for (engine::Button* card :
             {menu().upSpeed.get(), menu().upSize.get(), menu().upWeight.get()})
            EXPECT_EQ(card->interactable, c.forSale) << card->object().name();
        EXPECT_EQ(menu().speedPrice->text, c.price);
        EXPECT_EQ(menu().sizePrice->text, c.price);
        EXPECT_EQ(menu().weightPrice->text, c.price);
        EXPECT_EQ(menu().speedLvl->text, c.speedLine);
        EXPECT_EQ(menu().sizeLvl->text, c.otherLine);
        EXPECT_EQ(menu().weightLvl->text, c.otherLine);
    }
}

// The purchase takes 1000 of 1000 coins, so all three cards close afterwards: speed now asks 2000,
// and the other two still ask the 1000 that is gone.
TEST_F(MainMenuTest, BuyingChargesThePriceRaisesTheLevelAndRefreshesTheMenu) {
    StartUpWith(SavedRecord({{"money", 1000}}));
    const float ballScale = BallScale();
    ASSERT_TRUE(Card("Speed").interactable);
    // Marked just before the tap, so that sounds and buzzes from start-up do not count.
    Mark();
    Tap("MainMenu/Speed");
    EXPECT_EQ(Clips(), Strings{"Upgrade"});
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    GameManager& gm = manager();
    EXPECT_EQ(gm.Money(), 0);
    EXPECT_EQ(gm.UpgradeSpeed(), 2);
    EXPECT_EQ(menu().money->text, "0");
    EXPECT_EQ(menu().speedPrice->text, "2000");
    EXPECT_EQ(menu().speedLvl->text, "Level 2");
    for (engine::Button* card : {menu().upSpeed.get(), menu().upSize.get(), menu().upWeight.get()})
        EXPECT_FALSE(card->interactable) << card->object().name();
    // Saved at once; the speed waits for the run, so the ball is left as it was.
    const std::string saved = std::get<std::string>(backend().LastSaved().at("_data"));
    // The record is stored as JSON text under one key, so the fields are looked for as text,
    // written without a space after the colon.
    EXPECT_NE(saved.find("\"money\":0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"upgradeSpeed\":2"), std::string::npos) << saved;
    // Half a second, longer than the third of a second the size tween takes, so a ball wrongly set
    // growing would show it by now.
    RunFrames(30);
    EXPECT_EQ(BallScale(), ballScale);
}

TEST_F(MainMenuTest, APurchaseIsOneSaveOfTheCoinsAndTheLevelTogether) {
    struct Case {
        const char* card;
        const char* field;
    };
    for (const Case& c : {Case{"Speed", "upgradeSpeed"}, Case{"Size", "upgradeSize"},
                          Case{"Weight", "upgradeWeight"}}) {
        SCOPED_TRACE(c.card);
        StartUpWith(SavedRecord({{"money", 2500}}));
        // Counted after start-up, so the difference below is the purchase's own saves.
        const int saves = backend().SaveCount();
        Tap(std::string("MainMenu/") + c.card);
        // A crash can only come before or after the one save: never coins gone, level unbought.
        EXPECT_EQ(backend().SaveCount(), saves + 1);
        const std::string saved = std::get<std::string>(backend().LastSaved().at("_data"));
        // 2500 - 1000 = 1500. Coins and level are looked for in the same saved text, which proves
        // that one write carried both.
        EXPECT_NE(saved.find("\"money\":1500"), std::string::npos) << saved;
        EXPECT_NE(saved.find(std::string("\"") + c.field + "\":2"), std::string::npos) << saved;
    }
}

// The price is held to the levels that can be bought. Level 5 gives 5000; from the cap of 6
// upwards there is nothing left to buy and the price is 0, so INT32_MAX is never multiplied by
// 1000, which would overflow. Levels below 1 are priced as level 1.
TEST(UpgradePrice, IsTheLevelTimesAThousandAndNeverNegativeOrWrapped) {
    struct Case {
        int level;
        int price;
    };
    for (const Case& c : {Case{1, 1000}, Case{5, 5000}, Case{6, 0}, Case{INT32_MAX, 0},
                          Case{0, 1000}, Case{INT32_MIN, 1000}}) {
        EXPECT_EQ(UIMenu::PriceAfter(c.level), c.price) << c.level;
    }
}

// The count must stay in whole numbers throughout: just below 2^31 neighbouring floats lie 128
// apart, so a price of 5000 taken through a float would not come out exactly.
TEST_F(MainMenuTest, BuyingWithCoinsAtTheTopOfTheRangeChargesThePriceExactly) {
    StartUpWith(SavedRecord({{"money", INT32_MAX}, {"upgradeWeight", 5}}));
    Tap("MainMenu/Weight");
    EXPECT_EQ(manager().Money(), INT32_MAX - 5000);
    EXPECT_EQ(manager().UpgradeWeight(), 6);
}

// The handler has to check the price itself and not rely on the card being closed. The cases are
// one coin short at the first level, one coin short at the last one for sale, and the cap with
// coins to spare. The press still gives the purchase sound, so sound alone does not tell that
// something was bought.
TEST_F(MainMenuTest, APressThatCannotBuyGivesItsSoundAndBuzzAndChangesNothing) {
    struct Case {
        const char* card;
        int coins;
        int level;
    };
    const Case cases[] = {{"Speed", 999, 1}, {"Size", 4999, 5}, {"Weight", 1000000, 6}};
    StartUpWith();
    GameManager& gm = manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        gm.SetMoney(c.coins);
        gm.SetUpgradeSpeed(c.level);
        gm.SetUpgradeSize(c.level);
        // All three levels are set alike in each case, so an upgrade credited to the wrong card
        // would show in the checks below.
        gm.SetUpgradeWeight(c.level);
        menu().EnableUI();
        const float ballScale = BallScale();
        Mark();
        PressCard(c.card);
        EXPECT_EQ(Clips(), Strings{"Upgrade"});
        EXPECT_EQ(Buzzes(), std::vector<int>{25});
        EXPECT_EQ(gm.Money(), c.coins);
        EXPECT_EQ(gm.UpgradeSpeed(), c.level);
        EXPECT_EQ(gm.UpgradeSize(), c.level);
        EXPECT_EQ(gm.UpgradeWeight(), c.level);
        // A third of a second, the length of the growth tween, so a change of size started by the
        // press would be visible.
        RunFrames(20);
        EXPECT_EQ(BallScale(), ballScale);
    }
}

// The same three cases as with the direct press, but by finger: the tap ends in the decline sound
// and a shake, not in the purchase sound of the card's handler.
TEST_F(MainMenuTest, AFingerOnACardThatCannotBeBoughtDeclinesWithAShakeAndBuysNothing) {
    struct Case {
        const char* card;
        int coins;
        int level;
    };
    const Case cases[] = {{"Speed", 999, 1}, {"Size", 4999, 5}, {"Weight", 1000000, 6}};
    StartUpWith();
    GameManager& gm = manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        gm.SetMoney(c.coins);
        gm.SetUpgradeSpeed(c.level);
        gm.SetUpgradeSize(c.level);
        gm.SetUpgradeWeight(c.level);
        menu().EnableUI();
        RunFrames(1);
        engine::RectTransform& place = *Card(c.card).object().GetComponent<engine::RectTransform>();
        // The resting place is read before the tap, since the shake moves this same coordinate.
        const float rest = place.anchoredPosition.x;
        Mark();
        Tap(std::string("MainMenu/") + c.card);
        EXPECT_EQ(Clips(), Strings{"Decline"});
        EXPECT_EQ(Buzzes(), std::vector<int>{25});
        float furthest = 0;
        // The offset is sampled before each of 30 frames, half a second in all, and the largest is
        // kept. It must pass 8 to be a visible shake, yet stay within kShakeReach.
        for (int i = 0; i < 30; ++i) {
            furthest = std::max(furthest, std::abs(place.anchoredPosition.x - rest));
            RunFrames(1);
        }
        EXPECT_GT(furthest, 8.0f);
        EXPECT_LE(furthest, UIMenu::kShakeReach);
        // Exact equality matters here: a small remainder after each shake would let a card drift
        // away over many taps.
        EXPECT_EQ(place.anchoredPosition.x, rest);  // back exactly on its place
        EXPECT_EQ(gm.Money(), c.coins);
        EXPECT_EQ(gm.UpgradeSpeed(), c.level);
        EXPECT_EQ(gm.UpgradeSize(), c.level);
        EXPECT_EQ(gm.UpgradeWeight(), c.level);
    }
    // Once affordable the cover is gone and the finger buys.
    gm.SetMoney(1000);
    // The last case left the levels at the cap, so speed goes back to 1, where the 1000 coins are
    // exactly the price.
    gm.SetUpgradeSpeed(1);
    menu().EnableUI();
    RunFrames(1);
    Mark();
    Tap("MainMenu/Speed");
    EXPECT_EQ(Clips(), Strings{"Upgrade"});
    EXPECT_EQ(gm.UpgradeSpeed(), 2);
    EXPECT_EQ(gm.Money(), 0);
}

// The ball's size is 1 + 0.05 * (level - 1): 1.2 at level 5 and 1.25 at level 6, the cap. The
// price of the last step is 5000, all the coins in the record.
TEST_F(MainMenuTest, TheLastSizeLevelGrowsTheBallToItsFullSizeInAThirdOfASecond) {
    StartUpWith(SavedRecord({{"money", 5000}, {"upgradeSize", 5}}));
    EXPECT_FLOAT_EQ(BallScale(), 1.2f);
    Tap("MainMenu/Size");
    EXPECT_EQ(manager().UpgradeSize(), 6);
    EXPECT_EQ(manager().Money(), 0);
    EXPECT_EQ(menu().sizePrice->text, "MAX");
    EXPECT_EQ(menu().sizeLvl->text, "MAX");
    // The controller takes the new size at once; the ball gets there over the tween, which
    // starts in the frame after the release.
    EXPECT_FLOAT_EQ(manager().LevelController->playerControl->size, 1.25f);
    RunFrames(1);
    EXPECT_GT(BallScale(), 1.2f);
    EXPECT_LT(BallScale(), 1.25f);
    // The tween's length is pinned from both sides: 17 frames after the tap the ball is still
    // short of 1.25, and the 18th brings it there. A change to the duration or to the frame the
    // tween starts in has to be matched here.
    RunFrames(16);
    EXPECT_LT(BallScale(), 1.25f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(BallScale(), 1.25f);
}

// Play switches to the in-game screen either way. With the tutorial still pending, though,
// IsGameplay stays false and the kicker does not run; otherwise the tap starts both.
TEST_F(MainMenuTest, PlayStartsTheRunOnlyOnceTheTutorialIsBehindThePlayer) {
    for (const bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial ? "first play" : "tutorial done");
        StartUpWith(SavedRecord({{"tutorial", tutorial}}));
        Mark();
        Tap("MainMenu/Play");
        EXPECT_EQ(Clips(), Strings{"Accept"});
        EXPECT_EQ(Buzzes(), std::vector<int>{25});
        RunFrames(2);
        EXPECT_EQ(screens().currState, UISTATE::INGAME);
        GameManager& gm = manager();
        EXPECT_EQ(gm.IsGameplay, !tutorial);
        PlayerFollow& kicker = *gm.LevelController->playerFollow.get();
        // Compares two truth values, so it fails both when the kicker runs during the tutorial and
        // when it stands still after it.
        EXPECT_EQ(kicker.animationState() == PlayerFollow::kRun, !tutorial);
    }
}

TEST_F(MainMenuTest, TheShopAndTheGearOpenTheirScreens) {
    struct Case {
        const char* path;
        UISTATE state;
    };
    for (const Case& c : {Case{"MainMenu/Shop", UISTATE::SHOP},
                          Case{"MainMenu/TopBar/Settings", UISTATE::SETTINGS}}) {
        SCOPED_TRACE(c.path);
        // Started anew for each case, so the second tap lands on the menu and not on the screen
        // the first one opened.
        StartUpWith();
        Mark();
        Tap(c.path);
        RunFrames(1);
        EXPECT_EQ(screens().currState, c.state);
        EXPECT_EQ(Clips(), Strings{"Accept"});
        EXPECT_EQ(Buzzes(), std::vector<int>{25});
    }
}

}  // namespace
}  // namespace game::test
