// The screen controller: the start-up (every screen loaded side by side and placed in order,
// the loading bar's increments, the same game time to the menu at 10 and 60 frames a second,
// the waits before the menu, a loading screen given by the scene, a missing or
// broken screen template), the state machine (each state's entry, real-time delays, several
// switches pending), the input blocker and the back key.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/level/audio_manager.h"
#include "game/sim/scenario_ui.h"
#include "tests/game/screens_fixture.h"

namespace game::test {
namespace {

const std::vector<std::string> kScreenOrder = {"MainMenu", "Loading",    "Gameplay", "Tutorial",
                                               "Shop",     "Settings",   "Win",      "Lose",
                                               "Leave",    "Transition", "Raycast"};

class StartUpTest : public ScreensFixture {
protected:
    std::vector<std::string> CanvasChildren() {
        std::vector<std::string> names;
        for (engine::Object* child : screens().canvas->children())
            names.push_back(child->name());
        return names;
    }
    std::set<std::string> ShownScreens() {
        std::set<std::string> names;
        for (engine::Object* child : screens().canvas->children())
            if (child->activeSelf()) names.insert(child->name());
        return names;
    }
};

TEST_F(StartUpTest, LoadsEveryScreenInOrderAndReachesTheMenuWithTheBarFull) {
    StartUp();
    UIManager& ui = screens();
    EXPECT_EQ(ui.currState, UISTATE::MENU);
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    EXPECT_NEAR(ui.uiLoading->currValue, 1.0f, 1e-6f);
    // The loading screen went above the menu; the others follow in the order they loaded.
    EXPECT_EQ(CanvasChildren(), kScreenOrder);
    EXPECT_EQ(ShownScreens(), std::set<std::string>{"MainMenu"});
    EXPECT_FALSE(ui.blocking());
    EXPECT_TRUE(ui.uiMenu && ui.uiGameplay && ui.uiLeave && ui.uiWin && ui.uiLose && ui.uiShop &&
                ui.uiSettings && ui.uiTransition);
    // On the way: the sound manager's clips and the first level.
    EXPECT_EQ(manager().builtStage, 1);
    const AudioManager& sound = *AudioManager::Instance();
    ASSERT_EQ(sound.SFXClip.size(), 11u);
    for (const auto& clip : sound.SFXClip)
        EXPECT_NE(clip, nullptr);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(StartUpTest, TheBarGetsItsIncrementsAsTheScreensArriveAndAfterThePreloads) {
    LoadScene();
    struct Seen {
        float total;
        size_t screensLoaded;
    };
    std::vector<Seen> seen;
    bool labelFull = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            UILoading* loading = screens().uiLoading.get();
            if (loading && (seen.empty() || loading->currValue != seen.back().total))
                seen.push_back({loading->currValue, screens().canvas->childCount()});
            labelFull = labelFull ||
                        (loading && loading->loading && loading->loading->text == "LOADING...100%");
            EXPECT_LE(Bar(), 1.0f);
            return screens().startupDone();
        },
        600));
    // 0.1 with the loading screen; with the other screens, which arrive together, 0.1 after the
    // tutorial, 0.1 after the lose screen and three of 0.1 with every screen there; 0.3 a
    // physics step later, the last 0.1 after the preloads.
    const std::vector<std::pair<float, size_t>> expected = {
        {0.1f, 1}, {0.6f, 11}, {0.9f, 11}, {1.0f, 11}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(seen[i].total, expected[i].first, 1e-5f) << i;
        EXPECT_EQ(seen[i].screensLoaded, expected[i].second) << i;
    }
    EXPECT_TRUE(labelFull);
}

