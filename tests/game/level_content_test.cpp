// The shipped level content: every stage loads without a complaint, and once built the ball rests
// on the track while the walls' bricks stay frozen in place until something breaks them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/core/const.h"
#include "game/level/player_control.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class LevelContentTest : public GameFixture {};

TEST_F(LevelContentTest, EveryStageTemplateLoadsWithALevelControllerAndAFinish) {
    for (int stage = 1; stage <= Const::TOTAL_LEVEL; ++stage) {
        SCOPED_TRACE(stage);
        auto stageTemplate =
            engine().resources().Load<engine::Template>(Const::STAGE_PATH + std::to_string(stage));
        ASSERT_NE(stageTemplate, nullptr);
        engine::Object* placed = stageTemplate->Instantiate(scene(), nullptr);
        ASSERT_NE(placed, nullptr);
        EXPECT_NE(placed->GetComponent<LevelController>(), nullptr);
        EXPECT_EQ(scene().FindAllWithTag("Wall").size(), 9u);
        EXPECT_NE(scene().FindWithTag("Finish"), nullptr);
        scene().Destroy(*placed);
        scene().FlushDestroyed();
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(LevelContentTest, BuiltLevelHoldsStillUntilPlayStarts) {
    for (int level : {1, 27, 50}) {
        SCOPED_TRACE(level);
        StartEngine({.stored = {{"_data", R"({"level":)" + std::to_string(level) + "}"}}});
        Boot();
        RunFrames(10);  // the skin swap lands a frame after the build
        engine::Object* ball = manager().Player.get();
        ASSERT_NE(ball, nullptr);
        std::vector<std::pair<engine::Object*, glm::vec3>> bricks;
        for (engine::Object* wall : scene().FindAllWithTag("Wall")) {
            for (engine::Object* brick : wall->children()) {
                if (brick->GetComponent<engine::Rigidbody>())
                    bricks.emplace_back(brick, brick->transform().position());
            }
        }
        ASSERT_EQ(bricks.size(), 9u * 12u);

        RunFrames(120);
        // Radius 0.5 on a track whose top is at height 0; soft contacts may sink it a hair.
        EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
        for (const auto& [brick, placedAt] : bricks)
            EXPECT_EQ(brick->transform().position(), placedAt);
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    }
}

}  // namespace
}  // namespace game::test
