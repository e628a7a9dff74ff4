// One animation state's clip: keyframed tracks on named parts of the animated object, events at
// times within the clip, its length, whether it loops and the state that follows its end.
//
// Keys hold their value before the first key and after the last; between two keys the value
// moves linearly (rotations by spherical interpolation along the shorter way), shaped by the
// ease of the key the stretch starts from. A "step" ease holds a key's value until the next key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class AnimatableProperty;

// How a track moves between two keys.
enum class KeyEase { Linear, Step, In, Out, InOut };

// What a track drives: the part's local position, rotation or scale, or a registered float
// property of one of the part's components.
enum class TrackProperty { Position, Rotation, Scale, Float };

struct AnimationTrack {
    int part = 0;  // index into AnimationSet::partPaths()
    TrackProperty property = TrackProperty::Position;
    std::shared_ptr<const AnimatableProperty> floatProperty;  // for TrackProperty::Float
    int floatChannel = -1;  // index of (part, floatProperty) among the set's float channels
    // One entry per key, by increasing time; exactly one of the value lists is filled.
    std::vector<float> times;
    std::vector<KeyEase> eases;
    std::vector<glm::vec3> vectors;    // position, scale
    std::vector<glm::quat> rotations;  // rotation
    std::vector<float> numbers;        // float properties
};

// A registered operation called with text arguments when the play-head passes `time`.
struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
    std::vector<std::string> args;
};

struct AnimationState {
    std::string name;
    float length = 0.0f;  // seconds; a looping state is longer than 0
    bool loop = false;
    int next = -1;  // the state a non-looping clip goes on to at its end; -1: it holds there
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time; events at the same time in file order
};

// KeyEase curve for a fraction t of the way between two keys (0..1).
float ApplyEase(KeyEase ease, float t);
// The track's value at a time; each for its own kind of track.
glm::vec3 SampleVector(const AnimationTrack& track, float time);
glm::quat SampleRotation(const AnimationTrack& track, float time);
float SampleNumber(const AnimationTrack& track, float time);
// Local rotation for Euler degrees, in the order of Transform::SetLocalEulerAngles.
glm::quat RotationFromEulerDegrees(const glm::vec3& degrees);

}  // namespace engine
