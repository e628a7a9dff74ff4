// The OpenAL sound output on OpenAL Soft's silent driver: one-shots overlapping in a source's
// voice pool, the oldest voice taken when it is full, muting what sounds, pitch, sources going
// away, and a device that cannot be opened.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/backends/openal/internal/al_source.h"
#include "engine/backends/openal/openal_device.h"
#include "engine/resources/audio_clip.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

// A clip made in code: `seconds` of a quiet hum, long enough to outlast a test.
std::shared_ptr<AudioClip> MakeClip(double seconds = 5.0) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i % 40 < 20 ? 800 : -800);
    return std::make_shared<AudioClip>(8000, 1, std::move(samples));
}

class OpenAlTest : public ::testing::Test {
protected:
    OpenAlTest() {
        // Every test of this program runs on the silent driver; OpenAL reads the setting when
        // the first device opens.
        setenv("ALSOFT_DRIVERS", "null", 1);
        device = CreateOpenAlAudioDevice();
    }

    test_support::LogCapture log;
    std::unique_ptr<AudioDevice> device;
};

TEST_F(OpenAlTest, OneShotsOverlapUpToThePoolThenTakeTheOldestVoice) {
    ASSERT_TRUE(log.messages.empty()) << log.messages[0];
    const AudioSourceId source = device->CreateSource();
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::vector<AudioClipId> ids;
    for (int i = 0; i <= AudioDevice::kOneShotVoices; ++i) {
        clips.push_back(MakeClip());
        ids.push_back(device->Upload(clips.back()));
        ASSERT_FALSE(ids.back().IsNull());
    }
    // The same clip twice sounds twice.
    const AudioSourceId other = device->CreateSource();
    device->PlayOneShot(other, ids[0], 1.0f);
    device->PlayOneShot(other, ids[0], 1.0f);
    EXPECT_EQ(device->SoundingVoices(other, ids[0]), 2);
    EXPECT_FALSE(device->IsPlaying(other));

    for (int i = 0; i < AudioDevice::kOneShotVoices; ++i)
        device->PlayOneShot(source, ids[i], 1.0f);
    EXPECT_EQ(device->SoundingVoices(source), AudioDevice::kOneShotVoices);
    // Full: each further one-shot takes the voice started longest ago.
    device->PlayOneShot(source, ids.back(), 1.0f);
    EXPECT_EQ(device->SoundingVoices(source), AudioDevice::kOneShotVoices);
    EXPECT_EQ(device->SoundingVoices(source, ids[0]), 0);
    EXPECT_EQ(device->SoundingVoices(source, ids[1]), 1);
    EXPECT_EQ(device->SoundingVoices(source, ids.back()), 1);
    device->PlayOneShot(source, ids.back(), 1.0f);
    EXPECT_EQ(device->SoundingVoices(source, ids[1]), 0);
    EXPECT_EQ(device->SoundingVoices(source, ids[2]), 1);
    EXPECT_EQ(device->SoundingVoices(source, ids.back()), 2);
    // The other source's voices were never touched.
    EXPECT_EQ(device->SoundingVoices(other), 2);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(OpenAlTest, TheOwnVoicePlaysBesideOneShotsAndStopsAlone) {
    const AudioSourceId source = device->CreateSource();
    const AudioClipId clip = device->Upload(MakeClip());
    device->Play(source, clip, true);
    device->PlayOneShot(source, clip, 1.0f);
    EXPECT_TRUE(device->IsPlaying(source));
    EXPECT_EQ(device->SoundingVoices(source), 2);
    device->Stop(source);
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_EQ(device->SoundingVoices(source), 1);
    device->Play(source, clip, false);
    device->StopAll(source);
    EXPECT_EQ(device->SoundingVoices(source), 0);
}

TEST_F(OpenAlTest, ShortClipsEndByThemselves) {
    const AudioSourceId source = device->CreateSource();
    device->PlayOneShot(source, device->Upload(MakeClip(0.05)), 1.0f);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = device->SoundingVoices(source) == 0;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
}

TEST_F(OpenAlTest, ASourceDestroyedMidSoundIsGoneAndItsIdStale) {
    const AudioClipId clip = device->Upload(MakeClip());
    const AudioSourceId first = device->CreateSource();
    device->Play(first, clip, true);
    device->PlayOneShot(first, clip, 1.0f);
    device->DestroySource(first);
    EXPECT_FALSE(device->IsValid(first));
    device->PlayOneShot(first, clip, 1.0f);
    EXPECT_EQ(device->SoundingVoices(first), 0);
    const AudioSourceId second = device->CreateSource();
    EXPECT_NE(second, first);
    EXPECT_EQ(device->SoundingVoices(second), 0);
    device->DestroySource(first);  // twice is harmless
    EXPECT_TRUE(device->IsValid(second));
}

TEST_F(OpenAlTest, ClipsTheOutputCannotPlayAreRefusedOnce) {
    auto surround = std::make_shared<AudioClip>(8000, 3, std::vector<int16_t>(300));
    EXPECT_TRUE(device->Upload(surround).IsNull());
    EXPECT_TRUE(device->Upload(surround).IsNull());
    EXPECT_EQ(log.Warnings("could not be made playable"), 1);
    // Float clips are turned into 16-bit samples.
    auto floats = std::make_shared<AudioClip>(8000, 2, std::vector<float>(400, 0.25f));
    EXPECT_FALSE(device->Upload(floats).IsNull());
}

// The pool's voices themselves: what muting does to their gain.
TEST_F(OpenAlTest, MuteSilencesSoundingVoicesAndLaterOnesWithoutStoppingThem) {
    const AudioClipId clip = device->Upload(MakeClip());  // also makes the context current
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const std::vector<int16_t> samples(8000, 500);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), 16000, 8000);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);

    audio::detail::AlSource source;
    ASSERT_TRUE(source.Create());
    auto gain = [](const audio::detail::AlSource::Voice& voice) {
        float value = -1.0f;
        alGetSourcef(voice.name, AL_GAIN, &value);
        return value;
    };
    source.SetVolume(0.8f);
    source.Play(buffer, clip, true, 1);
    source.PlayOneShot(buffer, clip, 0.5f, 1.0f, 2);
    const auto voices = source.voices();
    EXPECT_FLOAT_EQ(gain(voices[0]), 0.8f);
    EXPECT_FLOAT_EQ(gain(voices[1]), 0.4f);

    source.SetMuted(true);
    source.PlayOneShot(buffer, clip, 1.0f, 1.0f, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gain(voices[i]), 0.0f) << i;
    EXPECT_EQ(source.Sounding({}), 3);  // still playing, silently

    source.SetMuted(false);
    EXPECT_FLOAT_EQ(gain(voices[0]), 0.8f);
    EXPECT_FLOAT_EQ(gain(voices[1]), 0.4f);
    EXPECT_FLOAT_EQ(gain(voices[2]), 0.8f);
    source.Destroy();
    alDeleteBuffers(1, &buffer);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// The voices' AL_PITCH: the source's pitch times a one-shot's own, changed while they sound.
