/*
 * Makes no sound: it stores when each voice started and works out from the clock whether it is
 * still sounding, recording starts and cut-offs in sounds_. Play and PlayOneShot go through Start,
 * which cuts off the voice's old sound before reusing it; Stop, StopAll and DestroySource end
 * voices through CutOff. A clip that simply runs out leaves no record, as Sounding just turns
 * false.
 */
#include "engine/platform/null/null_audio_device.h"

#include "engine/resources/audio_clip.h"
#include "engine/time/clock.h"

namespace engine {

AudioClipId NullAudioDevice::DoUpload(const AudioClip& clip) {
    return clips_.Insert({clip.path(), clip.lengthSeconds()});
}

AudioSourceId NullAudioDevice::CreateSource() {
    return sources_.Insert({});
}

void NullAudioDevice::DestroySource(AudioSourceId id) {
    // Must come before Erase: StopAll has to find the source to record what it cuts off.
    StopAll(id);
    sources_.Erase(id);
}

void NullAudioDevice::SetMuted(AudioSourceId id, bool muted) {
    if (Source* source = sources_.Find(id)) source->muted = muted;
}

void NullAudioDevice::SetVolume(AudioSourceId id, float volume) {
    if (Source* source = sources_.Find(id)) source->volume = volume;
}

bool NullAudioDevice::IsMuted(AudioSourceId id) const {
    const Source* source = sources_.Find(id);
    return source && source->muted;
}

double NullAudioDevice::Now() const {
    // Sound runs in real time: a paused game (time scale 0) still hears its effects end.
    return clock() ? clock()->realtime() : 0.0;
}

bool NullAudioDevice::Sounding(const Voice& voice) const {
    if (!voice.started) return false;
    if (voice.loop) return true;
    const Clip* clip = clips_.Find(voice.clip);
    // A 2 second clip started at 10 sounds until just before 12. With no clock attached Now stays
    // 0, so a clip longer than zero sounds until cut off.
    return clip && Now() < voice.start + clip->length;
}

void NullAudioDevice::Record(SoundRecord::Kind kind, AudioSourceId id, const Source& source,
                             const Voice& voice) {
    const Clip* clip = clips_.Find(voice.clip);
    SoundRecord record;
    record.kind = kind;
    record.clip = clip ? clip->name : std::string();
    record.frame = clock() ? clock()->frameCount() : 0;
    record.muted = source.muted;
    record.loop = voice.loop;
    // Muting is recorded separately and leaves this figure alone: source volume 0.5 with scale 0.5
    // gives 0.25 either way.
    record.volume = source.volume * voice.scale;
    record.source = id;
    sounds_.Add(std::move(record));
}

void NullAudioDevice::Start(AudioSourceId id, Source& source, Voice& voice, AudioClipId clip,
                            bool loop, float scale, SoundRecord::Kind kind) {
    // Comes before the overwrite, because the Stop record reads the old clip and scale from the
    // voice.
    CutOff(id, source, voice);
    // The growing start number ranks voices by age even when they start at the same clock time.
    voice = {clip, Now(), loop, scale, ++starts_, true};
    Record(kind, id, source, voice);
}

void NullAudioDevice::CutOff(AudioSourceId id, Source& source, Voice& voice) {
    // A voice that has already ended gets no Stop record, so cutting it off twice records one stop
    // at most.
    if (Sounding(voice)) Record(SoundRecord::Kind::Stop, id, source, voice);
    voice.started = false;
}

void NullAudioDevice::PlayOneShot(AudioSourceId id, AudioClipId clip, float volumeScale) {
    Source* source = sources_.Find(id);
    if (!source || !clips_.Find(clip)) return;
    // A free voice if there is one, else the one started longest ago.
    Voice* chosen = nullptr;
    for (Voice& voice : source->oneShots) {
        if (!Sounding(voice)) {
            chosen = &voice;
            break;
        }
        // Keeps the lowest start number so far: if all are sounding with 4, 9 and 6 among the
        // lowest, 4 is taken over.
        if (!chosen || voice.order < chosen->order) chosen = &voice;
    }
    Start(id, *source, *chosen, clip, false, volumeScale, SoundRecord::Kind::OneShot);
}

void NullAudioDevice::Play(AudioSourceId id, AudioClipId clip, bool loop) {
    Source* source = sources_.Find(id);
    if (!source || !clips_.Find(clip)) return;
    Start(id, *source, source->own, clip, loop, 1.0f, SoundRecord::Kind::Play);
}

void NullAudioDevice::Stop(AudioSourceId id) {
    if (Source* source = sources_.Find(id)) CutOff(id, *source, source->own);
}

void NullAudioDevice::StopAll(AudioSourceId id) {
    Source* source = sources_.Find(id);
    if (!source) return;
    CutOff(id, *source, source->own);
    for (Voice& voice : source->oneShots)
        CutOff(id, *source, voice);
}

bool NullAudioDevice::IsPlaying(AudioSourceId id) const {
    const Source* source = sources_.Find(id);
    return source && Sounding(source->own);
}

int NullAudioDevice::SoundingVoices(AudioSourceId id, AudioClipId clip) const {
    const Source* source = sources_.Find(id);
    if (!source) return 0;
    auto counts = [&](const Voice& voice) {
        // A null clip id matches whatever the voice is playing.
        return Sounding(voice) && (clip.IsNull() || voice.clip == clip) ? 1 : 0;
    };
    int count = counts(source->own);
    for (const Voice& voice : source->oneShots)
        count += counts(voice);
    return count;
}

}  // namespace engine
