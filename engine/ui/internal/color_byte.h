// Colour channels turned into the draw list's bytes, once per channel per vertex.
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine::internal {

// A 0..1 channel as 0..255, the nearest byte with halves rounded up: what std::lround gives for
// the scaled channel, without the library call. At or below 0 (and NaN) it is 0, from 1 up 255.
inline uint8_t ChannelByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    const float scaled = std::min(channel, 1.0f) * 255.0f;
    // The half is added in double, where the sum of a float below 256 and 0.5 is exact, so
    // truncating rounds as lround does; a float sum would round first (0.49999997f + 0.5f is 1).
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

}  // namespace engine::internal
