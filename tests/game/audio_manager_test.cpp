// The sound manager: loading the effects at start-up, playing them as overlapping one-shots,
// the varied pitch of repeated pops and crashes, the kick's whoosh and the rolling loop, muting
// and its saved setting, the music loops (loaded behind the effects, looped one at a time, muted
// by the music flag), and what happens without a clip or before loading.
#include "game/level/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/operations.h"
#include "game/core/brix.h"
#include "game/core/const.h"
#include "game/level/pitch_variation.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using Kind = engine::SoundRecord::Kind;

const char* const kClipNames[] = {"Accept", "Upgrade",      "Coin",         "Decline",
                                  "Win",    "Lose",         "Finish_Cheer", "Finish_Hole_01",
                                  "Crash",  "Ball_Collide", "Kick"};

class AudioManagerTest : public GameFixture {
protected:
    AudioManager& audio() { return *AudioManager::Instance(); }
    const std::vector<engine::SoundRecord>& sounds() { return platform().Sounds().All(); }
    engine::NullAudioDevice& device() { return platform().nullAudio(); }

    // Runs the manager's Preload to its end.
    void Preload() {
        AudioManager& manager = audio();
        const engine::RoutineHandle loading = manager.StartRoutine(manager.Preload());
        ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(loading); }));
    }
    // The game's start-up as far as sound needs it: the scene, the effects, the saved record.
    void StartUp() {
        LoadScene();
        Preload();
        GameManager& gm = manager();
        gm.StartRoutine(gm.Preload());
        RunUntilBuilt();
    }
    // Replaces the engine by a new one on what the old one saved.
    void Restart() {
        const auto saved = backend().LastSaved();
        StartEngine({.stored = saved});
    }
    engine::AudioSourceId effectSource() { return audio().audioSourceSFX->sourceId(); }
    // Frames until the whoosh and the rolling loop have been loaded.
    void LoadExtraClips() {
        ASSERT_TRUE(RunUntil([&] { return audio().extraClipsLoaded(); }, 300));
    }
    // The pitches the effect's clip was started at, oldest first.
    std::vector<float> PitchesOf(SFX sfx) {
        const std::string clip = Const::SFX_PATH + AudioManager::SBSFX(static_cast<int>(sfx));
        std::vector<float> pitches;
        for (const engine::SoundRecord& record : sounds())
            if (record.kind == Kind::OneShot && record.clip == clip)
                pitches.push_back(record.pitch);
        return pitches;
    }
    engine::AudioSourceId musicSource() { return audio().audioSourceBGM->sourceId(); }
};

TEST(PitchVariation, ARowStartsAtOneThenStepsWithinFivePercentNeverRepeatingAPitch) {
    PitchVariation pitches(9);
    std::vector<float> row;
    for (int i = 0; i < 200; ++i)
        row.push_back(pitches.Next(0.05 * i));
    EXPECT_EQ(row[0], 1.0f);
    std::vector<int> seen(2 * PitchVariation::kSteps + 1, 0);
    for (size_t i = 1; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(row[i], row[i - 1]);
        const float step = (row[i] - 1.0f) / PitchVariation::kStep;
        EXPECT_NEAR(step, std::round(step), 1e-3f);  // on the 1 % grid
        ASSERT_LE(std::abs(std::lround(step)), PitchVariation::kSteps);
        ++seen[std::lround(step) + PitchVariation::kSteps];
    }
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_GT(seen[k], 5) << "step " << static_cast<int>(k) - PitchVariation::kSteps;

    // A gap longer than a row's starts again at 1; the same seed gives the same pitches.
    EXPECT_EQ(pitches.Next(10.0 + PitchVariation::kRowSeconds + 0.01), 1.0f);
    PitchVariation again(9);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(again.Next(0.05 * i), row[i]) << i;
}

