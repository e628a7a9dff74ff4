// The game's UI content: its sprite table loads over the baked font, and sprite 0, which the
// result screens show inline beside the reward, is the coin.
#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "engine/text/sprite_table.h"
#include "engine/text/text_loaders.h"
#include "tests/support/log_capture.h"

namespace game {
namespace {

TEST(UiAssets, SpriteTableLoadsWithTheCoinFirst) {
    test_support::LogCapture log;
    engine::Resources resources(ROLLKICK_ASSETS_DIR);
    resources.AddRoot(ROLLKICK_GENERATED_ASSETS_DIR);
    engine::RegisterTextLoaders(resources);
    auto sprites = resources.Load<engine::SpriteTable>("UI/Sprites");
    ASSERT_TRUE(sprites);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(sprites->Find("coin"), 0);
    for (const char* name : {"gear", "lock", "play", "pause", "home", "sound-on", "sound-off",
                             "vibration", "star", "check", "cart", "close", "retry"}) {
        EXPECT_GE(sprites->Find(name), 0) << name;
    }
}

}  // namespace
}  // namespace game
