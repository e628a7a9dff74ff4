// The skin shop and the treasure skins: the cells unlocked by count at start-up and by
// ownership afterwards, a locked cell saying how many wins bring its skin, picking a cell
// dressing the ball on the track and the preview, the
// treasure panel's claim (credit, unlock, the treasure moved past owned skins, a new cycle, the
// transition), and the turning preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/resources/template.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "game/level/player_control.h"
#include "game/ui/skin_preview.h"
#include "game/ui/ui_skin.h"
#include "tests/game/menus_fixture.h"

namespace game::test {
namespace {

using Strings = std::vector<std::string>;

struct CellShown {
    int look;  // UIShop::kUnlockedLook, kSelectedLook or kLockedLook
    bool takesPresses;
    bool lockShown;
    bool on;
    bool operator==(const CellShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CellShown& c) {
    return out << "{look " << c.look << (c.takesPresses ? ", pressable" : ", not pressable")
               << (c.lockShown ? ", locked" : "") << (c.on ? ", on" : "") << "}";
}

constexpr CellShown kSelected{UIShop::kSelectedLook, true, false, true};
constexpr CellShown kUnlocked{UIShop::kUnlockedLook, true, false, false};
constexpr CellShown kLocked{UIShop::kLockedLook, false, true, false};

class ShopTest : public MenusFixture {
protected:
    UIShop& shop() { return *screens().uiShop.get(); }
    SkinPreview& preview() { return *manager().skinPreview->GetComponent<SkinPreview>(); }

    // Which of the three looks the cell's background wears (-1: none).
    int LookOf(int cell) {
        const engine::UiImage& background = *shop().skinImg[cell].get();
        for (int look = 0; look < 3; ++look) {
            const engine::UiImage& wanted = *shop().skinSpr[look].get();
            if (background.color == wanted.color &&
                background.outlineWidth == wanted.outlineWidth &&
                background.outlineColor == wanted.outlineColor &&
                background.shadowColor == wanted.shadowColor)
                return look;
        }
        return -1;
    }
    CellShown Cell(int cell) {
        const SkinButton& button = *shop().skinButton[cell].get();
        const engine::Toggle& toggle = *button.selectedSkinToggle.get();
        return {LookOf(cell), toggle.interactable, button.locked->activeSelf(), toggle.isOn()};
    }
    void ExpectCells(const std::array<CellShown, 6>& expected) {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Cell(i), expected[i]) << "cell " << i;
    }
    void OpenShop() {
        Tap("MainMenu/Shop");
        RunFrames(2);
        ASSERT_EQ(screens().currState, UISTATE::SHOP);
    }
    // The material the ball on the track wears.
    engine::Material BallLook() {
        return manager().Player->GetComponentInChildren<engine::MeshRenderer>()->material();
    }
    engine::Material TemplateLook(int skin) {
        auto ball = engine().resources().Load<engine::Template>("Prefabs/Skins/Ball" +
                                                                std::to_string(skin));
        engine::Object* copy = ball->Instantiate(scene());
        const engine::Material look =
            copy->GetComponentInChildren<engine::MeshRenderer>()->material();
        scene().Destroy(*copy);
        return look;
    }
    // The preview models shown, by skin number.
    std::set<int> PreviewShown() {
        std::set<int> shown;
        for (size_t i = 0; i < preview().skinObj.size(); ++i)
            if (preview().skinObj[i]->activeSelf()) shown.insert(static_cast<int>(i));
        return shown;
    }

