// A sound output that opens its real device only when told to: a browser lets a page start
// sound only after a touch, a click or a key, and opening the device costs a phone's start-up
// tens of milliseconds that it does not need to spend before then.
//
// Until Open, the game's calls go to a silent output that keeps time like a real one (see
// NullAudioDevice): a looping voice counts as playing, a voice played once ends after its
// clip's length, one-shots sound unheard. Open makes the real device, hands it every clip
// uploaded so far, makes every live source with its mute, volume and pitch, and starts again
// from its beginning each source's own voice that is still sounding then. One-shots that
// sounded before are not carried over (they were never heard). From then on every call goes
// to the real device.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/audio_device.h"

namespace engine {

class NullAudioDevice;

class LateAudioDevice final : public AudioDevice {
public:
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;

    explicit LateAudioDevice(Opener open);
    ~LateAudioDevice() override;

    // Opens the real device (once; later calls do nothing). An opener that gives none leaves
    // the silent output in place, and Open may be tried again.
    void Open();
    bool opened() const { return real_ != nullptr; }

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

protected:
    AudioClipId DoUpload(const AudioClip& clip) override;

private:
    struct Source {
        AudioSourceId inner;  // on the silent output until Open, on the real device after
        AudioClipId ownClip;  // this device's id of the own voice's last clip
        bool ownLoop = false;
    };
    struct Clip {
        const AudioClip* clip = nullptr;  // kept alive by the base class' uploads
        AudioClipId inner;
    };

    // The device the calls go to now, with the clock attached.
    AudioDevice& Output() const;
    // The output's id of one of this device's clips (the null id for none).
    AudioClipId Inner(AudioClipId clip) const;
    // A clip as a shared pointer that does not own it, for the inner devices' uploads.
    static std::shared_ptr<const AudioClip> Borrowed(const AudioClip& clip);

    Opener open_;
    std::unique_ptr<NullAudioDevice> waiting_;
    std::unique_ptr<AudioDevice> real_;
    SlotTable<AudioSourceTag, Source> sources_;
    std::vector<AudioSourceId> live_;
    std::vector<Clip> clips_;
};

}  // namespace engine
