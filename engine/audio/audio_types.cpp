/*
 * Makes AudioSource loadable from data files. Readers check only the JSON type; ranges are left to
 * the component's setters.
 */
#include "engine/audio/audio_types.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/resources/component_registry.h"

namespace engine {

namespace {

using nlohmann::json;

bool ReadMute(AudioSource& source, const json& value, const FieldContext&, std::string* error) {
    if (!value.is_boolean()) return *error = "expected true or false", false;
    source.SetMute(value.get<bool>());
    return true;
}

// A number outside 0..1 still counts as read: for 1.5, SetVolume warns and keeps the old volume,
// and the field succeeds.
bool ReadVolume(AudioSource& source, const json& value, const FieldContext&, std::string* error) {
    if (!value.is_number()) return *error = "expected a number", false;
    source.SetVolume(value.get<float>());
    return true;
}

bool ReadPitch(AudioSource& source, const json& value, const FieldContext&, std::string* error) {
    if (!value.is_number()) return *error = "expected a number", false;
    source.SetPitch(value.get<float>());
    return true;
}

}  // namespace

void RegisterAudioTypes(ComponentRegistry& registry) {
    // Clip, loop and playOnAwake are plain members read when playing starts. The other three go
    // through setters, which also update a live source.
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Custom("mute", ReadMute)
        .Custom("volume", ReadVolume)
        .Custom("pitch", ReadPitch);
}

}  // namespace engine
