// Audio sources on the headless sound output: overlapping one-shots and the voice pool, the own
// voice, mute, volume and pitch, the records with their frames, and sources going away
// mid-sound.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/builtin_types.h"
#include "engine/app/engine.h"
#include "engine/backends/null/null_platform.h"
#include "engine/resources/template.h"
#include "engine/scene/object.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

// Runs an Engine on a NullPlatform, drives AudioSource components through it, and compares what
// the null device reports as sounding with the list of starts and cut-offs the platform records.
// GoogleTest builds a new fixture, and so a new engine, for each test, which lets tests use exact
// record counts and frame numbers. Time is passed by Frames() in steps of kFrame, so the 0.25 s
// tone lasts 15 steps, and lengths are checked shortly before and after the expected end. A voice
// that runs out leaves no record, while one that is cut off leaves a Stop.
constexpr double kFrame = 1.0 / 60.0;
using Kind = SoundRecord::Kind;

// A clip made in code (so it has no name): `seconds` of silence at 1 kHz.
std::shared_ptr<AudioClip> MakeClip(double seconds) {
    // At 1000 samples a second on one channel, seconds * 1000 is the sample count: 5.0 gives 5000.
    // The cast drops any fraction, and the vector starts out zeroed, which is the silence.
    return std::make_shared<AudioClip>(1000, 1,
                                       std::vector<int16_t>(static_cast<size_t>(seconds * 1000)));
}

// Owns the engine for one test and gives short access to its scene, null audio device and sound
// records. The tone is loaded once in the constructor, through the same resources the engine uses,
// so a later load of "Audio/Tone" can be compared with it by pointer.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        auto platform = std::make_unique<NullPlatform>();
        // The raw pointer has to be taken before the unique_ptr is moved into the config.
        // Ownership then passes on to the engine, so platform_ may be used only while engine_ is
        // alive.
        platform_ = platform.get();
        EngineConfig config;
        config.assetsFolder = std::filesystem::path(ROLLKICK_TEST_DATA_DIR) / "resources";
        config.platform = std::move(platform);
        engine_ = std::make_unique<Engine>(std::move(config));
        // A failed load leaves tone_ null here, since ASSERT macros cannot be used in a
        // constructor. The first test checks the pointer instead.
        tone_ = engine_->resources().Load<AudioClip>("Audio/Tone");
    }

    // Steps the engine by a fixed time rather than the wall clock, so a count of frames is an
    // exact length of sound: 6 frames are 0.1 s, 30 are 0.5 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine_->RunFrame(kFrame);
    }
    // The scene holds the object, so the returned reference is good only until that object is
    // destroyed. The new source can play at once, without a frame run in between.
    AudioSource& MakeSource(const std::string& name = "Speaker") {
        return scene().CreateObject(name).AddComponent<AudioSource>();
    }
    Scene& scene() { return engine_->scene(); }
    NullAudioDevice& device() { return platform_->nullAudio(); }
    const std::vector<SoundRecord>& sounds() { return platform_->Sounds().All(); }
    // Reduces the records to their kinds, in order, so that one comparison covers both the
    // sequence and the absence of extra records.
    std::vector<Kind> kinds() {
        std::vector<Kind> out;
        for (const SoundRecord& record : sounds())
            out.push_back(record.kind);
        return out;
    }

    // Declared before engine_, so it is constructed first and destroyed last, and capturing covers
    // the engine's whole life. Tests that expect an empty log without calling Clear() therefore
    // also require a start-up without messages.
    test_support::LogCapture log;
    NullPlatform* platform_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<AudioClip> tone_;  // 0.25 s, "Audio/Tone"
};

TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecordedWithTheirFrame) {
    ASSERT_NE(tone_, nullptr);
    AudioSource& source = MakeSource();
    Frames(1);
    source.PlayOneShot(tone_);
    source.PlayOneShot(tone_, 0.5f);
    Frames(1);
    source.PlayOneShot(tone_);
    EXPECT_EQ(source.soundingVoices(), 3);
    EXPECT_FALSE(source.isPlaying());  // one-shots are not the own voice

    ASSERT_EQ(sounds().size(), 3u);
    // Two starts follow the first frame and one follows the second, and a record carries the
    // number of frames run so far.
    const uint64_t frames[] = {1, 1, 2};
    const float volumes[] = {1.0f, 0.5f, 1.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sounds()[i].kind, Kind::OneShot);
        EXPECT_EQ(sounds()[i].clip, "Audio/Tone");
        EXPECT_EQ(sounds()[i].frame, frames[i]);
        EXPECT_FLOAT_EQ(sounds()[i].volume, volumes[i]);
        EXPECT_FALSE(sounds()[i].muted);
        EXPECT_EQ(sounds()[i].source, source.sourceId());
    }

    // They end by themselves after the clip's 0.25 s, with no cut-off recorded.
    Frames(14);
    // The first two have now run 1 + 14 = 15 frames, the full 0.25 s, while the third has run only
    // 14 and needs one more.
    EXPECT_EQ(source.soundingVoices(), 1);
    Frames(1);
    EXPECT_EQ(source.soundingVoices(), 0);
    EXPECT_EQ(sounds().size(), 3u);
}

TEST_F(AudioSourceTest, AFullPoolHandsTheOldestVoiceToTheNewOneShot) {
    AudioSource& source = MakeSource();
    std::vector<std::shared_ptr<AudioClip>> clips;
    // The bound is inclusive, so there is one start more than the pool has voices. Start i happens
    // on frame i, which makes the first voice the oldest. Each start has its own clip so that
    // voices can be told apart, and 5 s is meant to outlast the loop, leaving no voice to free
    // itself.
    for (int i = 0; i <= AudioDevice::kOneShotVoices; ++i) {
        clips.push_back(MakeClip(5.0));
        source.PlayOneShot(clips.back());
        Frames(1);
    }
    const AudioSourceId id = source.sourceId();
    EXPECT_EQ(source.soundingVoices(), AudioDevice::kOneShotVoices);
    // Uploading a clip again gives back the id it already has, so this looks up the voices of one
    // clip without adding another.
    EXPECT_EQ(device().SoundingVoices(id, device().Upload(clips.front())), 0);
    EXPECT_EQ(device().SoundingVoices(id, device().Upload(clips[1])), 1);
    EXPECT_EQ(device().SoundingVoices(id, device().Upload(clips.back())), 1);
    // The voice taken over was cut off: recorded just before the start that took it.
    ASSERT_GE(sounds().size(), 2u);
    EXPECT_EQ(sounds()[sounds().size() - 2].kind, Kind::Stop);
    // The last start, the one that needs a voice taken over, comes after kOneShotVoices frames.
    EXPECT_EQ(sounds()[sounds().size() - 2].frame, uint64_t{AudioDevice::kOneShotVoices});
    EXPECT_EQ(sounds().back().kind, Kind::OneShot);
}

TEST_F(AudioSourceTest, MuteSilencesWhatIsSoundingAndWhatStartsLater) {
    AudioSource& source = MakeSource();
    source.loop = true;
    source.clip = MakeClip(1.0);
    source.Play();
    source.PlayOneShot(tone_);
    source.SetMute(true);
    EXPECT_TRUE(device().IsMuted(source.sourceId()));
    // Muted voices run on silently rather than stop.
    EXPECT_EQ(source.soundingVoices(), 2);
    EXPECT_TRUE(source.isPlaying());
    source.PlayOneShot(tone_);

    source.SetMute(false);
    EXPECT_FALSE(device().IsMuted(source.sourceId()));
    source.PlayOneShot(tone_);

    // One entry per start, in order. The flag shows the mute state at the moment of the start:
    // muting later does not alter the first two records, and SetMute adds none of its own.
    const std::vector<bool> muted = {false, false, true, false};
    ASSERT_EQ(sounds().size(), muted.size());
    for (size_t i = 0; i < muted.size(); ++i)
        EXPECT_EQ(sounds()[i].muted, muted[i]) << i;
    EXPECT_EQ(kinds(),
              (std::vector<Kind>{Kind::Play, Kind::OneShot, Kind::OneShot, Kind::OneShot}));
}

TEST_F(AudioSourceTest, MuteAndVolumeSetBeforeTheSourceIsLiveApplyWhenItIs) {
    Object& holder = scene().CreateObject("Later");
    // Deactivated before the component is added, so the source has no device id yet when mute and
    // volume are set. Both must be kept by the component and handed over on activation.
    holder.SetActive(false);
    AudioSource& source = holder.AddComponent<AudioSource>();
    source.SetMute(true);
    source.SetVolume(0.25f);
    EXPECT_TRUE(source.sourceId().IsNull());
    holder.SetActive(true);
    source.PlayOneShot(tone_, 0.5f);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_TRUE(sounds()[0].muted);
    // The recorded volume is the source's times the one-shot's: 0.25 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(sounds()[0].volume, 0.125f);
}

