// AudioSource component: plays sound clips from its object through the platform's sound output.
// It has its own voice (Play and Stop, looping or once) and overlapping one-shots
// (PlayOneShot). Mute, volume and pitch act at once on everything it is playing, so a looping
// voice can follow the game as it sounds; clip, loop and play-on-awake are read when it starts. It
// plays only while active and enabled: disabling it, deactivating its object or destroying it cuts
// off everything it plays.
#pragma once

#include <memory>

#include "engine/platform/audio_device.h"
#include "engine/resources/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
public:
    ENGINE_COMPONENT(AudioSource, Component)
    std::shared_ptr<AudioClip> clip;  // what Play plays
    bool loop = false;                // whether Play loops
    bool playOnAwake = false;         // Play each time it is enabled

    ~AudioSource() override;

    bool mute() const { return mute_; }
    void SetMute(bool mute);
    float volume() const { return volume_; }
    // 0..1; anything else is refused with a warning.
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    // Above 0 and at most 4 (1 plays clips as recorded, 2 an octave up); anything else is refused
    // with a warning.
    void SetPitch(float pitch);

    // Plays a clip once over whatever is sounding, at volumeScale (0..1) times the volume and
    // pitchScale (as SetPitch takes) times the pitch. No clip plays nothing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f,
                     float pitchScale = 1.0f);
    // Starts clip from its beginning on the own voice; none plays nothing.
    void Play();
    // Cuts off the own voice; one-shots play on.
    void Stop();
    // Whether the own voice is sounding (muted or not).
    bool isPlaying() const;
    // Voices sounding now, one-shots and the own voice (muted or not).
    int soundingVoices() const;
    // Hands a clip to the sound output now, so its first play does no loading work.
    void PrepareClip(const std::shared_ptr<AudioClip>& clip);

    // The output's source while the component is live; null otherwise.
    AudioSourceId sourceId() const { return source_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // True when the component can play now; warns for `call` when it cannot.
    bool CanPlay(const char* call) const;
    void Release();

    AudioDevice* device_ = nullptr;
    AudioSourceId source_;
    bool mute_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
};

}  // namespace engine
