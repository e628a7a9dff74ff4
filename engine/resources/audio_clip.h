// A sound clip, mono or stereo: from a WAV file (PCM 8/16-bit, kept as int16, or 32-bit float) or
// an Ogg Vorbis file (decoded to int16 when it loads).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/load_job.h"
#include "engine/resources/resource.h"

namespace engine {

class Resources;

class AudioClip : public Resource {
public:
    ENGINE_RESOURCE(AudioClip, Resource)
    enum class SampleFormat { Int16, Float32 };

    // Interleaved samples (left, right, left, ... for stereo).
    AudioClip(int sampleRate, int channels, std::vector<int16_t> samples);
    AudioClip(int sampleRate, int channels, std::vector<float> samples);

    // Parses a whole WAV file; none (and *error set) when it is malformed or unsupported.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string* error);
    // Decodes a whole Ogg Vorbis file; none (and *error set) when it is malformed or unsupported.
    static std::shared_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes, std::string* error);
    // The same clip's rate, channels and length without its samples, read from the file's
    // headers and last page instead of decoding it: for an output that only keeps time (a run
    // nobody hears). Refuses what FromOgg refuses, short of damage inside an audio packet.
    static std::shared_ptr<AudioClip> TimingFromOgg(std::span<const uint8_t> bytes,
                                                    std::string* error);
    // The ".wav" and ".ogg" loaders of Resources: log one warning naming a malformed file.
    static std::shared_ptr<Resource> LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources&);
    static std::shared_ptr<Resource> LoadOggFile(const std::filesystem::path& file,
                                                 std::string_view resourcePath, Resources&);
    // A ".ogg" loader of clips with their length but no samples (TimingFromOgg), for a run
    // whose sound output only keeps time; not registered by default.
    static std::shared_ptr<Resource> LoadOggTimingFile(const std::filesystem::path& file,
                                                       std::string_view resourcePath, Resources&);
    // The ".ogg" job loader: the same clip (and warning), decoded a few thousand frames a step.
    static std::unique_ptr<LoadJob> LoadOggJob(const std::filesystem::path& file,
                                               std::string_view resourcePath, Resources&);

    SampleFormat format() const { return format_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Samples per channel (what the file holds, for a clip read for its timing only).
    size_t frameCount() const { return frames_; }
    // False for a clip read for its timing only: it has a length but no samples.
    bool hasSamples() const { return hasSamples_; }
    double lengthSeconds() const;
    // Filled for Int16 clips (8-bit files are widened to 16 bits).
    const std::vector<int16_t>& samples16() const { return samples16_; }
    // Filled for Float32 clips.
    const std::vector<float>& samplesFloat() const { return samplesFloat_; }

private:
    SampleFormat format_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples16_;
    std::vector<float> samplesFloat_;
    size_t frames_ = 0;
    bool hasSamples_ = true;
};

}  // namespace engine
