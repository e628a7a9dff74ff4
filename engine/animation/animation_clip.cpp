#include "engine/animation/animation_clip.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// The key a time falls after and the eased fraction of the way to the following key. Before the
// first key and from the last key on, the fraction is 0 at that key.
struct Segment {
    size_t key = 0;
    float fraction = 0.0f;
};

Segment FindSegment(const AnimationTrack& track, float time) {
    const std::vector<float>& times = track.times;
    if (times.size() < 2 || time <= times.front()) return {0, 0.0f};
    if (time >= times.back()) return {times.size() - 1, 0.0f};
    // The first key later than time; the one before it starts the stretch.
    const size_t after =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t key = after - 1;
    const float span = times[after] - times[key];
    const float t = span > 0.0f ? (time - times[key]) / span : 1.0f;
    return {key, ApplyEase(track.eases[key], t)};
}

}  // namespace

float ApplyEase(KeyEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case KeyEase::Linear:
            return t;
        case KeyEase::Step:
            return t < 1.0f ? 0.0f : 1.0f;
        case KeyEase::In:
            return t * t;
        case KeyEase::Out:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case KeyEase::InOut:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

glm::vec3 SampleVector(const AnimationTrack& track, float time) {
    const Segment at = FindSegment(track, time);
    if (at.fraction == 0.0f) return track.vectors[at.key];
    return glm::mix(track.vectors[at.key], track.vectors[at.key + 1], at.fraction);
}

glm::quat SampleRotation(const AnimationTrack& track, float time) {
    const Segment at = FindSegment(track, time);
    if (at.fraction == 0.0f) return track.rotations[at.key];
    // slerp turns the shorter way between the two keys.
    return glm::normalize(
        glm::slerp(track.rotations[at.key], track.rotations[at.key + 1], at.fraction));
}

float SampleNumber(const AnimationTrack& track, float time) {
    const Segment at = FindSegment(track, time);
    if (at.fraction == 0.0f) return track.numbers[at.key];
    return track.numbers[at.key] +
           (track.numbers[at.key + 1] - track.numbers[at.key]) * at.fraction;
}

glm::quat RotationFromEulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace engine
