#include "game/level/audio_manager.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "game/core/const.h"
#include "game/core/pre_loader.h"
#include "game/level/game_session.h"

namespace game {

namespace {

// Index of value in a table of `size` entries, or -1 outside it.
int TableIndex(int value, size_t size) {
    return value >= 0 && static_cast<size_t>(value) < size ? value : -1;
}

}  // namespace

std::string AudioManager::SBSFX(int tag) {
    static const char* const kNames[] = {
        "Accept",       "Upgrade",        "Coin",  "Decline",      "Win",  "Lose",
        "Finish_Cheer", "Finish_Hole_01", "Crash", "Ball_Collide", "Kick",
    };
    static_assert(std::size(kNames) == Const::TOTAL_SFX);
    const int index = TableIndex(tag, std::size(kNames));
    return index < 0 ? std::string() : kNames[index];
}

std::string AudioManager::SBBGM(int tag) {
    static const char* const kNames[] = {"Menu", "Play"};
    static_assert(std::size(kNames) == Const::TOTAL_BGM);
    const int index = TableIndex(tag, std::size(kNames));
    return index < 0 ? std::string() : kNames[index];
}

engine::Routine AudioManager::Preload() {
    if (audioSourceSFX) {
        co_await engine::NextPhysicsStep();
        co_return;
    }
    engine::AudioSource& effects = object().AddComponent<engine::AudioSource>();
    effects.playOnAwake = false;
    audioSourceSFX = &effects;
    engine::AudioSource& music = object().AddComponent<engine::AudioSource>();
    music.playOnAwake = false;
    audioSourceBGM = &music;
    SFXClip.assign(Const::TOTAL_SFX, nullptr);
    BGMClip.assign(Const::TOTAL_BGM, nullptr);
    co_await engine::NextPhysicsStep();

    // The effects side by side: all asked for at once, so they come together.
    std::vector<std::string> paths;
    std::vector<int> entries;
    for (int i = 0; i < Const::TOTAL_SFX; ++i) {
        const std::string name = SBSFX(i);
        if (name.empty()) continue;
        paths.push_back(Const::SFX_PATH + name);
        entries.push_back(i);
    }
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    co_await PreLoader::LoadAudioAll(std::move(paths),
                                     [&clips](auto loaded) { clips = std::move(loaded); });
    for (size_t k = 0; k < entries.size(); ++k) {
        SFXClip[entries[k]] = clips[k];
        // Handed to the sound output now, so playing the clip never loads anything.
        if (engine::AudioSource* output = audioSourceSFX.get()) output->PrepareClip(clips[k]);
    }
    StartRoutine(LoadExtraClips());
    // The music is long and not needed to play: it comes in behind the start-up.
    StartRoutine(LoadMusic());
}

engine::Routine AudioManager::LoadClip(std::string path, engine::Ref<engine::AudioSource> source,
                                       std::shared_ptr<engine::AudioClip>* into) {
    co_await PreLoader::LoadAudio(std::move(path), [into](std::shared_ptr<engine::AudioClip> clip) {
        *into = std::move(clip);
    });
    // Handed to the sound output now, so playing the clip never loads anything.
    if (engine::AudioSource* output = source.get()) output->PrepareClip(*into);
}

engine::Routine AudioManager::LoadExtraClips() {
    // The rolling loop first: it sounds as soon as a run starts, while the whoosh waits for the
    // kick (the web page fetches it from the server).
    co_await LoadClip(std::string(Const::SFX_PATH) + "Roll", audioSourceSFX, &rollClip);
    co_await LoadClip(std::string(Const::SFX_PATH) + "Whoosh", audioSourceSFX, &whooshClip);
    extraClipsLoaded_ = true;
}

engine::Routine AudioManager::LoadMusic() {
    for (int i = 0; i < Const::TOTAL_BGM; ++i) {
        const std::string name = SBBGM(i);
        if (name.empty()) continue;
        co_await LoadClip(Const::BGM_PATH + name, audioSourceBGM, &BGMClip[i]);
        if (i == wantedTrack_) StartWantedTrack();
    }
}

void AudioManager::PlaySFX(SFX sfx) {
    engine::AudioSource* source = audioSourceSFX.get();
    if (!source) return;  // before Preload: nothing to play on
    const int index = TableIndex(static_cast<int>(sfx), SFXClip.size());
    if (index < 0) {
        engine::LogWarning("AudioManager: there is no sound effect " +
                           std::to_string(static_cast<int>(sfx)));
        return;
    }
    source->PlayOneShot(SFXClip[index], 1.0f, PitchOf(sfx));
}

float AudioManager::PitchOf(SFX sfx) {
    // Real time, as sound runs on it: a paused game's repeats are still a row.
    const double now = engine().clock().realtime();
    if (sfx == SFX::STICK) return stickPitch_.Next(now);
    if (sfx == SFX::CRASH) return crashPitch_.Next(now);
    return 1.0f;
}

void AudioManager::PlayWhoosh() {
    if (engine::AudioSource* source = audioSourceSFX.get()) source->PlayOneShot(whooshClip);
}

void AudioManager::MuteSound(bool sound) {
    engine::AudioSource* source = audioSourceSFX.get();
    if (!source) return;
    source->SetMute(sound);
    if (GameSession* game = session.get()) game->SetSound(!sound);
}

void AudioManager::MuteBGM(bool sound) {
    if (engine::AudioSource* source = audioSourceBGM.get()) source->SetMute(sound);
    if (GameSession* game = session.get()) game->SetBGM(!sound);
}

void AudioManager::PlayBGM(BGM bgm) {
    engine::AudioSource* source = audioSourceBGM.get();
    if (!source) return;  // before Preload: nothing to play on
    const int index = TableIndex(static_cast<int>(bgm), BGMClip.size());
    if (index < 0) {
        engine::LogWarning("AudioManager: there is no music track " +
                           std::to_string(static_cast<int>(bgm)));
        return;
    }
    wantedTrack_ = index;
    StartWantedTrack();
}

void AudioManager::StopBGM() {
    wantedTrack_ = -1;
    engine::AudioSource* source = audioSourceBGM.get();
    if (source && source->isPlaying()) source->Stop();
}

void AudioManager::StartWantedTrack() {
    engine::AudioSource* source = audioSourceBGM.get();
    if (!source || wantedTrack_ < 0) return;
    const std::shared_ptr<engine::AudioClip>& track = BGMClip[wantedTrack_];
    if (!track) {
        // Not loaded yet or missing: the other track does not play on in its place.
        if (source->isPlaying()) source->Stop();
        return;
    }
    if (source->isPlaying() && source->clip == track) return;
    // The saved music switch holds from the first note, at start-up too.
    if (const GameSession* game = session.get()) source->SetMute(!game->BGM());
    source->loop = true;
    source->clip = track;
    source->Play();
}

}  // namespace game