    bool TreasureOffered() { return screens().uiWin->getSkin->activeInHierarchy(); }
    // What the notice over the description says; empty while it is not shown.
    std::string NoticeShown() {
        return shop().notice->activeInHierarchy() ? shop().noticeText->text : std::string();
    }
    // A won level that completes a cycle of wins: the win screen, then its treasure panel.
    void WinForTheTreasure() {
        GameManager& gm = manager();
        gm.SetWinLevel(4);
        gm.IsGameplay = true;
        gm.TempMoney = 0;
        gm.FinishGame(true);
        ASSERT_TRUE(RunUntil([&] { return TreasureOffered(); }, 600));
        RunFrames(2);  // the panel's button is wired once it is shown
        // and takes presses once it has popped in
        const auto* gate = screens().win->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(RunUntil([&] { return gate->open(); }, 60));
    }
    // Its claim button, then the transition to the next level.
    void Claim() {
        Tap("Win/Claim");
        ASSERT_TRUE(RunUntil(
            [&] { return screens().currState == UISTATE::MENU && !Shown(screens().transition); }));
    }
};

TEST_F(ShopTest, ANewRecordUnlocksAndSelectsOnlyTheFirstCell) {
    StartUpWith();
    ExpectCells({kSelected, kLocked, kLocked, kLocked, kLocked, kLocked});
    OpenShop();
    EXPECT_EQ(shop().money->text, "100");
    EXPECT_EQ(shop().desc->text, "WIN LEVELS TO UNLOCK SKINS");  // the template's
    EXPECT_EQ(PreviewShown(), std::set<int>{0});
    // A locked cell cannot be picked: its lock declines and says how far the skin is.
    Mark();
    Tap("Shop/Skin3");
    EXPECT_EQ(Clips(), Strings{"Decline"});
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    EXPECT_EQ(NoticeShown(), "15 MORE WINS TO UNLOCK");
    EXPECT_EQ(manager().SkinUsed(), 0);
    EXPECT_EQ(Cell(3), kLocked);
}

TEST_F(ShopTest, ALockedCellSaysHowManyMoreWinsBringItsSkin) {
    struct Case {
        const char* what;
        int treasure;
        int wins;                // since the last treasure
        std::vector<int> owned;  // besides skin 0
        int cell;
        const char* says;
    };
    const Case cases[] = {
        {"the next treasure", 0, 0, {}, 1, "5 MORE WINS TO UNLOCK"},
        {"one win away", 0, 4, {}, 1, "1 MORE WIN TO UNLOCK"},
        {"the one after", 0, 3, {}, 2, "7 MORE WINS TO UNLOCK"},
        {"a treasure left unclaimed", 0, 5, {}, 5, "25 MORE WINS TO UNLOCK"},
        {"an owned skin skipped", 1, 2, {1, 3}, 4, "8 MORE WINS TO UNLOCK"},
        {"owned, shown locked", 1, 2, {1, 3}, 3, "3 MORE WINS TO UNLOCK"},
        {"round past skin 5", 3, 1, {2, 3}, 1, "14 MORE WINS TO UNLOCK"},
        {"no treasure left", 10, 0, {1, 2, 3, 4, 5}, 2, "NO TREASURE LEFT TO WIN IT"},
    };
    StartUpWith();  // every cell but the first locked
    OpenShop();
    GameManager& gm = manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm.skinBought = {true, false, false, false, false, false};
        for (int skin : c.owned)
            gm.skinBought[skin] = true;
        gm.SetTreasureSkin(c.treasure);
        gm.SetWinLevel(c.wins);
        Mark();
        Tap("Shop/Skin" + std::to_string(c.cell));
        EXPECT_EQ(NoticeShown(), c.says);
        EXPECT_EQ(Clips(), Strings{"Decline"});
        EXPECT_EQ(gm.SkinUsed(), 0);
        const bool owned = std::find(c.owned.begin(), c.owned.end(), c.cell) != c.owned.end();
        EXPECT_EQ(gm.skinBought[c.cell], owned);  // a tap unlocks nothing
        EXPECT_EQ(Cell(c.cell), kLocked);
    }
}

TEST_F(ShopTest, TheLockedCellShakesBackIntoPlaceAndItsNoticeGoesAfterAMoment) {
    StartUpWith();
    OpenShop();
    engine::RectTransform& cell = *shop().skin[2]->GetComponent<engine::RectTransform>();
    const float place = cell.anchoredPosition.x;
    Tap("Shop/Skin2");
    Tap("Shop/Skin2");  // again while it shakes: never left off its place
    float furthest = 0;
    RunFrames(1);
    for (int i = 0; i < 30; ++i) {
        furthest = std::max(furthest, std::abs(cell.anchoredPosition.x - place));
        RunFrames(1);
    }
    EXPECT_GT(furthest, 5.0f);
    EXPECT_LE(furthest, UIShop::kShakeReach);
    EXPECT_EQ(cell.anchoredPosition.x, place);

    // The second tap started the notice's time again.
    ASSERT_EQ(NoticeShown(), "10 MORE WINS TO UNLOCK");
    const double shownFor = RealSecondsUntil([&] { return NoticeShown().empty(); }, 400);
    EXPECT_NEAR(shownFor + 32 * kFrame, UIShop::kNoticeSeconds + UIShop::kNoticeFadeSeconds,
                3 * kFrame);
    // Leaving the shop takes it away at once.
    Tap("Shop/Skin4");
    ASSERT_FALSE(NoticeShown().empty());
    Tap("Shop/Home");
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    OpenShop();
    EXPECT_EQ(NoticeShown(), "");
}

TEST_F(ShopTest, TheStartUpUnlocksCellsByCountAndLaterRefreshesByOwnership) {
    // Two treasures counted, but skins 0, 3 and 4 owned (3 and 4 ahead of the treasure order).
    StartUpWith(SavedRecord({{"totalSkin", 2}, {"skinUsed", 1}}, {0, 3, 4}));
    ExpectCells({kUnlocked, kSelected, kUnlocked, kLocked, kLocked, kLocked});
    shop().UpdateSkinUnlock();
    // Owned cells open up; cells the count opened stay open.
    ExpectCells({kUnlocked, kSelected, kUnlocked, kUnlocked, kUnlocked, kLocked});
}

TEST_F(ShopTest, PickingAnUnlockedCellPutsItsSkinOnTheBallInPlaceAndOnThePreview) {
    StartUpWith(SavedRecord({{"totalSkin", 2}}, {0, 1, 2}));
    OpenShop();
    EXPECT_TRUE(Shown(preview().stage));
    GameManager& gm = manager();
    const engine::ObjectId oldBall = gm.Player.id();
    const glm::vec3 at = gm.Player->transform().position();
    Mark();
    Tap("Shop/Skin2");
    EXPECT_EQ(Clips(), Strings{"Accept"});
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    EXPECT_EQ(gm.SkinUsed(), 2);
    const std::string saved = std::get<std::string>(backend().LastSaved().at("_data"));
    EXPECT_NE(saved.find("\"skinUsed\":2"), std::string::npos) << saved;
    ExpectCells({kUnlocked, kUnlocked, kSelected, kLocked, kLocked, kLocked});
    RunFrames(1);
    ASSERT_NE(gm.Player.get(), nullptr);
    EXPECT_NE(gm.Player.id(), oldBall);
    const glm::vec3 now = gm.Player->transform().position();
    EXPECT_NEAR(now.x, at.x, 1e-4f);
    EXPECT_NEAR(now.z, at.z, 1e-4f);
    EXPECT_EQ(BallLook(), TemplateLook(2));
    EXPECT_EQ(gm.LevelController->playerControl->object().id(), gm.Player.id());
    EXPECT_EQ(PreviewShown(), std::set<int>{2});
    EXPECT_EQ(preview().activeSkinIndex, 2);

    // Pressing the cell worn already changes nothing.
    Mark();
    Tap("Shop/Skin2");
    EXPECT_TRUE(Clips().empty());
    EXPECT_EQ(gm.SkinUsed(), 2);
}

TEST_F(ShopTest, ThePreviewStandsOnlyWhileTheShopIsShown) {
    StartUpWith();
    EXPECT_FALSE(Shown(preview().stage));
    OpenShop();
    EXPECT_TRUE(Shown(preview().stage));
    Tap("Shop/Home");
    EXPECT_TRUE(Shown(preview().stage));  // until the menu comes, 0.35 s later
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    EXPECT_FALSE(Shown(preview().stage));
}

TEST_F(ShopTest, ThePreviewTurnsAboutItsOwnUpAtTheSameRateWhateverTheFrameRate) {
    StartUpWith();
    OpenShop();
    engine::Transform& turning = preview().transform();
    const glm::quat start = turning.localRotation();
    for (const double frame : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 144.0}) {
        SCOPED_TRACE(frame);
        turning.SetLocalRotation(start);
        const int frames = static_cast<int>(std::lround(1.0 / frame));
        for (int i = 0; i < frames; ++i)
            engine().RunFrame(frame);
        // A second at 50 degrees a second, about the local up axis.
        const glm::quat turned = glm::inverse(start) * turning.localRotation();
        EXPECT_NEAR(glm::degrees(glm::angle(turned)), 50.0f, 0.05f);
        const glm::vec3 axis = glm::axis(turned);
        EXPECT_NEAR(axis.y, 1.0f, 1e-3f);
    }
}