TEST_F(AudioSourceTest, StopEndsTheOwnVoiceAndLeavesOneShotsPlaying) {
    AudioSource& source = MakeSource();
    source.clip = tone_;
    source.loop = true;
    source.Play();
    source.PlayOneShot(tone_);
    // 30 frames are 0.5 s, twice the tone's length, so the one-shot has run out and the looping
    // voice has gone round.
    Frames(30);  // past the clip's length: only the looping voice is still going
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.soundingVoices(), 1);

    source.PlayOneShot(tone_);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.soundingVoices(), 1);
    // Play, two one-shots and the Stop. The first one-shot's natural end at 0.25 s is not among
    // them.
    ASSERT_EQ(sounds().size(), 4u);
    EXPECT_EQ(sounds()[3].kind, Kind::Stop);
    EXPECT_TRUE(sounds()[3].loop);
    EXPECT_EQ(sounds()[3].frame, 30u);

    // Stopping again, with nothing on the own voice, cuts nothing off.
    source.Stop();
    EXPECT_EQ(sounds().size(), 4u);
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnVoice) {
    AudioSource& source = MakeSource();
    source.clip = tone_;
    source.Play();
    Frames(10);
    source.Play();  // cuts off the first pass and starts again
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop, Kind::Play}));
    // That is 24 frames after the first start but only 14 after the second, one short of the
    // tone's 15. Without a restart the voice would already have ended.
    Frames(14);  // 0.25 s from the restart, not from the first start
    EXPECT_TRUE(source.isPlaying());
    Frames(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ASourceDestroyedMidSoundCutsOffItsVoicesAndItsIdGoesStale) {
    AudioSource& source = MakeSource();
    source.clip = tone_;
    source.Play();
    source.PlayOneShot(tone_);
    const AudioSourceId id = source.sourceId();
    Frames(1);
    scene().Destroy(source.object());
    // Destroy() only marks the object, so the voices sound until this frame ends. Their two Stop
    // records therefore carry frame 2, not 1.
    Frames(1);  // destroyed at the end of this frame

    EXPECT_FALSE(device().IsValid(id));
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::OneShot, Kind::Stop, Kind::Stop}));
    EXPECT_EQ(sounds()[2].frame, 2u);

    // A newer source never answers to the old id, and the old id plays nothing.
    AudioSource& next = MakeSource("Next");
    EXPECT_NE(next.sourceId(), id);
    const AudioClipId clip = device().Upload(tone_);
    // These calls go to the device directly, because a component would pass its own current id. A
    // stale id must be ignored: no voice starts and the count stays at the four earlier records.
    device().PlayOneShot(id, clip, 1.0f);
    device().Play(id, clip, false);
    EXPECT_EQ(device().SoundingVoices(id), 0);
    EXPECT_EQ(sounds().size(), 4u);
}

