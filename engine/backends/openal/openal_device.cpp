// The OpenAL sound output; see openal_device.h.
#include "engine/backends/openal/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/backends/openal/internal/al_source.h"
#include "engine/core/log.h"
#include "engine/resources/audio_clip.h"

namespace engine {

namespace {

using audio::detail::AlSource;

// 16-bit samples of a clip, as OpenAL takes them everywhere (the web's included).
std::vector<int16_t> Int16Samples(const AudioClip& clip) {
    if (clip.format() == AudioClip::SampleFormat::Int16) return clip.samples16();
    std::vector<int16_t> out;
    out.reserve(clip.samplesFloat().size());
    // The clamp keeps the conversion within 16 bits: 2.0 becomes 32767 and -1.0 becomes -32767.
    // The cast drops the fraction, so 0.5 gives 16383.
    for (float value : clip.samplesFloat())
        out.push_back(static_cast<int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    return out;
}

// Finds sources by id in a slot table and clips by index in a buffer list, then passes each call
// on to the AlSource. When the output could not be opened, Use gives null and the calls do
// nothing, but source ids are still handed out and checked as usual.
class OpenAlAudioDevice : public AudioDevice {
public:
    explicit OpenAlAudioDevice(const OpenAlDeviceDef& def);
    ~OpenAlAudioDevice() override;

    AudioSourceId CreateSource() override;
    void DestroySource(AudioSourceId id) override;
    bool IsValid(AudioSourceId id) const override { return sources_.Find(id) != nullptr; }
    void SetMuted(AudioSourceId id, bool muted) override;
    void SetVolume(AudioSourceId id, float volume) override;
    void SetPitch(AudioSourceId id, float pitch) override;
    void PlayOneShot(AudioSourceId id, AudioClipId clip, float volumeScale,
                     float pitchScale = 1.0f) override;
    void Play(AudioSourceId id, AudioClipId clip, bool loop) override;
    void Stop(AudioSourceId id) override;
    void StopAll(AudioSourceId id) override;
    bool IsPlaying(AudioSourceId id) const override;
    int SoundingVoices(AudioSourceId id, AudioClipId clip) const override;

protected:
    AudioClipId DoUpload(const AudioClip& clip) override;

private:
    // The source if the output is open, with its context current for the calls that follow.
    AlSource* Use(AudioSourceId id) const;
    // The buffer behind a clip id; 0 for none.
    ALuint BufferOf(AudioClipId clip) const;

    // Once the constructor is done, both pointers are set or both are null, so the other methods
    // test context_ alone.
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    // Mutable because Use is const, for the sake of the queries, yet returns a source that can be
    // changed.
    mutable SlotTable<AudioSourceTag, AlSource> sources_;
    std::vector<AudioSourceId> live_;  // to free every source when the output closes
    std::vector<ALuint> buffers_;      // clip id index -> buffer, kept until the output closes
    // Shared by all sources and raised before use, so the first start is number 1. Only the order
    // within one source matters, so gaps do no harm.
    uint64_t starts_ = 0;
    bool warnedOutOfVoices_ = false;
};

OpenAlAudioDevice::OpenAlAudioDevice(const OpenAlDeviceDef& def) {
    device_ = alcOpenDevice(def.deviceName.empty() ? nullptr : def.deviceName.c_str());
    if (device_) context_ = alcCreateContext(device_, nullptr);
    // A null context covers a failed device as well. It is tested first because making a null
    // context current is a valid request that would succeed.
    if (!context_ || !alcMakeContextCurrent(context_)) {
        const std::string name =
            def.deviceName.empty() ? "the default" : "'" + def.deviceName + "'";
        LogWarning("audio: the sound device " + name +
                   " could not be opened; the game plays without sound");
        // The context goes before its device, since OpenAL does not close a device that still has
        // contexts.
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    if (!context_) return;
    alcMakeContextCurrent(context_);
    // Voices first: a buffer still attached to one cannot be freed.
    for (AudioSourceId id : live_) {
        if (AlSource* source = sources_.Find(id)) source->Destroy();
    }
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    // Lets go of the context before destroying it, as a current context must not be destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// An unknown id and an output that never opened both come back as null, so callers need a single
// test. They use the pointer within the one call and do not keep it.
AlSource* OpenAlAudioDevice::Use(AudioSourceId id) const {
    AlSource* source = sources_.Find(id);
    if (!source || !context_) return nullptr;
    // Cheap when it is already current, which is the usual case: one output per program.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    return source;
}

ALuint OpenAlAudioDevice::BufferOf(AudioClipId clip) const {
    // DoUpload gives out generation 1 with the position in buffers_, and entries are not removed
    // while the device lives. After three uploads index 2 is found, while index 3 gives 0, which
    // is no buffer in OpenAL.
    const bool known = clip.generation == 1 && clip.index < buffers_.size();
    return known ? buffers_[clip.index] : 0;
}

// Takes mono and stereo clips; another channel count, or an OpenAL error, ends at the warning and
// an empty id. Without a context it returns before converting any samples, and without a warning.
AudioClipId OpenAlAudioDevice::DoUpload(const AudioClip& clip) {
    if (!context_) return {};
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    const bool mono = clip.channels() == 1;
    if (mono || clip.channels() == 2) {
        const std::vector<int16_t> samples = Int16Samples(clip);
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR) {
            // The size is in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes. OpenAL
            // copies the data, so the local vector may go afterwards.
            alBufferData(buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.sampleRate());
            if (alGetError() == AL_NO_ERROR) {
                buffers_.push_back(buffer);
                // The index is read after the push, so the first clip gets 0.
                return {static_cast<uint32_t>(buffers_.size() - 1), 1};
            }
            // This buffer never reached buffers_, so the destructor would not free it.
            alDeleteBuffers(1, &buffer);
        }
    }
    LogWarning("audio: clip '" + clip.path() + "' could not be made playable");
    return {};
}

AudioSourceId OpenAlAudioDevice::CreateSource() {
    // Built as a local and then inserted into the table. AlSource has no destructor, so the voices
    // outlive the local.
    AlSource source;
    if (context_) {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
        // Create stands first in the test so that it runs for each new source, even after the
        // warning has been given.
        if (!source.Create() && !warnedOutOfVoices_) {
            // The source still exists, so the game's calls stay valid; it plays nothing.
            LogWarning("audio: out of OpenAL voices; new sound sources play nothing");
            warnedOutOfVoices_ = true;
        }
    }
    const AudioSourceId id = sources_.Insert(source);
    live_.push_back(id);
    return id;
}

void OpenAlAudioDevice::DestroySource(AudioSourceId id) {
    // Erasing the entry would not free the voices by itself, so they are freed while the source
    // can still be found.
    if (AlSource* source = Use(id)) source->Destroy();
    // Runs even when the output is closed, and live_ is searched only if the id was really in the
    // table.
    if (sources_.Erase(id)) std::erase(live_, id);
}

void OpenAlAudioDevice::SetMuted(AudioSourceId id, bool muted) {
    if (AlSource* source = Use(id)) source->SetMuted(muted);
}

void OpenAlAudioDevice::SetVolume(AudioSourceId id, float volume) {
    if (AlSource* source = Use(id)) source->SetVolume(volume);
}

void OpenAlAudioDevice::SetPitch(AudioSourceId id, float pitch) {
    if (AlSource* source = Use(id)) source->SetPitch(pitch);
}

void OpenAlAudioDevice::PlayOneShot(AudioSourceId id, AudioClipId clip, float volumeScale,
                                    float pitchScale) {
    const ALuint buffer = BufferOf(clip);
    AlSource* source = Use(id);
    if (source && buffer) source->PlayOneShot(buffer, clip, volumeScale, pitchScale, ++starts_);
}

void OpenAlAudioDevice::Play(AudioSourceId id, AudioClipId clip, bool loop) {
    const ALuint buffer = BufferOf(clip);
    AlSource* source = Use(id);
    // With an unknown clip nothing is started, and nothing is stopped either: the sound already on
    // voice 0 plays on.
    if (source && buffer) source->Play(buffer, clip, loop, ++starts_);
}

void OpenAlAudioDevice::Stop(AudioSourceId id) {
    if (AlSource* source = Use(id)) source->Stop();
}

void OpenAlAudioDevice::StopAll(AudioSourceId id) {
    if (AlSource* source = Use(id)) source->StopAll();
}

bool OpenAlAudioDevice::IsPlaying(AudioSourceId id) const {
    const AlSource* source = Use(id);
    return source && source->IsPlaying();
}

int OpenAlAudioDevice::SoundingVoices(AudioSourceId id, AudioClipId clip) const {
    const AlSource* source = Use(id);
    return source ? source->Sounding(clip) : 0;
}

}  // namespace

// Returns a device even when opening failed, because the constructor handles that by leaving its
// pointers null.
std::unique_ptr<AudioDevice> CreateOpenAlAudioDevice(const OpenAlDeviceDef& def) {
    return std::make_unique<OpenAlAudioDevice>(def);
}

}  // namespace engine