TEST_F(ShopTest, UnlockSkinMarksTheSkinOwnedAndStoresAllSixFlagsAndNothingElse) {
    StartUpWith();
    shop().skinButton[4]->UnlockSkin();
    GameManager& gm = manager();
    EXPECT_TRUE(gm.skinBought[4]);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(store().GetInt("SaveSkinBought" + std::to_string(i), -1),
                  i == 0 || i == 4 ? 1 : 0)
            << i;
    }
    EXPECT_EQ(gm.TotalSkin(), 0);
    EXPECT_EQ(Cell(4), kLocked);  // the look waits for a refresh
}

TEST_F(ShopTest, CheckSkinMovesTheTreasurePastTheSkinsOwned) {
    struct Case {
        int treasure;
        std::vector<int> owned;  // besides skin 0
        int after;
    };
    const Case cases[] = {
        {0, {1, 2}, 0},            // acts on 1 to 5 only
        {1, {1}, 1},               // skin 2 is next and not owned
        {1, {1, 2, 3}, 3},         // skins 2 and 3 owned: skin 4 is next
        {3, {1, 2, 3, 4}, 4},      // skin 4 owned: skin 5 is next
        {4, {1, 2, 3, 5}, 3},      // skins 5, 1, 2 and 3 owned: skin 4 is next
        {5, {1, 2, 3, 4, 5}, 10},  // the fifth treasure: every skin owned
        {5, {2, 3, 4, 5}, 0},      // past skin 5 back to skin 1, which is not owned
        {10, {1, 2, 3, 4, 5}, 10},
        {6, {1, 2, 3, 4, 5}, 6},
    };
    StartUpWith();
    GameManager& gm = manager();
    for (const Case& c : cases) {
        SCOPED_TRACE("treasure " + std::to_string(c.treasure));
        gm.skinBought = {true, false, false, false, false, false};
        for (int skin : c.owned)
            gm.skinBought[skin] = true;
        gm.SetTreasureSkin(c.treasure);
        UISkin::CheckSkin();
        EXPECT_EQ(gm.TreasureSkin(), c.after);
    }
}

