/*
 * Keeps the books of a sound output without making sound: ids lead to sources and clips in slot
 * tables, and a source owns one voice for Play and a fixed set for one-shots. Play and PlayOneShot
 * pick a voice and hand it to Start, which cuts off what it was sounding, sets it up and records
 * it; Stop, StopAll and DestroySource end voices through CutOff. Nothing runs per frame: whether a
 * voice still sounds is worked out from the clock when asked.
 */
#include "engine/platform/null_audio_device.h"

#include "engine/resources/audio_clip.h"
#include "engine/time/clock.h"

namespace engine {

AudioClipId NullAudioDevice::DoUpload(const AudioClip& clip) {
    // Only the path and the length are kept: the one names the clip in records, the other tells
    // when a voice ends.
    return clips_.Insert({clip.path(), clip.lengthSeconds()});
}

AudioSourceId NullAudioDevice::CreateSource() {
    return sources_.Insert({});
}

void NullAudioDevice::DestroySource(AudioSourceId id) {
    // Must come before Erase: StopAll looks the source up again, and its voices are needed for the
    // Stop records.
    StopAll(id);
    sources_.Erase(id);
}

void NullAudioDevice::SetMuted(AudioSourceId id, bool muted) {
    if (Source* source = sources_.Find(id)) source->muted = muted;
}

void NullAudioDevice::SetVolume(AudioSourceId id, float volume) {
    if (Source* source = sources_.Find(id)) source->volume = volume;
}

void NullAudioDevice::SetPitch(AudioSourceId id, float pitch) {
    Source* source = sources_.Find(id);
    if (!source) return;
    // What each voice played at the old pitch is kept; from now on it runs at the new one.
    const double now = Now();
    // Played reads source->pitch, so this has to run before the new pitch is stored. A 10 s clip
    // after 2 s at pitch 1 has played = 2; at pitch 2 the other 8 s take 4 s more.
    auto moveOn = [&](Voice& voice) {
        voice.played = Played(*source, voice);
        voice.since = now;
    };
    moveOn(source->own);
    for (Voice& voice : source->oneShots)
        moveOn(voice);
    source->pitch = pitch;
}

float NullAudioDevice::Volume(AudioSourceId id) const {
    const Source* source = sources_.Find(id);
    return source ? source->volume : 0.0f;
}

float NullAudioDevice::Pitch(AudioSourceId id) const {
    const Source* source = sources_.Find(id);
    return source ? source->pitch : 1.0f;
}

bool NullAudioDevice::IsMuted(AudioSourceId id) const {
    const Source* source = sources_.Find(id);
    return source && source->muted;
}

double NullAudioDevice::Now() const {
    // Sound runs in real time: a paused game (time scale 0) still hears its effects end.
    return clock() ? clock()->realtime() : 0.0;
}

// For example, 3 s after `since` at source pitch 1.5 and voice pitch 2, the clip has moved on by 9
// s.
double NullAudioDevice::Played(const Source& source, const Voice& voice) const {
    return voice.played + (Now() - voice.since) * source.pitch * voice.pitchScale;
}

// A voice that ran out keeps `started` set; it is the length comparison that makes it silent. An
// erased or unknown clip counts as not sounding unless the voice loops.
bool NullAudioDevice::Sounding(const Source& source, const Voice& voice) const {
    if (!voice.started) return false;
    if (voice.loop) return true;
    const Clip* clip = clips_.Find(voice.clip);
    return clip && Played(source, voice) < clip->length;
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
    record.volume = source.volume * voice.scale;
    record.pitch = source.pitch * voice.pitchScale;
    record.source = id;
    sounds_.Add(std::move(record));
}

void NullAudioDevice::Start(AudioSourceId id, Source& source, Voice& voice, AudioClipId clip,
                            bool loop, float scale, float pitchScale, SoundRecord::Kind kind) {
    // CutOff comes first because its Stop record needs the old clip and scales, which the next
    // line overwrites.
    CutOff(id, source, voice);
    voice = {clip, loop, scale, pitchScale, ++starts_, true, 0.0, Now()};
    Record(kind, id, source, voice);
}

void NullAudioDevice::CutOff(AudioSourceId id, Source& source, Voice& voice) {
    // Decided before `started` is cleared, since Sounding reads it. A voice that had already run
    // out leaves no Stop record.
    if (Sounding(source, voice)) Record(SoundRecord::Kind::Stop, id, source, voice);
    voice.started = false;
}

void NullAudioDevice::PlayOneShot(AudioSourceId id, AudioClipId clip, float volumeScale,
                                  float pitchScale) {
    Source* source = sources_.Find(id);
    if (!source || !clips_.Find(clip)) return;
    // A free voice if there is one, else the one started longest ago.
    Voice* chosen = nullptr;
    for (Voice& voice : source->oneShots) {
        if (!Sounding(*source, voice)) {
            chosen = &voice;
            break;
        }
        // While all voices so far are sounding, keep the lowest start number: of orders 7, 5 and 9
        // the voice with 5 is taken over.
        if (!chosen || voice.order < chosen->order) chosen = &voice;
    }
    Start(id, *source, *chosen, clip, false, volumeScale, pitchScale, SoundRecord::Kind::OneShot);
}

void NullAudioDevice::Play(AudioSourceId id, AudioClipId clip, bool loop) {
    Source* source = sources_.Find(id);
    if (!source || !clips_.Find(clip)) return;
    Start(id, *source, source->own, clip, loop, 1.0f, 1.0f, SoundRecord::Kind::Play);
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
    return source && Sounding(*source, source->own);
}

int NullAudioDevice::SoundingVoices(AudioSourceId id, AudioClipId clip) const {
    const Source* source = sources_.Find(id);
    if (!source) return 0;
    auto counts = [&](const Voice& voice) {
        // A null clip id matches whatever the voice plays, so it counts all sounding voices of the
        // source.
        return Sounding(*source, voice) && (clip.IsNull() || voice.clip == clip) ? 1 : 0;
    };
    int count = counts(source->own);
    for (const Voice& voice : source->oneShots)
        count += counts(voice);
    return count;
}

}  // namespace engine
