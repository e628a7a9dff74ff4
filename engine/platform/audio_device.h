// The sound output a platform gives the engine. Sources play clips and are addressed by
// generational ids: a destroyed source's id reads as invalid, and calls with it do nothing.
//
// A source has its own voice, which Play starts (looping or once) and Stop ends, and a pool of
// kOneShotVoices voices for PlayOneShot. One-shots overlap each other and the own voice; a
// one-shot started while the whole pool is sounding takes over the voice started longest ago.
// Muting a source silences at once everything it is playing and whatever it starts later, without
// stopping anything: muted voices run on silently and are heard again when unmuted. A voice is
// as loud as its source's volume (times the one-shot's own volume), and plays at its source's
// pitch (times the one-shot's own pitch): pitch 2 is an octave up and twice as fast, 0.5 an
// octave down and twice as long. Volume and pitch changes reach voices already sounding.
//
// Clips are uploaded once: Upload keeps the clip, and what the backend made of it, until the
// device closes, and answers the same clip again with the same id. Real backends allocate only
// when sources are made and clips uploaded, never while playing.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/core/handle.h"

namespace engine {

class AudioClip;
class Clock;

struct AudioSourceTag;
struct AudioClipTag;
using AudioSourceId = GenerationalId<AudioSourceTag>;
using AudioClipId = GenerationalId<AudioClipTag>;

class AudioDevice {
public:
    static constexpr int kOneShotVoices = 8;

    AudioDevice() = default;
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The device's handle of a clip, uploading it the first time; the null id for no clip, or
    // for a clip the backend cannot play (warned about once).
    AudioClipId Upload(const std::shared_ptr<const AudioClip>& clip);

    virtual AudioSourceId CreateSource() = 0;
    // Cuts off everything the source plays and frees it.
    virtual void DestroySource(AudioSourceId source) = 0;
    virtual bool IsValid(AudioSourceId source) const = 0;

    virtual void SetMuted(AudioSourceId source, bool muted) = 0;
    // volume in 0..1 (callers check it).
    virtual void SetVolume(AudioSourceId source, float volume) = 0;

    // pitch above 0 (callers check it); 1 plays a clip as it was recorded.
    virtual void SetPitch(AudioSourceId source, float pitch) = 0;

    // Starts the clip on a one-shot voice at volumeScale (0..1) times the source's volume and
    // pitchScale (above 0) times its pitch.
    virtual void PlayOneShot(AudioSourceId source, AudioClipId clip, float volumeScale,
                             float pitchScale = 1.0f) = 0;
    // Starts the own voice on the clip from its beginning, cutting off what it played before.
    virtual void Play(AudioSourceId source, AudioClipId clip, bool loop) = 0;
    // Cuts off the own voice; one-shots play on.
    virtual void Stop(AudioSourceId source) = 0;
    // Cuts off every voice of the source.
    virtual void StopAll(AudioSourceId source) = 0;

    // Whether the own voice is sounding (muted or not).
    virtual bool IsPlaying(AudioSourceId source) const = 0;
    // The source's voices now sounding (muted or not), own voice included; with a clip, only
    // those playing that clip.
    virtual int SoundingVoices(AudioSourceId source, AudioClipId clip = {}) const = 0;

    // The engine's clock, for backends that keep time by the frame (the headless one).
    void AttachClock(const Clock* clock) { clock_ = clock; }

protected:
    // Makes the backend's form of a clip (an audio buffer, say); the null id when it cannot.
    virtual AudioClipId DoUpload(const AudioClip& clip) = 0;
    const Clock* clock() const { return clock_; }

private:
    struct Uploaded {
        std::shared_ptr<const AudioClip> clip;  // kept, so its address is never reused
        AudioClipId id;
    };
    std::unordered_map<const AudioClip*, Uploaded> uploads_;
    const Clock* clock_ = nullptr;
};

}  // namespace engine
