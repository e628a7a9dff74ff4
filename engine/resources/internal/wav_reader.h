// Reads the RIFF/WAVE container: the format chunk and the sample data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::internal {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    bool isFloat = false;  // 32-bit float samples, else integer PCM
    std::vector<int16_t> samples16;
    std::vector<float> samplesFloat;
};

// Fills *out from a whole WAV file; false (with *error) when malformed or unsupported.
bool ReadWav(std::span<const uint8_t> bytes, WavData* out, std::string* error);

}  // namespace engine::internal