TEST_F(StartUpTest, TheScreensArriveTogetherAFrameOrTwoAfterTheLoadingScreen) {
    LoadScene();
    std::vector<std::pair<size_t, uint64_t>> countAtFrame;  // screens under the canvas, frame
    ASSERT_TRUE(RunUntil(
        [&] {
            const size_t count = screens().canvas->childCount();
            if (countAtFrame.empty() || count != countAtFrame.back().first)
                countAtFrame.push_back({count, engine().clock().frameCount()});
            return screens().startupDone();
        },
        600));
    ASSERT_EQ(countAtFrame.size(), 3u);  // none, the loading screen, all of them
    EXPECT_EQ(countAtFrame[1].first, 1u);
    EXPECT_EQ(countAtFrame[2].first, kScreenOrder.size());
    EXPECT_LE(countAtFrame[2].second - countAtFrame[1].second, 2u);
}

TEST_F(StartUpTest, TheMenuComesAsSoonAtTenFramesASecondAsAtSixty) {
    // Seconds of game time from the first frame to the end of the start-up at a frame rate.
    auto secondsToMenu = [&](int fps) {
        StartEngine({});
        LoadScene();
        for (int frame = 0; frame < 10 * fps; ++frame) {
            engine().RunFrame(1.0 / fps);
            if (screens().startupDone()) return engine().clock().time();
        }
        return -1.0;
    };
    const double at60 = secondsToMenu(60);
    const double at10 = secondsToMenu(10);
    ASSERT_GT(at60, 0.0);
    ASSERT_GT(at10, 0.0);
    // A slow frame rate may only round each of the start-up's few steps up to its next frame
    // (a tenth of a second); files loaded one a frame would take seconds longer.
    EXPECT_LT(at10, at60 + 0.3) << "60 fps: " << at60 << " s, 10 fps: " << at10 << " s";
}

TEST_F(StartUpTest, TheMenuComesEightTenthsOfASecondAfterTheBarIsFull) {
    LoadScene();
    UIManager& ui = screens();
    ASSERT_TRUE(RunUntil([&] { return ui.uiLoading && ui.uiLoading->currValue > 0.999f; }));
    const double full = engine().clock().time();
    engine::Animator* loadingAnim = ui.loadingScreen->GetComponent<engine::Animator>();
    ASSERT_NE(loadingAnim, nullptr);
    ASSERT_TRUE(RunUntil([&] { return loadingAnim->stateName() == "Close"; }));
    const double closing = engine().clock().time();
    EXPECT_NEAR(closing - full, 0.4, kFrame + 1e-9);
    EXPECT_FALSE(Shown(ui.mainMenu));
    EXPECT_TRUE(ui.blocking());  // the switch to the menu is pending
    ASSERT_TRUE(RunUntil([&] { return Shown(ui.mainMenu); }));
    EXPECT_NEAR(engine().clock().time() - closing, 0.4, kFrame + 1e-9);
    EXPECT_FALSE(Shown(ui.loadingScreen));  // hidden by the menu, before its own 0.67 s
    EXPECT_FALSE(ui.blocking());
    EXPECT_NEAR(engine().clock().time() - full, 0.8, 2 * kFrame);
}

TEST_F(StartUpTest, ALoadingScreenGivenByTheSceneIsShownInsteadOfLoadingOne) {
    LoadScene();
    UIManager& ui = screens();
    auto loadingTemplate = engine().resources().Load<engine::Template>("Prefabs/UI/Loading");
    ASSERT_NE(loadingTemplate, nullptr);
    engine::Object* given = loadingTemplate->Instantiate(scene(), ui.canvas.get());
    given->SetActive(false);
    ui.loadingScreen = given;
    RunFrames(1);
    EXPECT_TRUE(given->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return ui.startupDone(); }, 600));
    EXPECT_EQ(ui.loadingScreen.get(), given);
    EXPECT_EQ(CanvasChildren(), kScreenOrder);  // no second loading screen
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
}