TEST_F(AudioSourceTest, DeactivatingCutsOffEverythingAndAnInactiveSourcePlaysNothing) {
    AudioSource& source = MakeSource();
    source.clip = tone_;
    source.Play();
    source.PlayOneShot(tone_);
    source.object().SetActive(false);
    EXPECT_EQ(source.soundingVoices(), 0);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::OneShot, Kind::Stop, Kind::Stop}));

    log.Clear();
    source.PlayOneShot(tone_);
    source.Play();
    EXPECT_EQ(sounds().size(), 4u);
    EXPECT_EQ(log.Warnings("not active"), 2);

    // Activating the object again must not restart the clip, and a disabled component on an active
    // object must refuse to play too. Either fault would add a fifth record.
    source.object().SetActive(true);
    source.SetEnabled(false);
    source.PlayOneShot(tone_);
    EXPECT_EQ(sounds().size(), 4u);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingQuietly) {
    AudioSource& source = MakeSource();
    source.PlayOneShot(nullptr);
    source.Play();
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AudioSourceTest, VolumesOutsideZeroToOneAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN needs its own case because every ordered comparison with it is false, so a test such as
    // "below 0 or above 1" would let it through.
    const float refused[] = {-0.01f, 1.01f, nan, inf, -inf};
    AudioSource& source = MakeSource();
    source.SetVolume(0.5f);
    for (float value : refused) {
        SCOPED_TRACE(value);
        log.Clear();
        source.SetVolume(value);
        source.PlayOneShot(tone_, value);
        EXPECT_EQ(log.Warnings("audio: SetVolume refused"), 1);
        EXPECT_EQ(log.Warnings("audio: PlayOneShot refused"), 1);
        // A refused value leaves the earlier volume in place rather than being clamped to the
        // nearest end.
        EXPECT_FLOAT_EQ(source.volume(), 0.5f);
    }
    EXPECT_TRUE(sounds().empty());

    // The ends of the range are volumes.
    source.SetVolume(0.0f);
    source.PlayOneShot(tone_, 1.0f);
    source.SetVolume(1.0f);
    source.PlayOneShot(tone_, 0.0f);
    // Either factor being 0 gives a product of 0, yet both starts are recorded: a silent one-shot
    // is still played.
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_FLOAT_EQ(sounds()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(sounds()[1].volume, 0.0f);
}

TEST_F(AudioSourceTest, PitchesOutsideTheRangeAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Zero is refused as well as negatives, and -0.0f compares equal to 0.0f. 4.01 lies just past
    // the upper end.
    const float refused[] = {0.0f, -0.0f, -1.0f, 4.01f, 1e9f, nan, inf, -inf};
    AudioSource& source = MakeSource();
    source.SetPitch(1.5f);
    for (float value : refused) {
        SCOPED_TRACE(value);
        log.Clear();
        source.SetPitch(value);
        source.PlayOneShot(tone_, 1.0f, value);
        EXPECT_EQ(log.Warnings("audio: SetPitch refused"), 1);
        EXPECT_EQ(log.Warnings("audio: PlayOneShot refused"), 1);
        EXPECT_FLOAT_EQ(source.pitch(), 1.5f);
        // The device is asked as well as the component, so a refused pitch must not reach the
        // sounding side either.
        EXPECT_FLOAT_EQ(device().Pitch(source.sourceId()), 1.5f);
    }
    EXPECT_TRUE(sounds().empty());

    // Just above 0 and 4 itself are pitches.
    log.Clear();
    source.SetPitch(4.0f);
    source.PlayOneShot(tone_, 1.0f, 0.001f);
    source.SetPitch(0.001f);
    source.PlayOneShot(tone_, 1.0f, 4.0f);
    ASSERT_EQ(sounds().size(), 2u);
    // 4 * 0.001 = 0.004, and the same the other way round. The range applies to each factor as it
    // is passed in.
    EXPECT_FLOAT_EQ(sounds()[0].pitch, 0.004f);
    EXPECT_FLOAT_EQ(sounds()[1].pitch, 0.004f);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AudioSourceTest, AOneShotsPitchIsTheSourcesTimesItsOwnAndSetsHowLongItSounds) {
    AudioSource& source = MakeSource();
    source.SetPitch(2.0f);
    source.PlayOneShot(tone_, 1.0f, 1.0f);   // 0.125 s
    source.PlayOneShot(tone_, 1.0f, 0.25f);  // half speed: 0.5 s
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_FLOAT_EQ(sounds()[0].pitch, 2.0f);
    EXPECT_FLOAT_EQ(sounds()[1].pitch, 0.5f);
    // Pitch divides the length: 0.25 / (2 * 1) = 0.125 s is 7.5 frames, so that voice lasts
    // through frame 7 and is gone at 8. The other, at 2 * 0.25 = 0.5, takes 0.5 s or 30 frames and
    // is checked at 29 and 31.
    Frames(7);  // 0.117 s
    EXPECT_EQ(source.soundingVoices(), 2);
    Frames(1);  // 0.133 s
    EXPECT_EQ(source.soundingVoices(), 1);
    Frames(21);  // 0.483 s
    EXPECT_EQ(source.soundingVoices(), 1);
    Frames(2);  // 0.517 s
    EXPECT_EQ(source.soundingVoices(), 0);
}

TEST_F(AudioSourceTest, ALoopingVoiceFollowsPitchAndVolumeChangesWithoutRestarting) {
    AudioSource& source = MakeSource();
    source.clip = tone_;
    source.loop = true;
    source.Play();
    source.PlayOneShot(tone_);
    Frames(6);  // 0.1 s of the one-shot played at pitch 1
    source.SetPitch(0.5f);
    source.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(device().Pitch(source.sourceId()), 0.5f);
    EXPECT_FLOAT_EQ(device().Volume(source.sourceId()), 0.3f);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::OneShot}));
    EXPECT_TRUE(source.isPlaying());

    // The one-shot's last 0.15 s now take 0.3 s: it ends after 18 frames, not 9.
    Frames(17);
    EXPECT_EQ(source.soundingVoices(), 2);
    Frames(2);
    EXPECT_EQ(source.soundingVoices(), 1);
    EXPECT_TRUE(source.isPlaying());

    // A start after the change is recorded at the new pitch.
    source.PlayOneShot(tone_, 1.0f, 1.5f);
    // The source's 0.5 times the one-shot's own 1.5 gives 0.75.
    EXPECT_FLOAT_EQ(sounds().back().pitch, 0.75f);
    EXPECT_FLOAT_EQ(sounds().back().volume, 0.3f);
}

