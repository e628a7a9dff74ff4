// The scene's camera rig, sound manager and treasure display are handed the game they serve as
// the scene is placed; each has a plain behaviour while it has none, and one that serves another
// game never reaches into the scene's.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/device/fps_check_arming.h"
#include "game/level/audio_manager.h"
#include "game/level/get_skin.h"
#include "tests/game/play_fixture.h"

namespace game::test {
namespace {

using SessionLinksTest = PlayFixture;

// Both pointers are followed unchecked, so the scene must be loaded before this is called.
GetSkin& TreasureDisplay(GameManager& manager) {
    return *manager.getSkin.get()->GetComponent<GetSkin>();
}

TEST_F(SessionLinksTest, TheScenesPartsServeTheGameManagerThatTheScenePlaced) {
    LoadScene();
    // Held as the base type, so that each comparison below is between GameSession pointers.
    GameSession* game = &manager();
    EXPECT_EQ(manager().camMove->session.get(), game);
    EXPECT_EQ(AudioManager::Instance()->session.get(), game);
    EXPECT_EQ(TreasureDisplay(manager()).session.get(), game);
    EXPECT_EQ(scene().FindObjectOfType<UIManager>()->session.get(), game);
}

TEST_F(SessionLinksTest, AScreenStartUpWithoutAGameShowsTheMenuAndBuildsNoLevel) {
    LoadScene();
    UIManager& screens = *scene().FindObjectOfType<UIManager>();
    // Cleared once the scene is placed and before the frames that carry the start-up to its end,
    // so the menu has to come up with no game to ask.
    screens.session = {};
    ASSERT_TRUE(RunUntil([&] { return screens.startupDone(); }));
    EXPECT_EQ(screens.currState, UISTATE::MENU);
    EXPECT_FALSE(manager().LevelController);
}

TEST_F(SessionLinksTest, ARigWithoutAGameStaysAndLeavesTheCameraAlone) {
    BootPlay();
    StartRun();
    // Added by hand after the scene was placed, so nobody hands it a game. Its position is away
    // from the origin, where a stray write would show.
    CameraMovement& loose = scene().CreateObject("Loose rig").AddComponent<CameraMovement>();
    loose.transform().SetPosition({1.0f, 2.0f, 3.0f});
    engine::Camera& camera = *manager().cam.get();
    // Read before the loose rig is told to follow: both rigs could reach this one camera, and only
    // a change made from here on would count against the loose one.
    const float fov = camera.fieldOfView;
    loose.FollowCamera();
    RunSeconds(0.5);
    EXPECT_EQ(loose.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(camera.fieldOfView, fov);
    loose.ResetCamera();
    EXPECT_STREQ(loose.viewName(), "run");
    // The scene's own rig followed the ball all the while.
    EXPECT_NEAR(BallAt().z - Rig().transform().position().z, Rig().offset.z, 0.05f);
}

TEST_F(SessionLinksTest, SoundSwitchesWithoutAGameMuteTheSourcesAndSaveNothing) {
    LoadScene();
    AudioManager& audio = *AudioManager::Instance();
    // The preload is a routine spread over frames. It has to finish first, so that the mutes below
    // act on sources that are there.
    const engine::RoutineHandle loading = audio.StartRoutine(audio.Preload());
    ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(loading); }));
    ASSERT_TRUE(audio.audioSourceSFX && audio.audioSourceBGM);
    audio.session = {};
    // Counted after the game is taken away, so saves made while loading don't blur the comparison
    // at the end.
    const int saves = backend().SaveCount();
    audio.MuteSound(true);
    audio.MuteBGM(true);
    EXPECT_TRUE(audio.audioSourceSFX->mute());
    EXPECT_TRUE(audio.audioSourceBGM->mute());
    // The scene's own game still has both switches on although both sources are mute: the calls
    // reached the sources and stopped there.
    EXPECT_TRUE(manager().Sound());
    EXPECT_TRUE(manager().BGM());
    EXPECT_EQ(backend().SaveCount(), saves);
}

TEST_F(SessionLinksTest, ATreasureDisplayWithoutAGameShowsTheFirstTreasure) {
    LoadScene();
    // Treasure 2 differs from the fallback, index 0, so the two passes below can't be mistaken for
    // each other.
    manager().SetTreasureSkin(2);
    GetSkin& display = TreasureDisplay(manager());
    for (const bool withGame : {true, false}) {
        SCOPED_TRACE(withGame ? "with the game" : "without one");
        // The pass with the game comes first, so the second has to switch treasure 2 off again as
        // well as show treasure 0.
        display.session =
            withGame ? engine::Ref<GameSession>(&manager()) : engine::Ref<GameSession>();
        display.ChangeSkin();
        const int shown = withGame ? 2 : 0;
        for (size_t i = 0; i < display.skins.size(); ++i)
            EXPECT_EQ(display.skins[i]->activeSelf(), static_cast<int>(i) == shown) << i;
    }
}

TEST_F(SessionLinksTest, TheFrameRateCheckWatchesOnlyAGamePlacedBeforeItWasAdded) {
    // The check looks for its game when it is added and not again: this one is added before the
    // scene and stays without one even after the load.
    FpsCheckArming& early = FpsCheckArming::Add(engine());
    LoadScene();
    FpsCheckArming& late = FpsCheckArming::Add(engine());
    EXPECT_EQ(early.session.get(), nullptr);
    EXPECT_EQ(late.session.get(), &manager());
    // Set directly, without starting a run; one frame is then enough for the check that has a game
    // to arm.
    manager().IsGameplay = true;
    RunFrames(1);
    EXPECT_FALSE(early.armed());
    EXPECT_TRUE(late.armed());
}

}  // namespace
}  // namespace game::test