TEST_F(StartUpTest, AMissingOrBrokenScreenStopsTheStartUpNamingIt) {
    struct Case {
        const char* screen;
        const char* content;  // empty: the template is missing
        const char* error;
    };
    const Case cases[] = {
        {"Shop", "", "the screen template 'Prefabs/UI/Shop' is missing"},
        {"Shop", R"({"name": "Shop", "components": []})", "the screen 'Shop' has no UIShop"},
        {"Loading", "", "the screen template 'Prefabs/UI/Loading' is missing"},
        {"Raycast", "", "the screen template 'Prefabs/UI/Raycast' is missing"},
        {"Transition", R"({"name": "Transition"})", "the screen 'Transition' has no UITransition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.content[0] ? " without its component" : ""));
        AssetsVariant assets(c.screen, c.content);
        EngineSetup setup;
        setup.assets = assets.path();
        StartEngine(setup);
        log.Clear();
        LoadScene();
        RunFrames(400);
        EXPECT_EQ(log.Errors(c.error), 1);
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_FALSE(screens().startupDone());
        EXPECT_FALSE(Shown(screens().mainMenu));
        EXPECT_FALSE(manager().builtStage.has_value());  // it stopped before the preloads
    }
}

class StateMachineTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        StartUp();
    }
    // Switches now (duration 0) and runs the frame that applies it.
    void Switch(UISTATE state) {
        screens().UIState(state, 0.0f);
        RunFrames(1);
    }
    std::set<std::string> ShownScreens() {
        std::set<std::string> names;
        for (engine::Object* child : screens().canvas->children())
            if (child->activeSelf()) names.insert(child->name());
        return names;
    }
};