TEST_F(ShopTest, TheFirstTreasureCreditsUnlocksAndPutsOnSkinOneAndStartsANewCycle) {
    StartUpWith();
    WinForTheTreasure();
    GameManager& gm = manager();
    const int money = gm.Money();
    const int reward = gm.TempMoney;
    EXPECT_EQ(reward, 100);
    Mark();
    const int saves = backend().SaveCount();
    Tap("Win/Claim");
    // The reward, the skin and the new cycle in one save.
    EXPECT_EQ(backend().SaveCount(), saves + 1);
    EXPECT_FALSE(store().HasKey(UserData::kPendingRewardKey));
    EXPECT_EQ(Clips(), Strings{"Accept"});
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    EXPECT_EQ(gm.Money(), money + reward);
    EXPECT_TRUE(gm.skinBought[1]);
    EXPECT_EQ(store().GetInt("SaveSkinBought1", 0), 1);
    EXPECT_EQ(gm.TotalSkin(), 1);
    EXPECT_EQ(gm.SkinUsed(), 1);
    EXPECT_EQ(gm.TreasureSkin(), 1);
    EXPECT_EQ(gm.WinLevel(), 0);
    EXPECT_TRUE(Shown(screens().transition));
    EXPECT_TRUE(screens().blocking());  // a second press cannot claim again
    ExpectCells({kUnlocked, kSelected, kLocked, kLocked, kLocked, kLocked});
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    EXPECT_EQ(gm.Money(), money + reward);
    EXPECT_EQ(BallLook(), TemplateLook(1));  // the next level's ball wears it
}

