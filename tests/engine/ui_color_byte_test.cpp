// Colour channels become the draw list's bytes without a library call per channel; every byte
// must be the one std::lround of the scaled channel gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/ui/internal/color_byte.h"

namespace engine {
namespace {

// How the draw list has always turned a channel into a byte.
uint8_t LroundByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    return static_cast<uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool SameByte(float channel) {
    return internal::ChannelByte(channel) == LroundByte(channel);
}

void ReportDifferent(float channel) {
    ADD_FAILURE() << "channel " << channel << " (bits 0x" << std::hex << Bits(channel) << ") gives "
                  << std::dec << int{internal::ChannelByte(channel)} << ", lround "
                  << int{LroundByte(channel)};
}

// Every `step`th float bit pattern from first to last, up to the first that differs.
void ExpectOldBytesOver(uint64_t first, uint64_t last, uint64_t step) {
    for (uint64_t bits = first; bits <= last; bits += step) {
        const float channel = FromBits(static_cast<uint32_t>(bits));
        if (!SameByte(channel)) return ReportDifferent(channel);
    }
}

TEST(UiColorByte, SpecialValuesGiveTheOldBytes) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN(), kInf, -kInf,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                           -1.0f, 1.0f, std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f),
                           0.5f / 255.0f,
                           // Scaled to just under one half: a float sum with 0.5 rounds to 1.
                           0.49999997f / 255.0f, 127.5f / 255.0f, 254.5f / 255.0f};
    for (float channel : cases) {
        if (!SameByte(channel)) ReportDifferent(channel);
    }
}

TEST(UiColorByte, EveryRoundingEdgeGivesTheOldByte) {
    // Around each k + 1/2 (where the byte changes), a run of neighbouring floats either side.
    for (int k = 0; k < 256; ++k) {
        const uint32_t edge = Bits((static_cast<float>(k) + 0.5f) / 255.0f);
        ExpectOldBytesOver(edge - 512, edge + 512, 1);
    }
}

TEST(UiColorByte, ASweepOfAllFloatsGivesTheOldBytes) {
    // Every 509th bit pattern: both signs, every exponent, NaNs and infinities.
    ExpectOldBytesOver(0, 0xFFFFFFFFull, 509);
    // And the floats from 0 to just past 1 at a finer step, where the colours are.
    ExpectOldBytesOver(0, Bits(1.001f), 101);
}

}  // namespace
}  // namespace engine
