/*
 * Reads a WAV file held in memory by walking its chunks in order. The format chunk is checked in
 * full when it is met; the first data chunk after it is converted to 16-bit or float samples and
 * ends the walk. Other chunks are skipped. Numbers are put together from single bytes, low byte
 * first, so neither the machine's byte order nor the alignment of the data matters.
 */
#include "engine/resources/internal/wav_reader.h"

#include <cstring>
#include <optional>

namespace engine::internal {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}
uint32_t ReadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

// ReadWav and ConvertSamples rely on what passes here: with 8, 16 or 32 bits and one or two
// channels, neither the bytes per sample nor blockAlign can be zero when they divide by it.
bool ParseFormat(std::span<const uint8_t> chunk, Format* format, std::string* error) {
    if (chunk.size() < 16) {
        *error = "format chunk is too short";
        return false;
    }
    const uint8_t* at = chunk.data();
    format->tag = ReadU16(at);
    format->channels = ReadU16(at + 2);
    // A rate beyond the range of int turns negative in this cast and is refused below together
    // with zero.
    format->sampleRate = static_cast<int>(ReadU32(at + 4));
    format->blockAlign = ReadU16(at + 12);
    format->bitsPerSample = ReadU16(at + 14);
    // The extensible header carries the real format in the first two bytes of its sub-format.
    if (format->tag == kFormatExtensible) {
        // Bytes 24 and 25 are read next, so 26 bytes are the least that will do.
        if (chunk.size() < 26) {
            *error = "extensible format chunk is too short";
            return false;
        }
        format->tag = ReadU16(at + 24);
    }
    const bool pcm =
        format->tag == kFormatPcm && (format->bitsPerSample == 8 || format->bitsPerSample == 16);
    const bool floats = format->tag == kFormatFloat && format->bitsPerSample == 32;
    if (!pcm && !floats) {
        *error = "unsupported sample format " + std::to_string(format->tag) + " with " +
                 std::to_string(format->bitsPerSample) + " bits";
        return false;
    }
    if (format->channels != 1 && format->channels != 2) {
        *error = "unsupported channel count " + std::to_string(format->channels);
        return false;
    }
    if (format->sampleRate <= 0) {
        *error = "sample rate is zero";
        return false;
    }
    // For 16-bit stereo the block must be 2 * 16 / 8 = 4 bytes.
    if (format->blockAlign != format->channels * format->bitsPerSample / 8) {
        *error = "block size does not match the format";
        return false;
    }
    return true;
}

void ConvertSamples(std::span<const uint8_t> data, const Format& format, WavData* out) {
    // Counts samples over all channels, not frames: 400 bytes of 16-bit stereo give 200 samples,
    // which are 100 frames.
    const size_t count = data.size() / static_cast<size_t>(format.bitsPerSample / 8);
    if (format.tag == kFormatFloat) {
        out->samplesFloat.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t bits = ReadU32(data.data() + i * 4);
            // Copies the bit pattern as it is; a cast would convert the integer's value instead.
            std::memcpy(&out->samplesFloat[i], &bits, sizeof(float));
        }
    } else if (format.bitsPerSample == 16) {
        out->samples16.resize(count);
        for (size_t i = 0; i < count; ++i) {
            out->samples16[i] = static_cast<int16_t>(ReadU16(data.data() + i * 2));
        }
    } else {
        // 8-bit WAV samples are unsigned around 128.
        out->samples16.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // Stretches the range to 16 bits: 0 becomes -32768, 128 becomes 0 and 255 becomes
            // 32512.
            out->samples16[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
        }
    }
}

}  // namespace

bool ReadWav(std::span<const uint8_t> bytes, WavData* out, std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF/WAVE file";
        return false;
    }
    std::optional<Format> format;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + at;
        const size_t size = ReadU32(header + 4);
        // The loop condition ensures at + 8 is within the file, so this subtraction cannot wrap,
        // while adding size to at could where size_t has 32 bits.
        if (size > bytes.size() - at - 8) {
            *error = "chunk runs past the end of the file";
            return false;
        }
        const std::span<const uint8_t> chunk = bytes.subspan(at + 8, size);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // Starts from a fresh Format, so a second format chunk ahead of the data replaces the
            // first.
            format.emplace();
            if (!ParseFormat(chunk, &*format, error)) return false;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!format) {
                *error = "data chunk before the format chunk";
                return false;
            }
            if (size % static_cast<size_t>(format->blockAlign) != 0) {
                *error = "data chunk ends inside a sample frame";
                return false;
            }
            out->sampleRate = format->sampleRate;
            out->channels = format->channels;
            out->isFloat = format->tag == kFormatFloat;
            ConvertSamples(chunk, *format, out);
            return true;
        }
        // Chunks are padded to an even size.
        at += 8 + size + (size & 1);
    }
    *error = format ? "no data chunk" : "no format chunk";
    return false;
}

}  // namespace engine::internal
