// The music through the game's screens: the menu loop from start-up, the play loop during a run,
// silence on a result screen, and which loop follows each way off it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "game/core/const.h"
#include "game/level/audio_manager.h"
#include "game/sim/feedback_dump.h"
#include "tests/game/menus_fixture.h"

namespace game::test {
namespace {

using Strings = std::vector<std::string>;

class MusicTest : public MenusFixture {
protected:
    engine::AudioSource& music() { return *AudioManager::Instance()->audioSourceBGM.get(); }
    // The track looping on the music source now, "" for none.
    std::string Looping() {
        engine::AudioSource& source = music();
        if (!source.isPlaying()) return "";
        EXPECT_TRUE(source.loop);
        return source.clip ? source.clip->path() : "?";
    }
    // The music tracks started since the start, by clip path.
    // The music tracks started so far; other loops (the ball's rumble) are not music.
    Strings MusicStarts() {
        Strings started;
        for (const engine::SoundRecord& record : platform().Sounds().All()) {
            if (record.kind == engine::SoundRecord::Kind::Play &&
                record.clip.rfind(Const::BGM_PATH, 0) == 0) {
                started.push_back(record.clip);
            }
        }
        return started;
    }
    // Frames until the control is shown and takes presses (it may still be popping in).
    void WaitForControl(const std::string& path) {
        ASSERT_TRUE(RunUntil(
            [&] {
                engine::Selectable* control = Control(path);
                return control && control->object().activeInHierarchy() && control->interactable &&
                       !screens().blocking();
            },
            600))
            << path;
    }
};

TEST_F(MusicTest, TheMenuLoopPlaysUntilARunWhoseLoopStopsAtTheResult) {
    struct Case {
        bool won;
        const char* button;
        UISTATE next;
        const char* after;  // the loop once the transition is over
    };
    const Case cases[] = {
        {true, "Win/Continue", UISTATE::MENU, "Audio/BGM/Menu"},
        {false, "Lose/Continue", UISTATE::MENU, "Audio/BGM/Menu"},
        {false, "Lose/Retry", UISTATE::INGAME, "Audio/BGM/Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        StartUpWith(SavedRecord({{"tutorial", false}}));
        ASSERT_TRUE(RunUntil([&] { return Looping() == "Audio/BGM/Menu"; }, 120));
        // Opening the settings and closing them keeps the menu's loop going.
        Tap("MainMenu/TopBar/Settings");
        RunFrames(20);
        Tap("Settings/Accept");
        RunFrames(40);
        ASSERT_EQ(screens().currState, UISTATE::MENU);

        Tap("MainMenu/Play");
        RunFrames(2);
        EXPECT_EQ(Looping(), "Audio/BGM/Play");
        GameManager& gm = manager();
        gm.TempMoney = 10;
        gm.FinishGame(c.won);
        ASSERT_TRUE(RunUntil([&] { return screens().currState != UISTATE::INGAME; }, 400));
        EXPECT_EQ(Looping(), "");

        WaitForControl(c.button);
        RunFrames(60);  // popped in to its full size
        Tap(c.button);
        ASSERT_TRUE(RunUntil(
            [&] { return screens().currState == c.next && !Shown(screens().transition); }, 900));
        EXPECT_EQ(Looping(), c.after);
        EXPECT_EQ(MusicStarts(), (Strings{"Audio/BGM/Menu", "Audio/BGM/Play", c.after}));
    }
}

TEST_F(MusicTest, TheDumpTellsTheTrackAndItsStarts) {
    StartUpWith();
    ASSERT_TRUE(RunUntil([&] { return Looping() == "Audio/BGM/Menu"; }, 120));
    FeedbackDump feedback;
    nlohmann::ordered_json dumped = feedback.Music(&platform());
    EXPECT_EQ(dumped["clip"], "Audio/BGM/Menu");
    EXPECT_EQ(dumped["playing"], true);
    EXPECT_EQ(dumped["muted"], false);
    ASSERT_EQ(dumped["starts"].size(), 1u);
    EXPECT_EQ(dumped["starts"][0]["clip"], "Audio/BGM/Menu");
    EXPECT_TRUE(feedback.Sounds(platform()).empty());  // the effects' list keeps to effects

    AudioManager::Instance()->MuteBGM(true);
    AudioManager::Instance()->StopBGM();
    dumped = feedback.Music(&platform());
    EXPECT_EQ(dumped["playing"], false);
    EXPECT_EQ(dumped["muted"], true);
    EXPECT_TRUE(dumped["starts"].empty());  // each start is told once
}

}  // namespace
}  // namespace game::test
