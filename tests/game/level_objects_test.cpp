// The treasure skin display and the pop animations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/refs.h"
#include "game/level/animation_object_manager.h"
#include "game/level/get_skin.h"
#include "tests/game/play_fixture.h"

namespace game::test {
namespace {

using LevelObjectsTest = PlayFixture;

// The heading about the vertical axis: the local z axis is turned into the world and its x and z
// go through atan2, so facing +z reads 0 and facing +x reads 90. The result wraps at 180, so a
// difference of two readings holds only while the turn between them does not cross that point.
float TurnedDegrees(const engine::Object& object) {
    const glm::vec3 forward = object.transform().rotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// The display turns 50 degrees per second of game time. Fifteen frames of 1/30 s and sixty of
// 1/120 s each make half a second, so both must add the same 25 degrees; a turn counted per frame
// would come out four times larger in the second half.
TEST_F(LevelObjectsTest, TreasureDisplayTurnsInGameTimeAtAnyFrameRate) {
    BootPlay();
    GetSkin& display = *manager().getSkin->GetComponent<GetSkin>();
    const float start = TurnedDegrees(display.object());
    for (int i = 0; i < 15; ++i)
        engine().RunFrame(1.0 / 30.0);  // 0.5 s
    EXPECT_NEAR(TurnedDegrees(display.object()) - start, 25.0f, 0.01f);
    for (int i = 0; i < 60; ++i)
        engine().RunFrame(1.0 / 120.0);  // 0.5 s more
    EXPECT_NEAR(TurnedDegrees(display.object()) - start, 50.0f, 0.01f);
    // With time scaled to zero, 30 more frames must leave the angle at 50: the turn follows the
    // scaled clock, not the frames that pass.
    engine().clock().SetTimeScale(0.0f);
    RunFrames(30);
    EXPECT_NEAR(TurnedDegrees(display.object()) - start, 50.0f, 0.01f);
}

TEST_F(LevelObjectsTest, TreasureDisplayShowsOnlyTheNextTreasureSkin) {
    BootPlay();
    GetSkin& display = *manager().getSkin->GetComponent<GetSkin>();
    manager().SetTreasureSkin(1);
    display.ChangeSkin();
    EXPECT_FALSE(display.skins[0]->activeSelf());
    EXPECT_TRUE(display.skins[1]->activeSelf());
    manager().SetTreasureSkin(7);  // no model: the display keeps nothing shown, with a warning
    // Cleared after the setter and before ChangeSkin, so the one message counted below comes from
    // ChangeSkin itself.
    log.messages.clear();
    display.ChangeSkin();
    EXPECT_FALSE(display.skins[1]->activeSelf());
    EXPECT_EQ(log.messages.size(), 1u);
}

class PopTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        LoadScene();
    }
};

TEST_F(PopTest, GrowthOvershootsThenSettlesAndCallsBack) {
    engine::Object& panel = scene().CreateObject("Panel");
    panel.SetActive(false);
    int done = 0;
    // Growth takes effect in two parts: at the call it activates the panel and sets its scale to
    // zero, which is checked before a frame has run; the tweens then do the rest.
    AnimationObjectManager::Growth(panel, glm::vec3(2.0f), 0.25f, false, [&] { ++done; });
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(0.0f));
    RunFrames(15);  // 0.25 s: the overshoot; the settling tween starts from the next frame
    // The peak is a tenth above the target: 2.0 * 1.1 = 2.2.
    EXPECT_NEAR(panel.transform().localScale().x, 2.2f, 1e-5f);
    RunFrames(15);
    // Compared exactly, since the settling tween has to end on the target itself and not merely
    // near it.
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(done, 1);
}

TEST_F(PopTest, ShrinkSwellsThenVanishesAndDeactivates) {
    engine::Object& panel = scene().CreateObject("Panel");
    int done = 0;
    // The panel starts at scale 1, so the swell peaks at 1.1 after 0.1 s, which is 6 frames. The
    // 12 frames that follow leave room for the remaining 0.1 s and the callback.
    AnimationObjectManager::Shrinked(panel, 0.2f, false, [&] { ++done; });
    RunFrames(6);  // half the duration
    EXPECT_NEAR(panel.transform().localScale().x, 1.1f, 1e-5f);
    RunFrames(12);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(0.0f));
}

// A zero scale counts as already shrunk: the call returns without deactivating the object and
// without the callback, so a caller must not wait on the callback in that case.
TEST_F(PopTest, ShrinkingSomethingAlreadyGoneDoesNothing) {
    engine::Object& panel = scene().CreateObject("Panel");
    panel.transform().SetLocalScale(glm::vec3(0.0f));
    int done = 0;
    AnimationObjectManager::Shrinked(panel, 0.2f, false, [&] { ++done; });
    RunFrames(30);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(PopTest, OnParentAnimatesEachActiveChildAndTheFirstCarriesTheCallback) {
    engine::Object& group = scene().CreateObject("Group");
    engine::Object& a = scene().CreateObject("A", &group);
    engine::Object& b = scene().CreateObject("B", &group);
    engine::Object& hidden = scene().CreateObject("Hidden", &group);
    engine::Object& gone = scene().CreateObject("Gone", &group);
    hidden.SetActive(false);
    gone.transform().SetLocalScale(glm::vec3(0.0f));
    b.transform().SetLocalScale(glm::vec3(3.0f));
    int done = 0;
    // With the parent flag set, the size of 9 is not applied: each active child returns to the
    // scale it had, 1 for A and 3 for B, and the group keeps its own. Two children animate but the
    // callback runs once.
    AnimationObjectManager::Growth(group, glm::vec3(9.0f), 0.1f, true, [&] { ++done; });
    RunFrames(30);
    EXPECT_EQ(a.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(b.transform().localScale(), glm::vec3(3.0f));  // back to their own sizes
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_EQ(group.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(done, 1);

    AnimationObjectManager::Shrinked(group, 0.1f, true, [&] { ++done; });
    RunFrames(30);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    // Shrinking by parent also switches off the group. Gone still reports active because
    // activeSelf is the object's own flag, whatever its parent's state.
    EXPECT_FALSE(group.activeSelf());
    EXPECT_TRUE(gone.activeSelf());  // already at zero: left alone
}

}  // namespace
}  // namespace game::test
