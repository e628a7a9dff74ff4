// Sound output for headless runs and tests: plays nothing, but keeps time like a real output
// (a voice sounds for its clip's length of real time on the engine's clock, divided by its
// pitch; looping voices until cut off) and records every start and every cut-off with the engine
// frame it happened in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/platform/audio_device.h"
#include "engine/platform/record_list.h"

namespace engine {

struct SoundRecord {
    enum class Kind {
        OneShot,  // PlayOneShot started a voice
        Play,     // Play started the own voice
        Stop,     // a sounding voice was cut off: Stop, StopAll, its source destroyed, or taken
                  // over by a newer one-shot
    };
    Kind kind = Kind::OneShot;
    std::string clip;  // the clip's resource path ("Audio/SFX/Kick"); empty for clips made in code
    uint64_t frame = 0;   // the engine's frame count at that moment (0 before the first frame)
    bool muted = false;   // the source was muted at that moment
    bool loop = false;    // a looping own voice
    float volume = 1.0f;  // source volume x one-shot volume, muting aside
    float pitch = 1.0f;   // source pitch x one-shot pitch
    AudioSourceId source;
};

class NullAudioDevice : public AudioDevice {
public:
    AudioSourceId CreateSource() override;
    void DestroySource(AudioSourceId source) override;
    bool IsValid(AudioSourceId source) const override { return sources_.Find(source) != nullptr; }
    void SetMuted(AudioSourceId source, bool muted) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetPitch(AudioSourceId source, float pitch) override;
    void PlayOneShot(AudioSourceId source, AudioClipId clip, float volumeScale,
                     float pitchScale = 1.0f) override;
    void Play(AudioSourceId source, AudioClipId clip, bool loop) override;
    void Stop(AudioSourceId source) override;
    void StopAll(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    int SoundingVoices(AudioSourceId source, AudioClipId clip = {}) const override;

    // Starts and cut-offs, oldest first.
    const RecordList<SoundRecord>& Sounds() const { return sounds_; }
    // Whether the source is muted (false for an invalid id).
    bool IsMuted(AudioSourceId source) const;
    // The source's volume and pitch now, as a looping voice is heard (0 and 1 for an invalid id).
    float Volume(AudioSourceId source) const;
    float Pitch(AudioSourceId source) const;

protected:
    AudioClipId DoUpload(const AudioClip& clip) override;

private:
    struct Clip {
        std::string name;
        double length = 0.0;
    };
    struct Voice {
        AudioClipId clip;
        bool loop = false;
        float scale = 1.0f;
        float pitchScale = 1.0f;
        uint64_t order = 0;  // start order, to find the oldest
        bool started = false;
        // Seconds of the clip played by real time `since`: a pitch change moves both on, so the
        // voice's end follows the pitch it had along the way.
        double played = 0.0;
        double since = 0.0;
    };
    struct Source {
        bool muted = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        Voice own;
        std::array<Voice, kOneShotVoices> oneShots;
    };

    double Now() const;
    bool Sounding(const Source& source, const Voice& voice) const;
    // Seconds of the clip the voice has played by now.
    double Played(const Source& source, const Voice& voice) const;
    void Start(AudioSourceId id, Source& source, Voice& voice, AudioClipId clip, bool loop,
               float scale, float pitchScale, SoundRecord::Kind kind);
    void CutOff(AudioSourceId id, Source& source, Voice& voice);
    void Record(SoundRecord::Kind kind, AudioSourceId id, const Source& source, const Voice& voice);

    SlotTable<AudioSourceTag, Source> sources_;
    SlotTable<AudioClipTag, Clip> clips_;
    RecordList<SoundRecord> sounds_;
    uint64_t starts_ = 0;
};

}  // namespace engine
