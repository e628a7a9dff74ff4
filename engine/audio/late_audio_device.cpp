// The sound output that opens its real device late; see late_audio_device.h.
#include "engine/audio/late_audio_device.h"

#include "engine/platform/null_audio_device.h"
#include "engine/resources/audio_clip.h"

namespace engine {

// The silent output exists from the start, so calls work before Open; the opener is only stored
// here.
LateAudioDevice::LateAudioDevice(Opener open)
    : open_(std::move(open)), waiting_(std::make_unique<NullAudioDevice>()) {}

// Each inner device frees its own sources and clips when it closes.
LateAudioDevice::~LateAudioDevice() = default;

// One of the two devices is set at all times, so there is always an output. The clock is passed on
// at each call, so one attached to this device after construction still reaches the inner device.
AudioDevice& LateAudioDevice::Output() const {
    AudioDevice& output = real_ ? *real_ : static_cast<AudioDevice&>(*waiting_);
    output.AttachClock(clock());
    return output;
}

// Aliasing an empty shared_ptr gives a pointer with no control block: copies neither free the clip
// nor extend its life. The clip must therefore outlive its use by the inner device.
std::shared_ptr<const AudioClip> LateAudioDevice::Borrowed(const AudioClip& clip) {
    return std::shared_ptr<const AudioClip>(std::shared_ptr<const void>(), &clip);
}

AudioClipId LateAudioDevice::Inner(AudioClipId clip) const {
    // Ids made here have generation 1 and an index into clips_, which never shrinks, so an id
    // stays good for the device's whole life.
    const bool known = clip.generation == 1 && clip.index < clips_.size();
    return known ? clips_[clip.index].inner : AudioClipId{};
}

void LateAudioDevice::Open() {
    if (real_ || !open_) return;
    std::unique_ptr<AudioDevice> real = open_();
    if (!real) return;
    real->AttachClock(clock());
    // Clips go first: once their inner ids are replaced, Inner() yields ids of the real device,
    // which the Play below needs.
    for (Clip& clip : clips_)
        clip.inner = real->Upload(Borrowed(*clip.clip));
    for (AudioSourceId id : live_) {
        // Safe to dereference because live_ and sources_ gain and lose ids together.
        Source& source = *sources_.Find(id);
        // The old inner id is kept, as the silent output must still be asked for this source's
        // state after source.inner changes.
        const AudioSourceId before = source.inner;
        source.inner = real->CreateSource();
        real->SetMuted(source.inner, waiting_->IsMuted(before));
        real->SetVolume(source.inner, waiting_->Volume(before));
        real->SetPitch(source.inner, waiting_->Pitch(before));
        if (waiting_->IsPlaying(before))
            real->Play(source.inner, Inner(source.ownClip), source.ownLoop);
    }
    // Switched only now, because the loop above reads from waiting_; until this line Output()
    // still means the silent device.
    real_ = std::move(real);
    waiting_.reset();
}

AudioClipId LateAudioDevice::DoUpload(const AudioClip& clip) {
    const AudioClipId inner = Output().Upload(Borrowed(clip));
    // A clip the output does not take is not recorded, so it uses up no index.
    if (inner.IsNull()) return {};
    clips_.push_back({&clip, inner});
    // The id is the clip's place in the list: the third clip gets index 2. Callers hold this id
    // and not the inner one, so it survives Open.
    return {static_cast<uint32_t>(clips_.size() - 1), 1};
}

AudioSourceId LateAudioDevice::CreateSource() {
    const AudioSourceId id = sources_.Insert({Output().CreateSource(), {}, false});
    live_.push_back(id);
    return id;
}

void LateAudioDevice::DestroySource(AudioSourceId id) {
    const Source* source = sources_.Find(id);
    if (!source) return;
    // The inner source goes first, since its id is read from the entry that Erase removes.
    Output().DestroySource(source->inner);
    sources_.Erase(id);
    std::erase(live_, id);
}

void LateAudioDevice::SetMuted(AudioSourceId id, bool muted) {
    if (const Source* source = sources_.Find(id)) Output().SetMuted(source->inner, muted);
}

void LateAudioDevice::SetVolume(AudioSourceId id, float volume) {
    if (const Source* source = sources_.Find(id)) Output().SetVolume(source->inner, volume);
}

void LateAudioDevice::SetPitch(AudioSourceId id, float pitch) {
    if (const Source* source = sources_.Find(id)) Output().SetPitch(source->inner, pitch);
}

void LateAudioDevice::PlayOneShot(AudioSourceId id, AudioClipId clip, float volumeScale,
                                  float pitchScale) {
    if (const Source* source = sources_.Find(id))
        Output().PlayOneShot(source->inner, Inner(clip), volumeScale, pitchScale);
}

void LateAudioDevice::Play(AudioSourceId id, AudioClipId clip, bool loop) {
    Source* source = sources_.Find(id);
    // An unknown clip returns before anything is recorded, so a voice already playing goes on and
    // ownClip still describes it.
    if (!source || Inner(clip).IsNull()) return;
    // Remembered as this device's id, which Open translates again to restart the voice on the real
    // device.
    source->ownClip = clip;
    source->ownLoop = loop;
    Output().Play(source->inner, Inner(clip), loop);
}

void LateAudioDevice::Stop(AudioSourceId id) {
    if (const Source* source = sources_.Find(id)) Output().Stop(source->inner);
}

void LateAudioDevice::StopAll(AudioSourceId id) {
    if (const Source* source = sources_.Find(id)) Output().StopAll(source->inner);
}

bool LateAudioDevice::IsPlaying(AudioSourceId id) const {
    const Source* source = sources_.Find(id);
    return source && Output().IsPlaying(source->inner);
}

int LateAudioDevice::SoundingVoices(AudioSourceId id, AudioClipId clip) const {
    const Source* source = sources_.Find(id);
    if (!source) return 0;
    // A clip this device does not know sounds nowhere; no clip counts every voice.
    if (!clip.IsNull() && Inner(clip).IsNull()) return 0;
    // The null id is passed on as it is, since to the inner device it means all voices of the
    // source.
    return Output().SoundingVoices(source->inner, clip.IsNull() ? AudioClipId{} : Inner(clip));
}

}  // namespace engine
