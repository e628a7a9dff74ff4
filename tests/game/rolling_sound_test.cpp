// The ball's rolling rumble on the small play stage: how its pitch and volume follow the ball's
// speed and size, silence off the ground, while waiting at the finish line and while paused, the
// stop when play ends, and the effects switch.
#include "game/level/rolling_sound.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/backends/null/null_platform.h"
#include "game/level/audio_manager.h"
#include "tests/game/play_fixture.h"

namespace game::test {
namespace {

using State = PlayerControl::State;

TEST(RollingSoundMapping, LouderWithSpeedAndSizeHigherWithSpeedDeeperWithSize) {
    struct Case {
        float speed;
        float size;
    };
    // Each case is more than the one before it in one respect only.
    const Case faster[][2] = {{{1, 1}, {5, 1}}, {{5, 1}, {10, 1}}, {{5, 2}, {10, 2}}};
    for (const auto& pair : faster) {
        SCOPED_TRACE(pair[1].speed);
        EXPECT_GT(RollingSound::VolumeFor(pair[1].speed, pair[1].size),
                  RollingSound::VolumeFor(pair[0].speed, pair[0].size));
        EXPECT_GT(RollingSound::PitchFor(pair[1].speed, pair[1].size),
                  RollingSound::PitchFor(pair[0].speed, pair[0].size));
    }
    const Case bigger[][2] = {{{5, 1}, {5, 1.3f}}, {{5, 1.3f}, {5, 1.9f}}, {{10, 1}, {10, 1.5f}}};
    for (const auto& pair : bigger) {
        SCOPED_TRACE(pair[1].size);
        EXPECT_GT(RollingSound::VolumeFor(pair[1].speed, pair[1].size),
                  RollingSound::VolumeFor(pair[0].speed, pair[0].size));
        EXPECT_LT(RollingSound::PitchFor(pair[1].speed, pair[1].size),
                  RollingSound::PitchFor(pair[0].speed, pair[0].size));
    }
    // A ball at rest is silent; the extremes stay within what a source takes.
    EXPECT_EQ(RollingSound::VolumeFor(0.0f, 1.0f), 0.0f);
    const float huge = std::numeric_limits<float>::max();
    for (const Case& c : {Case{0, 1}, Case{1000, 1}, Case{huge, 1}, Case{5, 0.01f}, Case{5, 100},
                          Case{huge, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.speed << " at size " << c.size);
        const float volume = RollingSound::VolumeFor(c.speed, c.size);
        const float pitch = RollingSound::PitchFor(c.speed, c.size);
        EXPECT_GE(volume, 0.0f);
        EXPECT_LE(volume, RollingSound::kMaxVolume);
        EXPECT_GE(pitch, RollingSound::kMinPitch);
        EXPECT_LE(pitch, RollingSound::kMaxPitch);
    }
}

class RollingSoundTest : public PlayFixture {
protected:
    // Stage `level` with the rumble on its ball and a rolling loop for it to play.
    void Play(int level = 1, int speed = 1, int size = 1) {
        BootPlay(level, 1080, speed, size);
        AudioManager::Instance()->rollClip =
            std::make_shared<engine::AudioClip>(1000, 1, std::vector<int16_t>(1000, 0));
        rumble_ = &Ball()->object().AddComponent<RollingSound>();
        RunFrames(1);
        ASSERT_NE(rumble_->source(), nullptr);
    }
    engine::NullAudioDevice& device() { return platform().nullAudio(); }
    engine::AudioSourceId voice() { return rumble_->source()->sourceId(); }
    float Volume() { return device().Volume(voice()); }
    float Pitch() { return device().Pitch(voice()); }
    bool Sounding() { return rumble_->source()->isPlaying(); }
    // The rumble's starts and cut-offs so far.
    std::vector<engine::SoundRecord::Kind> Records() {
        std::vector<engine::SoundRecord::Kind> kinds;
        for (const engine::SoundRecord& record : platform().Sounds().All())
            if (record.source == voice()) kinds.push_back(record.kind);
        return kinds;
    }
    float BallSize() { return Ball()->transform().localScale().x; }

    RollingSound* rumble_ = nullptr;
};

using Kind = engine::SoundRecord::Kind;

TEST_F(RollingSoundTest, ARunRumblesOnOneLoopingVoiceAtTheBallsSpeedAndSize) {
    Play();
    RunSeconds(0.5);
    EXPECT_TRUE(Records().empty());  // nothing before play starts
    StartRun();
    RunSeconds(0.5);
    ASSERT_EQ(Ball()->state(), State::Running);
    EXPECT_EQ(Records(), std::vector<Kind>{Kind::Play});
    EXPECT_TRUE(platform().Sounds().All().back().loop);
    EXPECT_FALSE(device().IsMuted(voice()));
    EXPECT_NEAR(Volume(), RollingSound::VolumeFor(5.0f, BallSize()), 1e-4f);
    EXPECT_NEAR(Pitch(), RollingSound::PitchFor(5.0f, BallSize()), 1e-4f);
    EXPECT_GT(Volume(), 0.1f);
}

TEST_F(RollingSoundTest, AFasterBallRumblesLouderAndHigherABiggerOneLouderAndDeeper) {
    struct Heard {
        float volume;
        float pitch;
    };
    auto heard = [&](int speed, int size) {
        Play(1, speed, size);
        StartRun();
        RunSeconds(0.5);
        return Heard{Volume(), Pitch()};
    };
    const Heard base = heard(1, 1);
    const Heard faster = heard(4, 1);
    const Heard bigger = heard(1, 6);
    EXPECT_GT(faster.volume, base.volume);
    EXPECT_GT(faster.pitch, base.pitch);
    EXPECT_GT(bigger.volume, base.volume);
    EXPECT_LT(bigger.pitch, base.pitch);
}

TEST_F(RollingSoundTest, OffTheGroundItGoesSilentAndStopsWhenTheBallIsLost) {
    Play(2);  // the floor ends at z 6
    StartRun();
    const float rollingY = BallAt().y;
    RunSeconds(0.3);
    EXPECT_GT(Volume(), 0.1f);
    ASSERT_TRUE(RunUntil([&] { return BallAt().y < rollingY - 0.3f; }, 300));
    RunSeconds(0.15);
    ASSERT_EQ(Ball()->state(), State::Running);  // falling, not lost yet
    EXPECT_EQ(Volume(), 0.0f);
    EXPECT_TRUE(Sounding());

    ASSERT_TRUE(RunUntil([&] { return manager().lastReport.has_value(); }, 300));
    RunFrames(1);
    EXPECT_FALSE(Sounding());
    EXPECT_EQ(Records(), (std::vector<Kind>{Kind::Play, Kind::Stop}));
}

TEST_F(RollingSoundTest, SilentAtTheFinishLineLoudOnTheKickedRunStoppedByTheWin) {
    Play(1);
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->state() == State::WindUp; }, 300));
    RunSeconds(0.3);
    EXPECT_EQ(Volume(), 0.0f);
    EXPECT_TRUE(Sounding());