TEST_F(ShopTest, TheTreasurePanelShowsTheSkinOnOffer) {
    StartUpWith();
    engine::Object& panel = *screens().uiWin->getSkin.get();
    UISkin& treasure = *panel.GetComponent<UISkin>();
    ASSERT_EQ(treasure.onOffer.size(), 5u);
    for (int t = 0; t < 5; ++t) {
        manager().SetTreasureSkin(t);
        screens().win->SetActive(true);
        panel.SetActive(true);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(treasure.onOffer[i]->activeSelf(), i == t) << "treasure " << t;
        panel.SetActive(false);
    }
}

TEST_F(ShopTest, FiveTreasuresWinEverySkinAndTheShopSaysSo) {
    StartUpWith();
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        WinForTheTreasure();
        Claim();
        EXPECT_EQ(manager().TotalSkin(), round);
        EXPECT_EQ(manager().SkinUsed(), round);
    }
    GameManager& gm = manager();
    EXPECT_EQ(gm.TreasureSkin(), UISkin::kAllOwned);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(gm.skinBought[i]) << i;
    OpenShop();
    EXPECT_EQ(shop().desc->text, "ALL SKIN UNLOCKED");
    ExpectCells({kUnlocked, kUnlocked, kUnlocked, kUnlocked, kUnlocked, kSelected});
    // No treasure is offered any more.
    Tap("Shop/Home");
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    gm.IsGameplay = true;
    gm.FinishGame(true);
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::WIN; }, 600));
    RunFrames(120);
    EXPECT_FALSE(TreasureOffered());
}

TEST_F(ShopTest, ATreasureSkinOwnedAheadIsSkippedOrIfItIsTheCurrentOneUnlockedAgain) {
    struct Case {
        const char* what;
        int treasure;
        int totalSkin;
        std::vector<int> owned;
        int treasureAfter;
    };
    const Case cases[] = {
        // Skin 2 on offer, skin 3 owned already: the next treasure is skin 4.
        {"owned ahead", 1, 1, {0, 1, 3}, 3},
        // Skin 1 on offer but owned already: unlocked again, and counted.
        {"owned on offer", 0, 0, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartUpWith(
            SavedRecord({{"treasureSkin", c.treasure}, {"totalSkin", c.totalSkin}}, c.owned));
        WinForTheTreasure();
        Claim();
        GameManager& gm = manager();
        EXPECT_TRUE(gm.skinBought[c.treasure + 1]);
        EXPECT_EQ(gm.TotalSkin(), c.totalSkin + 1);
        EXPECT_EQ(gm.SkinUsed(), c.treasure + 1);
        EXPECT_EQ(gm.TreasureSkin(), c.treasureAfter);
    }
}

TEST_F(ShopTest, UnlockingATreasureWhenNoneIsLeftChangesNothing) {
    StartUpWith();
    GameManager& gm = manager();
    for (const int treasure : {5, 10, -1}) {
        SCOPED_TRACE(treasure);
        log.Clear();
        gm.SetTreasureSkin(treasure);
        shop().UnlockTreasureSkin();
        EXPECT_EQ(gm.TotalSkin(), 0);
        EXPECT_EQ(gm.SkinUsed(), 0);
        EXPECT_EQ(gm.skinBought, (std::array<bool, 6>{true, false, false, false, false, false}));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no treasure skin left"), 1);
    }
}

TEST_F(ShopTest, ThePreviewModelsWearTheBallSkinsLooks) {
    StartUpWith();
    ASSERT_EQ(preview().skinObj.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto* shown = preview().skinObj[i]->GetComponentInChildren<engine::MeshRenderer>(true);
        ASSERT_NE(shown, nullptr);
        engine::Material expected = TemplateLook(i);
        // On show in the shop, not on the track: no shadows either way.
        expected.castShadows = expected.receiveShadows = false;
        EXPECT_EQ(shown->material(), expected);
    }
}

}  // namespace
}  // namespace game::test
