// Key sampling for colour and size over life; see over_life.h.
#include "engine/effects/internal/over_life.h"

namespace engine::effects::detail {
namespace {

template <class Key, class Value, class Read>
Value Sample(const std::vector<Key>& keys, float t, Value none, Read read) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return read(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& next = keys[i];
        if (t > next.time) continue;
        const Key& prev = keys[i - 1];
        const float span = next.time - prev.time;
        // Two keys at one time make a step: the later one holds from there.
        if (span <= 0.0f) return read(next);
        const float blend = (t - prev.time) / span;
        return read(prev) + (read(next) - read(prev)) * blend;
    }
    return read(keys.back());
}

}  // namespace

glm::vec4 SampleColor(const std::vector<ColorKey>& keys, float t) {
    return Sample(keys, t, glm::vec4(1.0f), [](const ColorKey& k) { return k.color; });
}

float SampleSize(const std::vector<SizeKey>& keys, float t) {
    return Sample(keys, t, 1.0f, [](const SizeKey& k) { return k.size; });
}

}  // namespace engine::effects::detail