TEST_F(AudioManagerTest, RepeatedPopsAndCrashesVaryInPitchOtherEffectsDoNot) {
    struct Case {
        SFX sfx;
        bool varies;
    };
    const Case cases[] = {{SFX::STICK, true},   {SFX::CRASH, true}, {SFX::ACCEPT, false},
                          {SFX::COIN, false},   {SFX::KICK, false}, {SFX::FINISH, false},
                          {SFX::DECLINE, false}};
    StartUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(AudioManager::SBSFX(static_cast<int>(c.sfx)));
        for (int i = 0; i < 12; ++i) {
            audio().PlaySFX(c.sfx);
            RunFrames(3);
        }
        RunFrames(70);  // a pause longer than a row
        audio().PlaySFX(c.sfx);
        const std::vector<float> pitches = PitchesOf(c.sfx);
        ASSERT_EQ(pitches.size(), 13u);
        EXPECT_EQ(pitches[0], 1.0f);
        EXPECT_EQ(pitches[12], 1.0f);
        for (size_t i = 1; i < 12; ++i) {
            if (!c.varies) {
                EXPECT_EQ(pitches[i], 1.0f) << i;
                continue;
            }
            EXPECT_NE(pitches[i], pitches[i - 1]) << i;
            EXPECT_GE(pitches[i], 0.95f - 1e-6f) << i;
            EXPECT_LE(pitches[i], 1.05f + 1e-6f) << i;
        }
    }
}

TEST_F(AudioManagerTest, PopsAndCrashesInTurnEachKeepTheirOwnRow) {
    StartUp();
    for (int i = 0; i < 6; ++i) {
        audio().PlaySFX(SFX::STICK);
        audio().PlaySFX(SFX::CRASH);
        RunFrames(2);
    }
    for (SFX sfx : {SFX::STICK, SFX::CRASH}) {
        const std::vector<float> pitches = PitchesOf(sfx);
        ASSERT_EQ(pitches.size(), 6u);
        EXPECT_EQ(pitches[0], 1.0f);
        for (size_t i = 1; i < pitches.size(); ++i)
            EXPECT_NE(pitches[i], pitches[i - 1]) << i;
    }
}

TEST_F(AudioManagerTest, TheWhooshAndTheRollingLoopLoadAfterTheElevenWithoutHoldingUpPreload) {
    LoadScene();
    Preload();
    for (const auto& clip : audio().SFXClip)
        EXPECT_NE(clip, nullptr);
    EXPECT_EQ(audio().SFXClip.size(), size_t{Const::TOTAL_SFX});
    EXPECT_FALSE(audio().extraClipsLoaded());  // Preload has not waited for them
    LoadExtraClips();
    ASSERT_NE(audio().whooshClip, nullptr);
    ASSERT_NE(audio().rollClip, nullptr);
    EXPECT_EQ(audio().whooshClip->path(), "Audio/SFX/Whoosh");
    EXPECT_EQ(audio().rollClip->path(), "Audio/SFX/Roll");
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AudioManagerTest, TheWhooshIsShortTheRollIsASeamlessLoopBothMonoWithHeadroom) {
    LoadScene();
    Preload();
    LoadExtraClips();
    struct Case {
        const engine::AudioClip* clip;
        double shortest;
        double longest;
    };
    const Case cases[] = {{audio().whooshClip.get(), 0.1, 0.6}, {audio().rollClip.get(), 0.3, 1.5}};
    for (const Case& c : cases) {
        ASSERT_NE(c.clip, nullptr);
        SCOPED_TRACE(c.clip->path());
        EXPECT_EQ(c.clip->channels(), 1);
        EXPECT_GT(c.clip->lengthSeconds(), c.shortest);
        EXPECT_LT(c.clip->lengthSeconds(), c.longest);
        int peak = 0;
        for (int16_t sample : c.clip->samples16())
            peak = std::max(peak, std::abs(int{sample}));
        EXPECT_GT(peak, 14000);
        EXPECT_LT(peak, 18500);
        const std::string file = fs::path(c.clip->path()).filename().string() + ".ogg";
        EXPECT_LT(fs::file_size(kAssets / "Audio/SFX" / file), 12u * 1024u);
    }
    // Looped, the jump from the last sample to the first is no bigger than the clip's own
    // steps from one sample to the next: no click at the loop point.
    const std::vector<int16_t>& roll = audio().rollClip->samples16();
    int largestStep = 0;
    for (size_t i = 1; i < roll.size(); ++i)
        largestStep = std::max(largestStep, std::abs(roll[i] - roll[i - 1]));
    EXPECT_LE(std::abs(roll.front() - roll.back()), largestStep);
}

TEST_F(AudioManagerTest, TheWhooshPlaysOnTheEffectSourceAndTheEffectsSwitchMutesIt) {
    StartUp();
    LoadExtraClips();
    audio().PlayWhoosh();
    audio().MuteSound(true);
    audio().PlayWhoosh();
    ASSERT_EQ(sounds().size(), 2u);
    for (const engine::SoundRecord& record : sounds()) {
        EXPECT_EQ(record.kind, Kind::OneShot);
        EXPECT_EQ(record.clip, "Audio/SFX/Whoosh");
        EXPECT_EQ(record.source, effectSource());
        EXPECT_EQ(record.pitch, 1.0f);
    }
    EXPECT_FALSE(sounds()[0].muted);
    EXPECT_TRUE(sounds()[1].muted);
}

