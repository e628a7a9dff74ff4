// The sound output that opens its device late: what the game did before the device opened is
// what the opened device then holds (clips, sources and their settings, a sounding own voice),
// nothing reaches a device before it opens, and afterwards every call does.
#include "engine/audio/late_audio_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/null_audio_device.h"
#include "engine/resources/audio_clip.h"
#include "engine/time/clock.h"

namespace engine {
namespace {

using Kind = SoundRecord::Kind;

// `seconds` of silence at 1 kHz.
std::shared_ptr<AudioClip> MakeClip(double seconds) {
    return std::make_shared<AudioClip>(1000, 1,
                                       std::vector<int16_t>(static_cast<size_t>(seconds * 1000)));
}

class LateAudioDeviceTest : public ::testing::Test {
protected:
    LateAudioDeviceTest()
        : late_([this]() -> std::unique_ptr<AudioDevice> {
              ++opens_;
              if (refuse_) return nullptr;
              auto device = std::make_unique<NullAudioDevice>();
              real_ = device.get();
              return device;
          }) {
        late_.AttachClock(&clock_);
    }

    void Seconds(double seconds) { clock_.BeginFrame(seconds); }
    std::vector<Kind> RealKinds() const {
        std::vector<Kind> kinds;
        for (const SoundRecord& record : real_->Sounds().All())
            kinds.push_back(record.kind);
        return kinds;
    }

    Clock clock_;
    int opens_ = 0;
    bool refuse_ = false;
    NullAudioDevice* real_ = nullptr;
    LateAudioDevice late_;
};

TEST_F(LateAudioDeviceTest, BeforeOpeningItKeepsTimeSilentlyAndOpensNothing) {
    auto shortClip = MakeClip(0.5);
    const AudioSourceId source = late_.CreateSource();
    late_.Play(source, late_.Upload(shortClip), false);
    EXPECT_TRUE(late_.IsPlaying(source));
    late_.PlayOneShot(source, late_.Upload(MakeClip(2.0)), 1.0f);
    EXPECT_EQ(late_.SoundingVoices(source), 2);
    Seconds(1.0);
    EXPECT_FALSE(late_.IsPlaying(source)) << "a clip played once ends after its length";
    EXPECT_EQ(late_.SoundingVoices(source), 1);
    EXPECT_EQ(opens_, 0);
    EXPECT_FALSE(late_.opened());
}

TEST_F(LateAudioDeviceTest, OpeningCarriesOverClipsSourcesSettingsAndTheSoundingOwnVoice) {
    auto loop = MakeClip(1.0);
    auto once = MakeClip(0.2);
    const AudioClipId loopId = late_.Upload(loop);
    const AudioClipId onceId = late_.Upload(once);
    const AudioSourceId music = late_.CreateSource();
    late_.SetMuted(music, true);
    late_.SetVolume(music, 0.4f);
    late_.SetPitch(music, 1.5f);
    late_.Play(music, loopId, true);
    const AudioSourceId finished = late_.CreateSource();
    late_.Play(finished, onceId, false);
    const AudioSourceId stopped = late_.CreateSource();
    late_.Play(stopped, loopId, true);
    late_.Stop(stopped);
    const AudioSourceId effects = late_.CreateSource();
    late_.PlayOneShot(effects, loopId, 1.0f);
    late_.DestroySource(late_.CreateSource());
    Seconds(0.5);

    late_.Open();
    ASSERT_TRUE(late_.opened());
    ASSERT_NE(real_, nullptr);
    // Only the looping voice was still sounding; an unheard one-shot is not started again.
    ASSERT_EQ(RealKinds(), std::vector<Kind>{Kind::Play});
    const SoundRecord& started = real_->Sounds().All()[0];
    EXPECT_TRUE(started.loop);
    EXPECT_TRUE(started.muted);
    EXPECT_FLOAT_EQ(started.volume, 0.4f);
    EXPECT_FLOAT_EQ(started.pitch, 1.5f);
    EXPECT_TRUE(late_.IsPlaying(music));
    EXPECT_FALSE(late_.IsPlaying(finished));
    EXPECT_FALSE(late_.IsPlaying(stopped));
    EXPECT_EQ(late_.SoundingVoices(effects), 0);

    // The ids the game holds work on the opened device.
    late_.PlayOneShot(effects, onceId, 0.5f);
    EXPECT_EQ(late_.SoundingVoices(effects, onceId), 1);
    EXPECT_EQ(late_.SoundingVoices(effects, loopId), 0);
    late_.StopAll(music);
    EXPECT_FALSE(late_.IsPlaying(music));
    EXPECT_EQ(RealKinds(), (std::vector<Kind>{Kind::Play, Kind::OneShot, Kind::Stop}));
    // A clip first uploaded after the opening goes straight to the device.
    const AudioClipId later = late_.Upload(MakeClip(1.0));
    late_.Play(finished, later, false);
    EXPECT_TRUE(late_.IsPlaying(finished));
}

TEST_F(LateAudioDeviceTest, OpensOnceAndTriesAgainWhenTheDeviceCouldNotBeMade) {
    const AudioSourceId source = late_.CreateSource();
    late_.Play(source, late_.Upload(MakeClip(1.0)), true);
    refuse_ = true;
    late_.Open();
    EXPECT_FALSE(late_.opened());
    EXPECT_TRUE(late_.IsPlaying(source)) << "the silent output goes on";
    refuse_ = false;
    late_.Open();
    late_.Open();
    EXPECT_EQ(opens_, 2);
    ASSERT_TRUE(late_.opened());
    EXPECT_EQ(RealKinds(), std::vector<Kind>{Kind::Play});
}

}  // namespace
}  // namespace engine
