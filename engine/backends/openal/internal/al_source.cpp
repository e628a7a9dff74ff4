/*
 * Keeps a fixed group of OpenAL voices for one sound source and turns play, volume and pitch calls
 * into settings on them. Until Create succeeds the setters only store their values, and the play
 * and stop calls do nothing. Both play paths meet in Start, which loads a voice and combines the
 * source's volume and pitch with the voice's own.
 */
#include "engine/backends/openal/internal/al_source.h"

namespace engine::audio::detail {

bool AlSource::Create() {
    std::array<ALuint, kVoices> names{};
    // Clears any error left by an earlier call, so the check below judges alGenSources alone.
    alGetError();
    alGenSources(kVoices, names.data());
    if (alGetError() != AL_NO_ERROR) return false;
    for (int i = 0; i < kVoices; ++i) {
        voices_[i] = {};
        voices_[i].name = names[i];
        // Sounds play flat: no position, no distance fall-off.
        alSourcei(names[i], AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(names[i], AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(names[i], AL_ROLLOFF_FACTOR, 0.0f);
    }
    made_ = true;
    return true;
}

void AlSource::Destroy() {
    if (!made_) return;
    for (Voice& voice : voices_) {
        alSourceStop(voice.name);
        // Detaches the buffer so that it can be deleted later. The reset below puts the name back
        // to 0, which the setters and IsSounding skip.
        alSourcei(voice.name, AL_BUFFER, 0);
        alDeleteSources(1, &voice.name);
        voice = {};
    }
    made_ = false;
}

bool AlSource::IsSounding(const Voice& voice) {
    if (voice.name == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.name, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AlSource::ApplyGain(const Voice& voice) const {
    // Muting only drops the gain, so the voice runs on and is heard again, further along, once
    // unmuted. With volume 0.5 and scale 0.8 the gain is 0.4.
    alSourcef(voice.name, AL_GAIN, muted_ ? 0.0f : volume_ * voice.scale);
}

void AlSource::ApplyPitch(const Voice& voice) const {
    alSourcef(voice.name, AL_PITCH, pitch_ * voice.pitchScale);
}

void AlSource::SetMuted(bool muted) {
    muted_ = muted;
    for (const Voice& voice : voices_) {
        if (voice.name) ApplyGain(voice);
    }
}

void AlSource::SetVolume(float volume) {
    volume_ = volume;
    for (const Voice& voice : voices_) {
        if (voice.name) ApplyGain(voice);
    }
}

void AlSource::SetPitch(float pitch) {
    pitch_ = pitch;
    for (const Voice& voice : voices_) {
        if (voice.name) ApplyPitch(voice);
    }
}

void AlSource::Start(Voice& voice, ALuint buffer, AudioClipId clip, float scale, float pitchScale,
                     bool loop, uint64_t order) {
    // OpenAL refuses a new buffer on a source that is playing or paused, so the stop has to come
    // first.
    alSourceStop(voice.name);
    alSourcei(voice.name, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    voice.clip = clip;
    voice.scale = scale;
    voice.pitchScale = pitchScale;
    voice.order = order;
    ApplyGain(voice);
    ApplyPitch(voice);
    alSourcePlay(voice.name);
}

void AlSource::PlayOneShot(ALuint buffer, AudioClipId clip, float scale, float pitchScale,
                           uint64_t order) {
    if (!made_) return;
    Voice* chosen = nullptr;
    // Starts at 1 so that a one-shot never cuts off voice 0. If all are busy with orders 7, 5 and
    // 9, the one with 5 is taken over.
    for (int i = 1; i < kVoices; ++i) {
        Voice& voice = voices_[i];
        if (!IsSounding(voice)) {
            chosen = &voice;
            break;
        }
        if (!chosen || voice.order < chosen->order) chosen = &voice;
    }
    Start(*chosen, buffer, clip, scale, pitchScale, false, order);
}

void AlSource::Play(ALuint buffer, AudioClipId clip, bool loop, uint64_t order) {
    if (made_) Start(voices_[0], buffer, clip, 1.0f, 1.0f, loop, order);
}

void AlSource::Stop() {
    if (made_) alSourceStop(voices_[0].name);
}

void AlSource::StopAll() {
    if (!made_) return;
    for (const Voice& voice : voices_)
        alSourceStop(voice.name);
}

bool AlSource::IsPlaying() const {
    return IsSounding(voices_[0]);
}

int AlSource::Sounding(AudioClipId clip) const {
    int count = 0;
    for (const Voice& voice : voices_) {
        // A voice keeps its clip id after the sound ends, so a matching clip alone does not mean
        // it is heard.
        if ((clip.IsNull() || voice.clip == clip) && IsSounding(voice)) ++count;
    }
    return count;
}

}  // namespace engine::audio::detail