TEST_F(AudioManagerTest, PreloadAddsTwoQuietSourcesThenLoadsEveryClipTogether) {
    LoadScene();
    AudioManager& manager = audio();
    EXPECT_EQ(manager.object().name(), "AudioManager");  // the scene's, not a made one
    EXPECT_TRUE(manager.SFXClip.empty());
    EXPECT_TRUE(manager.BGMClip.empty());
    EXPECT_FALSE(manager.audioSourceSFX);
    EXPECT_FALSE(manager.audioSourceBGM);

    const engine::RoutineHandle loading = manager.StartRoutine(manager.Preload());
    ASSERT_TRUE(manager.audioSourceSFX);
    ASSERT_TRUE(manager.audioSourceBGM);
    EXPECT_NE(manager.audioSourceSFX.get(), manager.audioSourceBGM.get());
    EXPECT_EQ(&manager.audioSourceSFX->object(), &manager.object());
    EXPECT_EQ(&manager.audioSourceBGM->object(), &manager.object());
    EXPECT_FALSE(manager.audioSourceSFX->playOnAwake);
    EXPECT_FALSE(manager.audioSourceBGM->playOnAwake);
    EXPECT_EQ(manager.SFXClip.size(), size_t{Const::TOTAL_SFX});
    EXPECT_EQ(manager.BGMClip.size(), size_t{Const::TOTAL_BGM});

    // The clips are loaded side by side: at every frame the table is empty or whole, and it is
    // whole within a few frames, not one frame a clip.
    while (engine().routines().IsRunning(loading)) {
        RunFrames(1);
        const auto loaded = std::count_if(manager.SFXClip.begin(), manager.SFXClip.end(),
                                          [](const auto& clip) { return clip != nullptr; });
        EXPECT_TRUE(loaded == 0 || loaded == Const::TOTAL_SFX) << loaded;
        ASSERT_LT(engine().clock().frameCount(), 10u);
    }
    for (int i = 0; i < Const::TOTAL_SFX; ++i) {
        ASSERT_NE(manager.SFXClip[i], nullptr) << i;
        EXPECT_EQ(manager.SFXClip[i]->path(), std::string("Audio/SFX/") + kClipNames[i]);
    }
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AudioManagerTest, ASecondPreloadKeepsTheSourcesTheClipsAndTheMute) {
    // The game's start-up preloads the sound manager after an older caller may have.
    StartUp();
    audio().MuteSound(true);
    const engine::AudioSource* effects = audio().audioSourceSFX.get();
    Preload();
    EXPECT_EQ(audio().object().GetComponents<engine::AudioSource>().size(), 2u);
    EXPECT_EQ(audio().audioSourceSFX.get(), effects);
    EXPECT_TRUE(effects->mute());
    for (const auto& clip : audio().SFXClip)
        EXPECT_NE(clip, nullptr);
}

TEST_F(AudioManagerTest, EveryEffectIsShortMonoAndLeavesHeadroom) {
    LoadScene();
    Preload();
    uintmax_t bytes = 0;
    for (int i = 0; i < Const::TOTAL_SFX; ++i) {
        SCOPED_TRACE(kClipNames[i]);
        const engine::AudioClip& clip = *audio().SFXClip[i];
        EXPECT_EQ(clip.channels(), 1);
        EXPECT_GT(clip.lengthSeconds(), 0.05);
        EXPECT_LT(clip.lengthSeconds(), 1.5);
        int peak = 0;
        for (int16_t sample : clip.samples16())
            peak = std::max(peak, std::abs(int{sample}));
        // About -6 dBFS, so two effects together still do not clip.
        EXPECT_GT(peak, 14000);
        EXPECT_LT(peak, 18500);
        bytes += fs::file_size(kAssets / "Audio/SFX" / (std::string(kClipNames[i]) + ".ogg"));
    }
    EXPECT_LT(bytes, 100u * 1024u);
}

