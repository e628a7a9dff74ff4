// The game's camera and kicker keep the ball the hero: while the ball runs, at the ball sizes a
// player meets (the first size, size level 6, and ten props more), the kicker and the rest of
// the scene leave at least 90 % of it in view; at the kick the kicker's kick leg and the ball
// are both in the finish view and touch on screen.
#include <gtest/gtest.h>

#include "game/sim/ball_view.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

class BallViewTest : public ::testing::TestWithParam<float> {
protected:
    LogCapture quiet;
};

TEST_P(BallViewTest, TheRunShowsTheBallWholeAndTheKickMeetsIt) {
    std::string why;
    std::unique_ptr<engine::RenderBackend> gl = MakeGl(&why);
    if (!gl) GTEST_SKIP() << "no headless GL here: " << why;
    const float scale = GetParam();
    // Half the desktop window's size: the shares hardly depend on it.
    const std::optional<game::PlayedView> view =
        game::PlayBallView(ROLLKICK_ASSETS_DIR, 270, 480, scale, *gl);
    ASSERT_TRUE(view) << "the run did not reach the kick";
    EXPECT_GE(view->runLeast, 0.9f);
    EXPECT_GE(view->runMean, view->runLeast);
    // The kick frame: the ball in view, the leg too, and nothing between them on screen.
    EXPECT_GT(view->kick.ballVisible, 0);
    EXPECT_GT(view->kick.partVisible, 0);
    ASSERT_TRUE(view->kick.partToBall);
    EXPECT_LE(*view->kick.partToBall, 2);
}

INSTANTIATE_TEST_SUITE_P(BallSizes, BallViewTest, ::testing::Values(1.0f, 1.25f, 1.45f));

}  // namespace
}  // namespace render_test