TEST_F(OpenAlTest, PitchReachesSoundingVoicesAndLaterOnes) {
    const AudioClipId clip = device->Upload(MakeClip());  // also makes the context current
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const std::vector<int16_t> samples(8000, 500);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), 16000, 8000);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);

    audio::detail::AlSource source;
    ASSERT_TRUE(source.Create());
    auto pitch = [](const audio::detail::AlSource::Voice& voice) {
        float value = -1.0f;
        alGetSourcef(voice.name, AL_PITCH, &value);
        return value;
    };
    source.SetPitch(1.5f);
    source.Play(buffer, clip, true, 1);
    source.PlayOneShot(buffer, clip, 1.0f, 0.6f, 2);
    const auto voices = source.voices();
    EXPECT_FLOAT_EQ(pitch(voices[0]), 1.5f);
    EXPECT_FLOAT_EQ(pitch(voices[1]), 0.9f);

    source.SetPitch(0.5f);
    source.PlayOneShot(buffer, clip, 1.0f, 1.0f, 3);
    EXPECT_FLOAT_EQ(pitch(voices[0]), 0.5f);
    EXPECT_FLOAT_EQ(pitch(voices[1]), 0.3f);
    EXPECT_FLOAT_EQ(pitch(voices[2]), 0.5f);
    EXPECT_EQ(source.Sounding({}), 3);  // changed in place, nothing restarted or stopped

    // A voice used again keeps nothing of the pitch it played at before.
    source.StopAll();
    source.PlayOneShot(buffer, clip, 1.0f, 1.0f, 4);
    EXPECT_FLOAT_EQ(pitch(voices[1]), 0.5f);
    source.Destroy();
    alDeleteBuffers(1, &buffer);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenAlTest, ADeviceThatCannotOpenWarnsOnceAndPlaysNothing) {
    log.Clear();
    std::unique_ptr<AudioDevice> silent = CreateOpenAlAudioDevice({"No such device"});
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("could not be opened"), std::string::npos) << log.messages[0];

    const AudioSourceId source = silent->CreateSource();
    EXPECT_TRUE(silent->IsValid(source));
    const AudioClipId clip = silent->Upload(MakeClip());
    silent->SetMuted(source, true);
    silent->SetVolume(source, 0.5f);
    silent->PlayOneShot(source, clip, 1.0f);
    silent->Play(source, clip, true);
    EXPECT_FALSE(silent->IsPlaying(source));
    EXPECT_EQ(silent->SoundingVoices(source), 0);
    silent->Stop(source);
    silent->StopAll(source);
    silent->DestroySource(source);
    EXPECT_FALSE(silent->IsValid(source));
    EXPECT_EQ(log.messages.size(), 1u);
}

}  // namespace
}  // namespace engine
