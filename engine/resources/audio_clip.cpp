#include "engine/resources/audio_clip.h"

#include <iterator>

#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/resources/internal/ogg_reader.h"
#include "engine/resources/internal/wav_reader.h"

namespace engine {

AudioClip::AudioClip(int sampleRate, int channels, std::vector<int16_t> samples)
    : format_(SampleFormat::Int16),
      sampleRate_(sampleRate),
      channels_(channels),
      samples16_(std::move(samples)) {}

AudioClip::AudioClip(int sampleRate, int channels, std::vector<float> samples)
    : format_(SampleFormat::Float32),
      sampleRate_(sampleRate),
      channels_(channels),
      samplesFloat_(std::move(samples)) {}

size_t AudioClip::frameCount() const {
    const size_t samples =
        format_ == SampleFormat::Int16 ? samples16_.size() : samplesFloat_.size();
    return channels_ > 0 ? samples / static_cast<size_t>(channels_) : 0;
}

double AudioClip::lengthSeconds() const {
    return sampleRate_ > 0 ? static_cast<double>(frameCount()) / sampleRate_ : 0.0;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string* error) {
    internal::WavData data;
    if (!internal::ReadWav(bytes, &data, error)) return nullptr;
    if (data.isFloat) {
        return std::make_shared<AudioClip>(data.sampleRate, data.channels,
                                           std::move(data.samplesFloat));
    }
    return std::make_shared<AudioClip>(data.sampleRate, data.channels, std::move(data.samples16));
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, std::string* error) {
    internal::OggData data;
    if (!internal::ReadOgg(bytes, &data, error)) return nullptr;
    return std::make_shared<AudioClip>(data.sampleRate, data.channels, std::move(data.samples));
}

namespace {

using Parser = std::shared_ptr<AudioClip> (*)(std::span<const uint8_t>, std::string*);

// Reads and parses a clip file; a file that cannot be read or parsed gives none and one warning.
std::shared_ptr<AudioClip> ReadClipFile(const std::filesystem::path& file,
                                        std::string_view resourcePath, Parser parse) {
    std::vector<uint8_t> bytes;  // a file that cannot be opened reads as empty, which has no clip
    const bool readFailed = ReadWholeFile(file, &bytes) == FileRead::kReadFailed;
    std::string error;
    std::shared_ptr<AudioClip> clip = readFailed ? nullptr : parse(bytes, &error);
    if (!clip) {
        if (error.empty()) error = "cannot be read";
        LogWarning("audio clip '" + std::string(resourcePath) + "' (" + file.string() +
                   "): " + error);
    }
    return clip;
}

}  // namespace

std::shared_ptr<Resource> AudioClip::LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources&) {
    return ReadClipFile(file, resourcePath, &AudioClip::FromWav);
}

std::shared_ptr<Resource> AudioClip::LoadOggFile(const std::filesystem::path& file,
                                                 std::string_view resourcePath, Resources&) {
    return ReadClipFile(file, resourcePath, &AudioClip::FromOgg);
}

}  // namespace engine
