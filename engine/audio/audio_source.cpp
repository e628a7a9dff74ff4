/*
 * Keeps a component's sound settings and forwards them to a source on the platform's audio device.
 * The source exists from OnCreate until Release; outside that span device_ is null, setters only
 * store their value and queries report silence. Playing uploads the clip to get the device's id
 * for it, then starts it on the source. Bad volumes and pitches are refused before anything is
 * stored or sent.
 */
#include "engine/audio/audio_source.h"

#include <string>

#include "engine/audio/internal/guard.h"
#include "engine/platform/platform.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"

namespace engine {

using audio::detail::AcceptPitch;
using audio::detail::AcceptVolume;
using audio::detail::Refuse;

AudioSource::~AudioSource() {
    // A scene that closes frees its components without lifecycle calls.
    Release();
}

void AudioSource::OnCreate() {
    device_ = &engine().platform().audio();
    source_ = device_->CreateSource();
    // A new source knows nothing of values set earlier, so those stored before creation are sent
    // now.
    device_->SetMuted(source_, mute_);
    device_->SetVolume(source_, volume_);
    device_->SetPitch(source_, pitch_);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // StopAll rather than Stop, because one-shots must end too.
    if (device_) device_->StopAll(source_);
}

void AudioSource::OnDestroy() {
    Release();
}

// Runs from both OnDestroy and the destructor; clearing device_ makes the second call do nothing,
// so the source is destroyed once.
void AudioSource::Release() {
    if (device_) device_->DestroySource(source_);
    device_ = nullptr;
    source_ = {};
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (device_) device_->SetMuted(source_, mute);
}

void AudioSource::SetVolume(float volume) {
    // A refused value changes neither the stored volume nor the device, so the two stay equal.
    if (!AcceptVolume(volume, "SetVolume", "volume")) return;
    volume_ = volume;
    if (device_) device_->SetVolume(source_, volume);
}

void AudioSource::SetPitch(float pitch) {
    if (!AcceptPitch(pitch, "SetPitch", "pitch")) return;
    pitch_ = pitch;
    if (device_) device_->SetPitch(source_, pitch);
}

// The warning names the caller's method and the object, for example: audio: Play refused: the
// audio source on 'Ball' is not active.
bool AudioSource::CanPlay(const char* call) const {
    if (device_ && isActiveAndEnabled()) return true;
    Refuse(call, "the audio source on '" + object().name() + "' is not active");
    return false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale,
                              float pitchScale) {
    // Scales are checked before the clip, so a bad scale warns even when there is no clip; a
    // missing clip alone returns silently.
    if (!AcceptVolume(volumeScale, "PlayOneShot", "volume scale")) return;
    if (!AcceptPitch(pitchScale, "PlayOneShot", "pitch scale")) return;
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    device_->PlayOneShot(source_, device_->Upload(oneShot), volumeScale, pitchScale);
}

void AudioSource::Play() {
    // The clip is tested first, so an enabled source with playOnAwake but no clip gives no
    // warning.
    if (!clip || !CanPlay("Play")) return;
    device_->Play(source_, device_->Upload(clip), loop);
}

void AudioSource::Stop() {
    if (device_) device_->Stop(source_);
}

bool AudioSource::isPlaying() const {
    return device_ && device_->IsPlaying(source_);
}

int AudioSource::soundingVoices() const {
    return device_ ? device_->SoundingVoices(source_) : 0;
}

void AudioSource::PrepareClip(const std::shared_ptr<AudioClip>& toPrepare) {
    // Asks the platform directly instead of device_, so it does not depend on this component's
    // source existing.
    if (toPrepare) engine().platform().audio().Upload(toPrepare);
}

}  // namespace engine
