// The OpenAL voices of one sound source: voice 0 is its own (Play and Stop), the others take
// one-shots, a free one if there is one, else the one started longest ago. Every voice is made
// with the source, so nothing is allocated while playing. Needs the device's context current.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <AL/al.h>

#include "engine/platform/audio_device.h"

namespace engine::audio::detail {

class AlSource {
public:
    struct Voice {
        ALuint name = 0;
        AudioClipId clip;
        float scale = 1.0f;       // the one-shot's own volume
        float pitchScale = 1.0f;  // the one-shot's own pitch
        uint64_t order = 0;       // start order, to find the oldest
    };
    static constexpr int kVoices = 1 + AudioDevice::kOneShotVoices;

    // Makes the voices; false (and none made) when OpenAL has too few left.
    bool Create();
    // Stops and frees the voices.
    void Destroy();

    void SetMuted(bool muted);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    // order: a number that grows with every start on the device.
    void PlayOneShot(ALuint buffer, AudioClipId clip, float scale, float pitchScale,
                     uint64_t order);
    void Play(ALuint buffer, AudioClipId clip, bool loop, uint64_t order);
    void Stop();
    void StopAll();

    bool IsPlaying() const;
    // Voices sounding (muted ones too); only those playing clip unless it is null.
    int Sounding(AudioClipId clip) const;
    std::span<const Voice> voices() const { return voices_; }

private:
    static bool IsSounding(const Voice& voice);
    void Start(Voice& voice, ALuint buffer, AudioClipId clip, float scale, float pitchScale,
               bool loop, uint64_t order);
    void ApplyGain(const Voice& voice) const;
    void ApplyPitch(const Voice& voice) const;

    std::array<Voice, kVoices> voices_{};
    bool made_ = false;
    bool muted_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
};

}  // namespace engine::audio::detail
