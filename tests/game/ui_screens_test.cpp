// The loading screen and the transition cover, each built from its template and then driven
// frame by frame: the bar one increment ahead, the label's truncated percent, the closing; the
// cover's timeline over a rebuild, a retry going straight into play, real-time running, a second
// transition dropping the first's pending end, and the two shorter variants.
#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "tests/game/screens_fixture.h"

namespace game::test {
namespace {

class LoadingScreenTest : public GameFixture {
protected:
    // The loading screen alone under a canvas, its first frame run.
    void SetUp() override {
        GameFixture::SetUp();
        engine::Object& canvas = scene().CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto screen = engine().resources().Load<engine::Template>("Prefabs/UI/Loading");
        ASSERT_NE(screen, nullptr);
        loading_ = screen->Instantiate(scene(), &canvas)->GetComponent<UILoading>();
        ASSERT_NE(loading_, nullptr);
        RunFrames(1);
    }
    UILoading& loading() { return *loading_; }
    float Bar() { return loading_->loadingBar->value(); }
    const std::string& Text() { return loading_->loading->text; }

    UILoading* loading_ = nullptr;
};

TEST_F(LoadingScreenTest, AnIncrementMovesTheBarToTheTotalPlusTheIncrementInAThirdOfASecond) {
    EXPECT_EQ(Bar(), 0.0f);
    loading().AddLoadingBar(0.1f);
    EXPECT_FLOAT_EQ(loading().currValue, 0.1f);
    RunFrames(17);
    EXPECT_LT(Bar(), 0.2f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Bar(), 0.2f);
}

TEST_F(LoadingScreenTest, TheStartUpsIncrementsFillTheBarFromTheSeventhOn) {
    const float increments[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.1f};
    const float ends[] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 1.0f, 1.0f};
    for (int i = 0; i < 8; ++i) {
        loading().AddLoadingBar(increments[i]);
        RunFrames(20);
        EXPECT_NEAR(Bar(), ends[i], 1e-5f) << "after increment " << i + 1;
    }
    EXPECT_NEAR(loading().currValue, 1.0f, 1e-6f);
    RunFrames(6);
    EXPECT_EQ(Text(), "LOADING...100%");
}

TEST_F(LoadingScreenTest, TheLabelShowsWholePercentTruncatedAfterItsFirstTenthOfASecond) {
    EXPECT_EQ(Text(), "LOADING...");  // the template's text at first
    struct Case {
        float bar;
        const char* text;
    };
    const Case cases[] = {{0.0f, "LOADING...0%"},
                          {0.4f, "LOADING...40%"},
                          {0.999f, "LOADING...99%"},
                          {0.0049f, "LOADING...0%"},
                          {1.0f, "LOADING...100%"}};
    for (const Case& c : cases) {
        loading().loadingBar->SetValue(c.bar);
        RunFrames(7);  // the next refresh comes within 0.1 s
        EXPECT_EQ(Text(), c.text) << c.bar;
        EXPECT_EQ(UILoading::TextFor(c.bar), c.text);
    }
}

TEST_F(LoadingScreenTest, ClosingPlaysCloseAndHidesTheScreenInScaledTime) {
    engine::Animator* anim = loading().anim.get();
    ASSERT_NE(anim, nullptr);
    engine().clock().SetTimeScale(0.5f);
    loading().FadeAnimation();
    EXPECT_EQ(anim->stateName(), "Close");
    const double from = engine().clock().realtime();
    ASSERT_TRUE(RunUntil([&] { return !loading().object().activeSelf(); }, 200));
    EXPECT_NEAR(engine().clock().realtime() - from, 0.67 / 0.5, kFrame + 1e-9);
}

class TransitionTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        StartUp();
        cover_ = screens().uiTransition.get();
    }
    engine::Object& Background() { return cover_->background->object(); }
    float BackgroundScale() { return Background().transform().localScale().x; }
    bool Covering() { return cover_->object().activeSelf(); }
    // Every graphic of the logo (its picture and its caption) at this alpha.
    bool LogoAlphaIs(float alpha) {
        for (engine::Graphic* g :
             cover_->logo->object().GetComponentsInChildren<engine::Graphic>(true)) {
            if (std::abs(g->color.a - alpha) > 1e-4f) return false;
        }
        return true;
    }
    double Now() { return Realtime(); }

    UITransition* cover_ = nullptr;
};

TEST_F(TransitionTest, CoversAndUncoversAPhoneHeldSideways) {
    platform().Resize(2532, 1170);
    RunFrames(1);
    const auto& ring = *Background().GetComponent<engine::RectTransform>();
    // The screen in canvas units.
    const glm::vec2 screen = Background().GetComponentInParent<engine::Canvas>()->size();
    const float halfDiagonal = glm::length(screen) / 2;
    ASSERT_GT(halfDiagonal, 2000.0f);
    screens().StartTransition(0.0f, false);
    ASSERT_TRUE(RunUntil([&] { return BackgroundScale() == UITransition::kClosedScale; }));
    // Closed, the band reaches the corners; open, the hole does.
    EXPECT_GE(ring.sizeDelta.x / 2 * UITransition::kClosedScale, halfDiagonal);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    const float hole = ring.sizeDelta.x - 2 * cover_->background->outlineWidth;
    EXPECT_GE(hole / 2 * BackgroundScale(), halfDiagonal);
    EXPECT_GT(BackgroundScale(), UITransition::kOpenScale);
}