    ASSERT_TRUE(RunUntil([&] { return Ball()->state() == State::Kicked; }, 120));
    RunSeconds(0.15);
    // Kicked, the ball is far faster than it ran: louder and higher than the run's rumble.
    EXPECT_GT(Volume(), RollingSound::VolumeFor(5.0f, BallSize()));
    EXPECT_GT(Pitch(), RollingSound::PitchFor(5.0f, BallSize()));

    ASSERT_TRUE(RunUntil([&] { return manager().lastReport.has_value(); }, 1200));
    RunFrames(1);
    EXPECT_FALSE(Sounding());
    EXPECT_EQ(Records(), (std::vector<Kind>{Kind::Play, Kind::Stop}));  // one voice all along
}

TEST_F(RollingSoundTest, TheEffectsSwitchMutesItAndAPauseFadesIt) {
    Play();
    manager().SetSound(false);
    StartRun();
    RunFrames(2);
    ASSERT_EQ(Records(), std::vector<Kind>{Kind::Play});
    EXPECT_TRUE(platform().Sounds().All().back().muted);  // muted from its very start
    manager().SetSound(true);
    RunFrames(1);
    EXPECT_FALSE(device().IsMuted(voice()));
    manager().SetSound(false);
    RunFrames(1);
    EXPECT_TRUE(device().IsMuted(voice()));
    EXPECT_TRUE(Sounding());  // muted, not stopped
    manager().SetSound(true);

    RunSeconds(0.3);
    const float rolling = Volume();
    EXPECT_GT(rolling, 0.1f);
    engine().clock().SetTimeScale(0.0f);
    RunSeconds(0.2);
    EXPECT_EQ(Volume(), 0.0f);
    engine().clock().SetTimeScale(1.0f);
    RunSeconds(0.3);
    EXPECT_NEAR(Volume(), rolling, 1e-4f);
}

}  // namespace
}  // namespace game::test