TEST_F(AudioSourceTest, ClipsAreUploadedOnceAndKept) {
    std::shared_ptr<AudioClip> clip = MakeClip(0.1);
    const std::weak_ptr<AudioClip> watch = clip;
    const AudioClipId first = device().Upload(clip);
    EXPECT_FALSE(first.IsNull());
    EXPECT_EQ(device().Upload(clip), first);
    // A second clip with the same contents gets another id: clips are told apart as objects, not
    // by their samples.
    EXPECT_NE(device().Upload(MakeClip(0.1)), first);
    EXPECT_TRUE(device().Upload(nullptr).IsNull());
    clip.reset();
    // The test's own pointer is gone, so the weak pointer stays valid only because the device
    // shares ownership of an uploaded clip.
    EXPECT_FALSE(watch.expired());
}

TEST_F(AudioSourceTest, ReadsItsFieldsFromDataFilesAndPlaysOnAwake) {
    // Has to come before FromJson, since the data names its component type by a string.
    RegisterEngineTypes();
    const nlohmann::json data = {{"name", "Jukebox"},
                                 {"components",
                                  {{{"type", "AudioSource"},
                                    {"fields",
                                     {{"clip", "Audio/Tone"},
                                      {"loop", true},
                                      {"playOnAwake", true},
                                      {"mute", true},
                                      {"volume", 0.5},
                                      {"pitch", 1.25}}}}}}};
    std::string error;
    auto jukebox = Template::FromJson(data, engine_->resources(), &error);
    ASSERT_NE(jukebox, nullptr) << error;
    Object* copy = jukebox->Instantiate(scene());
    AudioSource* source = copy->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, tone_);
    EXPECT_TRUE(source->isPlaying());
    // No frame has been run, so the start happened during Instantiate. Its record already shows
    // the mute, volume, pitch and loop from the data, so the fields must be set before
    // play-on-awake acts.
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].kind, Kind::Play);
    EXPECT_EQ(sounds()[0].clip, "Audio/Tone");
    EXPECT_TRUE(sounds()[0].loop);
    EXPECT_TRUE(sounds()[0].muted);
    EXPECT_FLOAT_EQ(sounds()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(sounds()[0].pitch, 1.25f);

    // Play-on-awake is off unless asked for.
    AudioSource& quiet = MakeSource();
    EXPECT_FALSE(quiet.playOnAwake);
    EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(AudioSourceTest, RecordsCanBeReadInPieces) {
    AudioSource& source = MakeSource();
    source.PlayOneShot(tone_);
    // Held by reference, so the list shows records added later. A cursor is a plain position:
    // Since() returns what lies from there on and consumes nothing, and the caller moves on by
    // taking End() again, here from 1 to 3.
    const RecordList<SoundRecord>& list = platform_->Sounds();
    size_t cursor = list.End();
    EXPECT_TRUE(list.Since(cursor).empty());
    Frames(1);
    source.PlayOneShot(tone_);
    source.PlayOneShot(tone_);
    ASSERT_EQ(list.Since(cursor).size(), 2u);
    EXPECT_EQ(list.Since(cursor)[0].frame, 1u);
    cursor = list.End();
    EXPECT_TRUE(list.Since(cursor).empty());
    // A cursor past the end gives an empty result.
    EXPECT_TRUE(list.Since(cursor + 10).empty());
    EXPECT_EQ(list.Since(0).size(), 3u);
}

}  // namespace
}  // namespace engine