TEST_F(StateMachineTest, EachStateShowsAndHidesItsScreensAndPlayRunsAtNormalSpeed) {
    struct Step {
        UISTATE state;
        std::set<std::string> shown;
        bool normalSpeed;  // the entry sets the time scale to 1
    };
    const Step steps[] = {
        {UISTATE::LEAVE, {"MainMenu", "Leave"}, false},
        {UISTATE::MENU, {"MainMenu"}, false},
        {UISTATE::SETTINGS, {"MainMenu", "Settings"}, false},
        {UISTATE::MENU, {"MainMenu"}, false},
        {UISTATE::SHOP, {"MainMenu", "Shop"}, false},
        {UISTATE::INGAME, {"Gameplay"}, true},
        {UISTATE::WIN, {"Win"}, true},
        {UISTATE::LOSE, {"Lose"}, true},
        {UISTATE::INGAME, {"Gameplay"}, true},
        {UISTATE::MENU, {"MainMenu"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(UIStateName(step.state)));
        engine().clock().SetTimeScale(0.5f);
        Switch(step.state);
        EXPECT_EQ(screens().currState, step.state);
        EXPECT_EQ(ShownScreens(), step.shown);
        EXPECT_EQ(engine().clock().timeScale(), step.normalSpeed ? 1.0f : 0.5f);
        EXPECT_FALSE(screens().blocking());
    }
}

TEST_F(StateMachineTest, ASwitchWaitsRealSecondsWithInputBlockedAlsoWhilePaused) {
    Switch(UISTATE::SETTINGS);
    engine().clock().SetTimeScale(0.0f);
    screens().UIState(UISTATE::MENU, 0.33f);
    EXPECT_TRUE(screens().blocking());  // at once
    const double took = RealSecondsUntil([&] { return !Shown(screens().settings); });
    EXPECT_NEAR(took, 0.33, kFrame + 1e-9);
    EXPECT_EQ(screens().currState, UISTATE::MENU);
    EXPECT_FALSE(screens().blocking());
    EXPECT_EQ(engine().clock().timeScale(), 0.0f);  // the menu leaves the pause alone
}

TEST_F(StateMachineTest, ThePendingSwitchToFinishFirstLowersTheBlocker) {
    screens().UIState(UISTATE::SHOP, 0.5f);
    screens().UIState(UISTATE::SETTINGS, 0.1f);
    RunUntil([&] { return screens().currState == UISTATE::SETTINGS; });
    EXPECT_FALSE(screens().blocking());  // though the shop is still to come
    EXPECT_FALSE(Shown(screens().shop));
    const double more = RealSecondsUntil([&] { return screens().currState == UISTATE::SHOP; });
    EXPECT_NEAR(more, 0.4, kFrame + 1e-9);
    EXPECT_TRUE(Shown(screens().shop));
}

TEST_F(StateMachineTest, TheBackKeyActsOnlyOnTheMenuAndItsDialogs) {
    struct Case {
        UISTATE state;
        UISTATE after;
        double seconds;  // until the state after is applied
        std::vector<int> vibrations;
    };
    const Case cases[] = {
        {UISTATE::MENU, UISTATE::LEAVE, 0.0, {25}},
        {UISTATE::LEAVE, UISTATE::MENU, 0.33, {25}},    // the dialog's cancel
        {UISTATE::SETTINGS, UISTATE::MENU, 0.5, {25}},  // the dialog's accept
        {UISTATE::INGAME, UISTATE::INGAME, 0.0, {}},
        {UISTATE::WIN, UISTATE::WIN, 0.0, {}},
        {UISTATE::LOSE, UISTATE::LOSE, 0.0, {}},
        {UISTATE::SHOP, UISTATE::SHOP, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(UIStateName(c.state)));
        Switch(UISTATE::MENU);
        Switch(c.state);
        const size_t vibrationsBefore = platform().Vibrations().size();
        PressBack();
        const double took = RealSecondsUntil(
            [&] { return screens().currState == c.after && !screens().blocking(); }, 60);
        EXPECT_NEAR(took, c.seconds, 2 * kFrame + 1e-9);
        RunFrames(45);
        EXPECT_EQ(screens().currState, c.after);
        const std::vector<int> vibrations(platform().Vibrations().begin() + vibrationsBefore,
                                          platform().Vibrations().end());
        EXPECT_EQ(vibrations, c.vibrations);
    }
}

TEST_F(StateMachineTest, TheBlockerSwallowsTapsAndTheBackKey) {
    screens().RaycastTarget(true);
    Tap("MainMenu/Play");
    PressBack();
    RunFrames(30);
    EXPECT_EQ(screens().currState, UISTATE::MENU);
    EXPECT_TRUE(platform().Vibrations().empty());
    EXPECT_TRUE(screens().blocking());
    // Down again, the same tap plays.
    screens().RaycastTarget(false);
    Tap("MainMenu/Play");
    RunFrames(1);
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
}

TEST_F(StateMachineTest, TheBackKeyWaitsForAPendingSwitch) {
    screens().UIState(UISTATE::SETTINGS, 0.2f);
    PressBack();  // in MENU, but the switch is pending: ignored
    RunUntil([&] { return screens().currState == UISTATE::SETTINGS; });
    RunFrames(30);
    EXPECT_EQ(screens().currState, UISTATE::SETTINGS);
    EXPECT_FALSE(Shown(screens().leave));
}

TEST_F(StateMachineTest, TheTutorialOverlayIsOnlyEverShown) {
    screens().SetActiveTutorial(false);
    EXPECT_FALSE(Shown(screens().tutorial));
    screens().SetActiveTutorial(true);
    EXPECT_TRUE(Shown(screens().tutorial));
    screens().SetActiveTutorial(false);
    EXPECT_TRUE(Shown(screens().tutorial));
}

TEST(ScreenController, WithoutACanvasThereIsNoStartUpButStatesStillSwitch) {
    LogCapture log;
    RegisterGameTypes();
    engine::Engine host;
    UIManager& ui = host.scene().CreateObject("UIManager").AddComponent<UIManager>();
    for (int i = 0; i < 60; ++i)
        host.RunFrame(kFrame);
    EXPECT_FALSE(ui.startupDone());
    EXPECT_TRUE(log.messages.empty());
    host.clock().SetTimeScale(0.0f);
    ui.UIState(UISTATE::WIN, 0.0f);
    host.RunFrame(kFrame);
    EXPECT_EQ(ui.currState, UISTATE::WIN);
    EXPECT_EQ(host.clock().timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::test