TEST_F(TransitionTest, ClosesRebuildsShowsTheMenuAndOpensAgain) {
    GameManager& gm = manager();
    const engine::ObjectId oldStage = gm.environment.id();
    const double asked = Now();
    screens().StartTransition(0.0f, false);
    EXPECT_TRUE(Covering());
    RunFrames(1);
    EXPECT_TRUE(screens().blocking() || screens().currState == UISTATE::MENU);
    // Covered after 0.3 s; the old level goes only then.
    ASSERT_TRUE(RunUntil([&] { return BackgroundScale() == UITransition::kClosedScale; }));
    EXPECT_NEAR(Now() - asked, 0.3, kFrame + 1e-9);
    EXPECT_EQ(gm.environment.id(), oldStage);
    ASSERT_TRUE(RunUntil([&] { return gm.environment.id() != oldStage; }));
    EXPECT_TRUE(LogoAlphaIs(1.0f) || BackgroundScale() == UITransition::kClosedScale);
    // Open again half a second after the rebuild; the menu shown behind the cover.
    const double built = Now();
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_GT(Now() - built, 0.5);
    EXPECT_LT(Now() - built, 0.5 + 6 * kFrame);  // the build's last physics steps came after
    EXPECT_EQ(screens().currState, UISTATE::MENU);
    EXPECT_TRUE(Shown(screens().mainMenu));
    EXPECT_FALSE(gm.IsGameplay);
    EXPECT_EQ(BackgroundScale(), UITransition::kOpenScale);
    EXPECT_TRUE(LogoAlphaIs(0.0f));
}

TEST_F(TransitionTest, ARetryEndsInPlayWithTheKickerRunningEvenBeforeTheTutorial) {
    GameManager& gm = manager();
    ASSERT_TRUE(gm.Tutorial());
    screens().StartTransition(0.0f, true);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_TRUE(gm.IsGameplay);
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
    EXPECT_TRUE(Shown(screens().gameplay));
    EXPECT_FALSE(Shown(screens().mainMenu));
    EXPECT_EQ(gm.LevelController->playerFollow->animationState(), PlayerFollow::kRun);
    RunFrames(2);
    EXPECT_EQ(gm.LevelController->playerControl->state(), PlayerControl::State::Running);
}

TEST_F(TransitionTest, ItsTweensAndWaitsRunInRealTime) {
    engine().clock().SetTimeScale(0.25f);
    const double asked = Now();
    screens().StartTransition(0.0f, false);
    ASSERT_TRUE(RunUntil([&] { return BackgroundScale() == UITransition::kClosedScale; }));
    EXPECT_NEAR(Now() - asked, 0.3, kFrame + 1e-9);
    screens().StartTransition(0.0f, false);
}

TEST_F(TransitionTest, ASecondTransitionDropsTheEndOfTheFirstStillOpening) {
    screens().StartTransition(0.0f, false);
    // The first is opening again (its routine is over; its opening tween is under way).
    ASSERT_TRUE(RunUntil(
        [&] { return BackgroundScale() > 2.0f && BackgroundScale() < UITransition::kOpenScale; }));
    screens().StartTransition(0.0f, false);
    RunFrames(1);  // its wait of 0 s ends at the next frame
    EXPECT_EQ(BackgroundScale(), UITransition::kOpenScale);  // the closing starts from open
    // The first's end would have hidden the cover now; it stays until the second ends.
    int framesCovered = 0;
    while (Covering() && framesCovered < 300) {
        RunFrames(1);
        ++framesCovered;
    }
    EXPECT_GT(framesCovered, 45);  // at least the second's own 0.8 s
    EXPECT_FALSE(Covering());
    EXPECT_TRUE(LogoAlphaIs(0.0f));
}

TEST_F(TransitionTest, TheShortVariantsPlayOrSwitchWithoutTheMenu) {
    GameManager& gm = manager();
    // Rebuild and play, whatever state is named.
    const engine::ObjectId stage = gm.environment.id();
    screens().transition->SetActive(true);
    cover_->StartTransition(UISTATE::SHOP);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_NE(gm.environment.id(), stage);
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
    EXPECT_FALSE(gm.IsGameplay);  // no run started

    // The treasure variant: no rebuild, the state after half a second of cover.
    const engine::ObjectId rebuilt = gm.environment.id();
    screens().transition->SetActive(true);
    const double asked = Now();
    cover_->StartTransitionTreasure(UISTATE::MENU);
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    EXPECT_NEAR(Now() - asked, 0.5, 2 * kFrame + 1e-9);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_EQ(gm.environment.id(), rebuilt);
    EXPECT_TRUE(LogoAlphaIs(0.0f));
}

}  // namespace
}  // namespace game::test
