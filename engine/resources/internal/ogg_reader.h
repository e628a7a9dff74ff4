// Decodes an Ogg Vorbis file (mono or stereo) to 16-bit samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::internal {

struct OggData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// Fills *out from a whole Ogg Vorbis file; false (with *error) when it is malformed or
// unsupported.
bool ReadOgg(std::span<const uint8_t> bytes, OggData* out, std::string* error);

}  // namespace engine::internal
