// The game's sound manager. Preload, run once at start-up, puts an effect source and a music
// source on the manager's object and loads the eleven effect clips side by side; after
// that PlaySFX plays an effect by its id as a one-shot on the shared effect source, overlapping
// whatever already sounds, and MuteSound switches the effects off and on (saving the choice).
// The two music loops load after the effects, by a routine of their own that nothing waits for,
// so the start-up goes on meanwhile; PlayBGM loops a track on the music source (a track asked
// for before it has loaded starts when it arrives), and MuteBGM switches the music off and on at
// once (saving the choice, which every track start applies again).
//
// A prop sticking and a wall crashing are often heard several times in a row: their repeats play
// a little off pitch 1 (PitchVariation). Besides the eleven effects, the manager holds the kick's
// whoosh and the ball's rolling loop; Preload starts their loading as it ends, on a routine of its
// own, so the start-up waits no longer than for the eleven.
//
// Before Preload every field is empty and the calls that need a source do nothing. A clip that
// is missing leaves its entry empty, and playing that effect or track plays nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/resources/audio_clip.h"
#include "engine/scene/refs.h"
#include "game/core/singleton_component.h"
#include "game/level/pitch_variation.h"
#include "game/level/sfx.h"

namespace game {

class GameSession;

class AudioManager : public SingletonComponent<AudioManager> {
public:
    ENGINE_COMPONENT(AudioManager, engine::Component)
    static constexpr const char* kTypeName = "AudioManager";

    // Effect clips by SFX value (Const::TOTAL_SFX entries once Preload has begun).
    std::vector<std::shared_ptr<engine::AudioClip>> SFXClip;
    // Music clips by BGM value (Const::TOTAL_BGM entries once Preload has begun, filled after
    // the effects).
    std::vector<std::shared_ptr<engine::AudioClip>> BGMClip;
    engine::Ref<engine::AudioSource> audioSourceBGM;
    engine::Ref<engine::AudioSource> audioSourceSFX;
    // "Audio/SFX/Whoosh" and "Audio/SFX/Roll", empty until loaded (or when missing).
    std::shared_ptr<engine::AudioClip> whooshClip;
    std::shared_ptr<engine::AudioClip> rollClip;
    // The game whose saved switches the manager keeps (the scene's GameManager hands itself in).
    // None: the switches mute and unmute the sources and nothing is saved; the music starts with
    // its source's mute.
    engine::Ref<GameSession> session;

    // Adds the two sources, makes the tables, then loads every effect clip in order and starts
    // loading the music (which it does not wait for). It runs once: a second call (the
    // start-up's, after a script got there first) only waits a physics step, so the sources and
    // the mute state already set stay.
    engine::Routine Preload();
    // Plays an effect once on the effect source. An id outside the table plays nothing and is
    // warned about.
    void PlaySFX(SFX sfx);
    // Plays the kick's whoosh once on the effect source, so the effects switch mutes it too.
    void PlayWhoosh();
    // Whether the whoosh and the rolling loop have been looked for (found or not).
    bool extraClipsLoaded() const { return extraClipsLoaded_; }
    // sound true mutes the effects (those sounding too) and saves Sound = false; false undoes it.
    void MuteSound(bool sound);
    // sound true mutes the music at once and saves BGM = false; false undoes it.
    void MuteBGM(bool sound);
    // Loops a music track on the music source. The track already looping goes on undisturbed;
    // one still loading starts once it has loaded; a missing one plays nothing. An id outside
    // the table plays nothing and is warned about.
    void PlayBGM(BGM bgm);
    // Stops the music, and forgets a track still waiting for its clip.
    void StopBGM();
    // The clip name of an effect value; empty outside 0..10.
    static std::string SBSFX(int tag);
    // The clip name of a music track; empty outside the table.
    static std::string SBBGM(int tag);

private:
    // Loads one clip into *into and hands it to the source.
    engine::Routine LoadClip(std::string path, engine::Ref<engine::AudioSource> source,
                             std::shared_ptr<engine::AudioClip>* into);
    // Loads the whoosh and the rolling loop, one after the other.
    engine::Routine LoadExtraClips();
    // The pitch an effect plays at now: varied for repeated pops and crashes, else 1.
    float PitchOf(SFX sfx);

    // Loads the music clips one after another, starting the wanted track when its clip arrives.
    engine::Routine LoadMusic();
    // Puts the wanted track on the music source if its clip is there and it is not playing yet.
    void StartWantedTrack();

    PitchVariation stickPitch_{static_cast<uint64_t>(SFX::STICK)};
    PitchVariation crashPitch_{static_cast<uint64_t>(SFX::CRASH)};
    bool extraClipsLoaded_ = false;
    int wantedTrack_ = -1;  // the track PlayBGM asked for, -1 for none
};

}  // namespace game