TEST_F(AudioManagerTest, SBSFXNamesTheElevenEffectsAndNothingElse) {
    for (int i = 0; i < Const::TOTAL_SFX; ++i)
        EXPECT_EQ(AudioManager::SBSFX(i), kClipNames[i]);
    for (int outside : {-1, 11, INT_MIN, INT_MAX})
        EXPECT_EQ(AudioManager::SBSFX(outside), "") << outside;
    EXPECT_EQ(AudioManager::SBBGM(static_cast<int>(BGM::MENU)), "Menu");
    EXPECT_EQ(AudioManager::SBBGM(static_cast<int>(BGM::PLAY)), "Play");
    for (int outside : {-1, Const::TOTAL_BGM})
        EXPECT_EQ(AudioManager::SBBGM(outside), "") << outside;
}

TEST_F(AudioManagerTest, TheSameEffectTwiceOverlaps) {
    StartUp();
    audio().PlaySFX(SFX::COIN);
    RunFrames(1);
    audio().PlaySFX(SFX::COIN);
    ASSERT_EQ(sounds().size(), 2u);
    for (const engine::SoundRecord& record : sounds()) {
        EXPECT_EQ(record.kind, Kind::OneShot);
        EXPECT_EQ(record.clip, "Audio/SFX/Coin");
    }
    EXPECT_EQ(sounds()[1].frame, sounds()[0].frame + 1);
    EXPECT_EQ(device().SoundingVoices(effectSource()), 2);
}

TEST_F(AudioManagerTest, FinishAndFinishHoleStartInTheSameFrameAndSoundTogether) {
    StartUp();
    audio().PlaySFX(SFX::FINISH);
    audio().PlaySFX(SFX::FINISH_HOLE);
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_EQ(sounds()[0].clip, "Audio/SFX/Finish_Cheer");
    EXPECT_EQ(sounds()[1].clip, "Audio/SFX/Finish_Hole_01");
    EXPECT_EQ(sounds()[0].frame, sounds()[1].frame);
    RunFrames(6);
    EXPECT_EQ(device().SoundingVoices(effectSource()), 2);
}

TEST_F(AudioManagerTest, MuteSoundSilencesEffectsAndTheChoiceOutlivesARestart) {
    StartUp();
    audio().PlaySFX(SFX::CRASH);
    audio().MuteSound(true);
    EXPECT_TRUE(audio().audioSourceSFX->mute());
    EXPECT_TRUE(device().IsMuted(effectSource()));  // the crash already sounding goes quiet
    EXPECT_FALSE(manager().Sound());
    audio().PlaySFX(SFX::KICK);
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_FALSE(sounds()[0].muted);
    EXPECT_TRUE(sounds()[1].muted);

    // The saved setting comes back, and the start-up's settings dialog applies it to the source.
    Restart();
    StartUp();
    EXPECT_FALSE(manager().Sound());
    EXPECT_TRUE(audio().audioSourceSFX->mute());

    audio().MuteSound(false);
    EXPECT_TRUE(manager().Sound());
    audio().PlaySFX(SFX::KICK);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_FALSE(sounds()[0].muted);
    Restart();
    StartUp();
    EXPECT_TRUE(manager().Sound());
}

TEST_F(AudioManagerTest, MuteBGMMutesTheMusicAtOnceAndSavesTheFlag) {
    StartUp();
    ASSERT_TRUE(RunUntil([&] { return audio().BGMClip[0] != nullptr; }));
    audio().PlayBGM(BGM::MENU);
    const bool soundBefore = manager().Sound();
    audio().MuteBGM(true);
    EXPECT_FALSE(manager().BGM());
    EXPECT_EQ(manager().Sound(), soundBefore);
    EXPECT_TRUE(audio().audioSourceBGM->mute());
    EXPECT_TRUE(device().IsMuted(musicSource()));      // the loop already sounding goes quiet
    EXPECT_TRUE(audio().audioSourceBGM->isPlaying());  // and goes on, to come back in time
    EXPECT_FALSE(audio().audioSourceSFX->mute());
    const std::string saved = std::get<std::string>(backend().LastSaved().at("_data"));
    EXPECT_NE(saved.find(R"("BGM":false)"), std::string::npos) << saved;

    audio().MuteBGM(false);
    EXPECT_TRUE(manager().BGM());
    EXPECT_FALSE(device().IsMuted(musicSource()));
}

