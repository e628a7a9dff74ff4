/*
 * Turns WAV and Ogg data into clips of interleaved samples, 16-bit or float, with the length in
 * frames worked out from the sample count. The parsers for bytes in memory share one signature, so
 * a single routine can read a file, run the chosen parser and log one warning if no clip comes
 * out. Ogg files can also go through a job that is stepped until it reports it is done and then
 * finished, which spreads the decoding over many calls. A timing clip takes its length from the
 * Ogg data and carries no samples.
 */
#include "engine/resources/audio_clip.h"

#include <iterator>

#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/resources/internal/ogg_reader.h"
#include "engine/resources/internal/wav_reader.h"

namespace engine {

namespace {

// Whole frames in this many interleaved samples.
size_t FramesOf(size_t samples, int channels) {
    // A trailing partial frame is dropped: 7 samples in 2 channels make 3 frames. A channel count
    // of 0 or less gives 0 instead of a division by zero.
    return channels > 0 ? samples / static_cast<size_t>(channels) : 0;
}

}  // namespace

// The frames are counted from the member because the parameter has been moved from. Members are
// initialised in the order the class declares them, so frames_ must be declared after the sample
// vectors.
AudioClip::AudioClip(int sampleRate, int channels, std::vector<int16_t> samples)
    : format_(SampleFormat::Int16),
      sampleRate_(sampleRate),
      channels_(channels),
      samples16_(std::move(samples)),
      frames_(FramesOf(samples16_.size(), channels)) {}

AudioClip::AudioClip(int sampleRate, int channels, std::vector<float> samples)
    : format_(SampleFormat::Float32),
      sampleRate_(sampleRate),
      channels_(channels),
      samplesFloat_(std::move(samples)),
      frames_(FramesOf(samplesFloat_.size(), channels)) {}

double AudioClip::lengthSeconds() const {
    // The cast keeps the fraction: 66150 frames at 44100 Hz last 1.5 seconds. A rate of 0 or less
    // gives a length of 0.
    return sampleRate_ > 0 ? static_cast<double>(frameCount()) / sampleRate_ : 0.0;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string* error) {
    internal::WavData data;
    if (!internal::ReadWav(bytes, &data, error)) return nullptr;
    // The element type of the vector picks the constructor, and with it the clip's format.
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

// Gives a clip that knows its rate, channels and length but holds no samples, for callers that
// need only the timing.
std::shared_ptr<AudioClip> AudioClip::TimingFromOgg(std::span<const uint8_t> bytes,
                                                    std::string* error) {
    internal::OggLength length;
    if (!internal::ReadOggLength(bytes, &length, error)) return nullptr;
    auto clip =
        std::make_shared<AudioClip>(length.sampleRate, length.channels, std::vector<int16_t>{});
    // The constructor counted 0 frames from the empty vector, so the real length is put in
    // afterwards. hasSamples_ tells such a clip from one that is truly empty.
    clip->frames_ = length.frames;
    clip->hasSamples_ = false;
    return clip;
}

namespace {

using Parser = std::shared_ptr<AudioClip> (*)(std::span<const uint8_t>, std::string*);

// The warning for a clip file that gave none.
void WarnUnreadable(const std::filesystem::path& file, std::string_view resourcePath,
                    std::string error) {
    // The text is empty when the read itself failed, since no parser ran to fill it in.
    if (error.empty()) error = "cannot be read";
    LogWarning("audio clip '" + std::string(resourcePath) + "' (" + file.string() + "): " + error);
}

// The file's bytes; false when it cannot be read (a file that cannot be opened reads as empty,
// which has no clip).
bool ReadBytes(const std::filesystem::path& file, std::vector<uint8_t>* bytes) {
    return ReadWholeFile(file, bytes) != FileRead::kReadFailed;
}

// Reads and parses a clip file; a file that cannot be read or parsed gives none and one warning.
std::shared_ptr<AudioClip> ReadClipFile(const std::filesystem::path& file,
                                        std::string_view resourcePath, Parser parse) {
    std::vector<uint8_t> bytes;
    std::string error;
    std::shared_ptr<AudioClip> clip = ReadBytes(file, &bytes) ? parse(bytes, &error) : nullptr;
    if (!clip) WarnUnreadable(file, resourcePath, error);
    return clip;
}

// Decoding pieces per step: each a few thousand frames, well under a millisecond on a phone.
constexpr int kChunksPerStep = 2;

// An Ogg clip decoded a few pieces at a time.
class OggClipJob : public LoadJob {
public:
    OggClipJob(std::filesystem::path file, std::string_view resourcePath)
        : file_(std::move(file)), resourcePath_(resourcePath) {}

    // Returns true once there is nothing left to step. The first call only reads the file and
    // begins the decoding; later calls decode a few pieces each.
    bool Step() override {
        if (!begun_) {
            begun_ = true;
            std::vector<uint8_t> bytes;
            // A failed read skips Begin and leaves error_ empty, so the warning falls back to its
            // general text.
            failed_ = !ReadBytes(file_, &bytes) || !decoding_.Begin(std::move(bytes), &error_);
            return failed_;
        }
        // failed_ is tested first, so a decoder that never began is not asked to decode.
        return failed_ || decoding_.DecodeSome(kChunksPerStep);
    }

    // The single place where the job warns, whether the read, the start or the decoding went
    // wrong; the caller then gets null.
    std::shared_ptr<Resource> Finish() override {
        internal::OggData data;
        if (failed_ || !decoding_.Finish(&data, &error_)) {
            WarnUnreadable(file_, resourcePath_, error_);
            return nullptr;
        }
        return std::make_shared<AudioClip>(data.sampleRate, data.channels, std::move(data.samples));
    }

private:
    std::filesystem::path file_;
    // An owned copy: the view passed in may not outlive the steps, and the warning needs the path
    // at the end.
    std::string resourcePath_;
    internal::OggDecoding decoding_;
    bool begun_ = false;
    // Set by the first step alone; trouble later in the decoding shows up in Finish.
    bool failed_ = false;
    std::string error_;
};

}  // namespace

std::shared_ptr<Resource> AudioClip::LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources&) {
    return ReadClipFile(file, resourcePath, &AudioClip::FromWav);
}

// Touches no file yet: reading waits for the job's first step.
std::unique_ptr<LoadJob> AudioClip::LoadOggJob(const std::filesystem::path& file,
                                               std::string_view resourcePath, Resources&) {
    return std::make_unique<OggClipJob>(file, resourcePath);
}

std::shared_ptr<Resource> AudioClip::LoadOggTimingFile(const std::filesystem::path& file,
                                                       std::string_view resourcePath, Resources&) {
    return ReadClipFile(file, resourcePath, &AudioClip::TimingFromOgg);
}

// Reads and decodes the whole file before returning, unlike the job, so a long clip holds up the
// caller.
std::shared_ptr<Resource> AudioClip::LoadOggFile(const std::filesystem::path& file,
                                                 std::string_view resourcePath, Resources&) {
    return ReadClipFile(file, resourcePath, &AudioClip::FromOgg);
}

}  // namespace engine