TEST_F(AudioManagerTest, TheMusicLoadsAfterTheEffectsWithoutHoldingUpPreload) {
    LoadScene();
    Preload();
    // Preload is over with the effects; the music is still on its way.
    for (const auto& clip : audio().SFXClip)
        EXPECT_NE(clip, nullptr);
    EXPECT_EQ(audio().BGMClip[0], nullptr);
    EXPECT_EQ(audio().BGMClip[1], nullptr);
    // A track asked for meanwhile starts when it arrives.
    audio().PlayBGM(BGM::PLAY);
    EXPECT_FALSE(audio().audioSourceBGM->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return audio().audioSourceBGM->isPlaying(); }, 300));
    EXPECT_EQ(audio().audioSourceBGM->clip->path(), "Audio/BGM/Play");
    for (int i = 0; i < Const::TOTAL_BGM; ++i) {
        ASSERT_NE(audio().BGMClip[i], nullptr) << i;
        EXPECT_EQ(audio().BGMClip[i]->path(), "Audio/BGM/" + AudioManager::SBBGM(i));
    }
}

TEST_F(AudioManagerTest, TheLoopsAreWholeBarsMonoAndWellUnderTheEffects) {
    struct Loop {
        BGM track;
        double seconds;  // 16 bars at 120 bpm, 24 bars at 128 bpm
    };
    StartUp();
    ASSERT_TRUE(RunUntil([&] { return audio().BGMClip[1] != nullptr; }));
    uintmax_t bytes = 0;
    for (const Loop& loop : {Loop{BGM::MENU, 32.0}, Loop{BGM::PLAY, 45.0}}) {
        const int index = static_cast<int>(loop.track);
        SCOPED_TRACE(AudioManager::SBBGM(index));
        const engine::AudioClip& clip = *audio().BGMClip[index];
        EXPECT_EQ(clip.channels(), 1);
        // Seamless only if the file holds exactly the loop, no padding.
        EXPECT_EQ(clip.frameCount(), static_cast<size_t>(loop.seconds * clip.sampleRate()));
        double squares = 0.0;
        int peak = 0;
        for (int16_t sample : clip.samples16()) {
            peak = std::max(peak, std::abs(int{sample}));
            squares += static_cast<double>(sample) * sample;
        }
        const double rms = std::sqrt(squares / clip.samples16().size()) / 32768.0;
        // About 10 dB under the effects (about -17 dBFS while they sound), its peaks under theirs
        // (-6 dBFS), so music and effects together do not clip.
        EXPECT_LT(peak, 16384);
        EXPECT_GT(20.0 * std::log10(rms), -30.0);
        EXPECT_LT(20.0 * std::log10(rms), -25.0);
        bytes += fs::file_size(kAssets / "Audio/BGM" / (AudioManager::SBBGM(index) + ".ogg"));
    }
    EXPECT_LT(bytes, 400u * 1024u);
}

TEST_F(AudioManagerTest, PlayBGMLoopsOneTrackAndLeavesItAloneWhenAskedAgain) {
    StartUp();
    ASSERT_TRUE(RunUntil([&] { return audio().BGMClip[1] != nullptr; }));
    const size_t before = sounds().size();
    audio().PlayBGM(BGM::MENU);
    audio().PlayBGM(BGM::MENU);  // the menu coming back from a dialog
    RunFrames(1);
    audio().PlayBGM(BGM::PLAY);
    ASSERT_EQ(sounds().size(), before + 3);  // menu, the menu cut off for the run, run
    EXPECT_EQ(sounds()[before].kind, Kind::Play);
    EXPECT_EQ(sounds()[before].clip, "Audio/BGM/Menu");
    EXPECT_EQ(sounds()[before + 1].kind, Kind::Stop);
    EXPECT_EQ(sounds()[before + 2].clip, "Audio/BGM/Play");
    EXPECT_TRUE(audio().audioSourceBGM->loop);
    EXPECT_EQ(device().SoundingVoices(musicSource()), 1);

    audio().StopBGM();
    EXPECT_FALSE(audio().audioSourceBGM->isPlaying());
    EXPECT_EQ(device().SoundingVoices(musicSource()), 0);
}

TEST_F(AudioManagerTest, AMissingMusicClipPlaysNothingAndTheOtherTrackStillPlays) {
    // A copy of the game's sounds without the run's loop.
    const fs::path folder = fs::temp_directory_path() /
                            ("rollkick_bgm_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(folder);
    fs::create_directories(folder / "Audio/BGM");
    fs::copy(kAssets / "Audio/SFX", folder / "Audio/SFX");
    fs::copy_file(kAssets / "Audio/BGM/Menu.ogg", folder / "Audio/BGM/Menu.ogg");
    EngineSetup setup;
    setup.assets = folder;
    StartEngine(setup);
    Brix::isDebugBuild = true;  // so the loader's warning can be seen
    Preload();
    ASSERT_TRUE(RunUntil([&] { return audio().BGMClip[0] != nullptr; }));
    RunFrames(10);
    Brix::isDebugBuild = false;
    fs::remove_all(folder);

    EXPECT_EQ(audio().BGMClip[1], nullptr);
    EXPECT_EQ(log.Warnings("Audio/BGM/Play"), 1);
    audio().PlayBGM(BGM::MENU);
    EXPECT_TRUE(audio().audioSourceBGM->isPlaying());
    audio().PlayBGM(BGM::PLAY);  // the menu's loop does not go on in the run's place
    EXPECT_FALSE(audio().audioSourceBGM->isPlaying());
    audio().PlayBGM(BGM::MENU);
    EXPECT_TRUE(audio().audioSourceBGM->isPlaying());
}

TEST_F(AudioManagerTest, AMissingClipLeavesOnlyItsEntryEmpty) {
    // A copy of the game's effects without the win fanfare.
    const fs::path folder = fs::temp_directory_path() /
                            ("rollkick_sfx_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(folder);
    fs::create_directories(folder / "Audio/SFX");
    for (const char* name : kClipNames) {
        if (std::string(name) == "Win") continue;
        const std::string file = std::string(name) + ".ogg";
        fs::copy_file(kAssets / "Audio/SFX" / file, folder / "Audio/SFX" / file);
    }
    EngineSetup setup;
    setup.assets = folder;
    StartEngine(setup);
    Brix::isDebugBuild = true;  // so the loader's warning can be seen
    Preload();
    Brix::isDebugBuild = false;
    fs::remove_all(folder);

    for (int i = 0; i < Const::TOTAL_SFX; ++i)
        EXPECT_EQ(audio().SFXClip[i] == nullptr, i == static_cast<int>(SFX::WIN)) << i;
    EXPECT_EQ(log.Warnings("Audio/SFX/Win"), 1);
    audio().PlaySFX(SFX::WIN);
    audio().PlaySFX(SFX::LOSE);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].clip, "Audio/SFX/Lose");
}

TEST_F(AudioManagerTest, BeforePreloadNothingPlaysAndNothingChanges) {
    LoadScene();
    // Without a canvas the screen controller runs no start-up, which would start the sound
    // manager's Preload at once.
    scene().FindObjectOfType<UIManager>()->canvas = {};
    BuildFirstLevel();  // the record and the level, but no sound manager Preload
    log.Clear();
    audio().PlaySFX(SFX::ACCEPT);
    audio().PlayBGM(BGM::MENU);
    audio().StopBGM();
    audio().MuteSound(true);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(manager().Sound());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AudioManagerTest, AnEffectOrTrackIdOutsideTheTablePlaysNothingWithAWarning) {
    StartUp();
    for (int id : {-1, Const::TOTAL_SFX, 1000}) {
        SCOPED_TRACE(id);
        log.Clear();
        audio().PlaySFX(static_cast<SFX>(id));
        EXPECT_EQ(log.Warnings("no sound effect " + std::to_string(id)), 1);
    }
    for (int id : {-1, Const::TOTAL_BGM}) {
        SCOPED_TRACE(id);
        log.Clear();
        audio().PlayBGM(static_cast<BGM>(id));
        EXPECT_EQ(log.Warnings("no music track " + std::to_string(id)), 1);
    }
    EXPECT_TRUE(sounds().empty());
}

TEST_F(AudioManagerTest, OperationsByNameReachTheScenesManager) {
    LoadScene();
    auto call = [&](const char* name, std::vector<std::string> args) {
        engine::OperationResult result;
        std::string error;
        EXPECT_TRUE(engine::Operations::Global().Call(name, scene(), nullptr, args, result, error))
            << name << ": " << error;
        return result;
    };
    const engine::OperationResult loading = call("AudioManager.Preload", {});
    ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(loading.routine); }));
    call("AudioManager.PlaySFX", {"8"});
    call("AudioManager.MuteSound", {"true"});
    call("AudioManager.MuteBGM", {"true"});
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].clip, "Audio/SFX/Crash");
    EXPECT_FALSE(manager().Sound());
    EXPECT_FALSE(manager().BGM());
}

}  // namespace
}  // namespace game::test
