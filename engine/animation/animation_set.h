// A set of animation states that animators share: loaded from a ".anim" file through the
// resources ("Prefabs/Char/Kicker"), checked as a whole when it loads.
//
//   {"default": "Idle",
//    "states": {
//      "Idle": {"loop": true, "length": 2,
//               "tracks": [{"path": "Hips/Body", "property": "rotation",
//                           "keys": [{"time": 0, "value": [0, 0, 0]},
//                                    {"time": 1, "value": [4, 0, 0], "ease": "in-out"},
//                                    {"time": 2, "value": [0, 0, 0]}]}]},
//      "Kick": {"next": "Idle",
//               "tracks": [...],
//               "events": [{"time": 1.33, "call": "Kicker.Hit", "args": ["hard"]}]}}}
//
// A track's "path" names a part by child names below the animator's object ("Hips/Body"; empty
// or left out: the object itself). "property" is "position", "rotation" (Euler degrees),
// "scale", or a registered float property ("Image.alpha"). Keys come in increasing time; "ease"
// (linear, step, in, out, in-out) shapes the stretch from that key to the next. A state's
// "length" defaults to its last key or event; "loop" defaults to false; "next" names the state
// a non-looping state goes on to at its end. Event calls name registered operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/resources/resource.h"

namespace engine {

class AnimatableProperties;
class Operations;

class Resources;
namespace internal {
class SetParser;
}

// A (part, property) pair driven by float tracks; several states may drive the same one.
struct FloatChannel {
    int part = 0;
    std::shared_ptr<const AnimatableProperty> property;
};

class AnimationSet : public Resource {
public:
    ENGINE_RESOURCE(AnimationSet, Resource)
    // Bits of the transform values a state drives on a part.
    static constexpr uint8_t kDrivesPosition = 1, kDrivesRotation = 2, kDrivesScale = 4;

    AnimationSet() = default;

    // Checks and converts a set; none (and *error naming the place) when it is invalid.
    // Operations and properties are looked up in the given tables (null: the process-wide
    // ones; the loader gives its cache's).
    static std::shared_ptr<AnimationSet> FromJson(const nlohmann::json& data, std::string* error,
                                                  const Operations* operations = nullptr,
                                                  const AnimatableProperties* properties = nullptr);
    // The ".anim" loader of Resources: logs one warning naming the file and the problem.
    static std::shared_ptr<Resource> LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources&);

    const std::vector<AnimationState>& states() const { return states_; }
    // Index of the state with that name; -1 when there is none.
    int FindState(std::string_view name) const;
    // The state an animator starts with unless told otherwise; -1: none.
    int defaultState() const { return defaultState_; }
    // Every part path the tracks name, each once ("" is the animator's own object).
    const std::vector<std::string>& partPaths() const { return partPaths_; }
    const std::vector<FloatChannel>& floatChannels() const { return floatChannels_; }
    // For a state, per part: which transform values it drives (kDrives... bits).
    const std::vector<uint8_t>& drivenBy(int state) const { return driven_[state]; }
    // Per part: which transform values any state drives.
    const std::vector<uint8_t>& drivenByAny() const { return drivenByAny_; }

private:
    friend class internal::SetParser;
    std::vector<AnimationState> states_;
    int defaultState_ = -1;
    std::vector<std::string> partPaths_;
    std::vector<FloatChannel> floatChannels_;
    std::vector<std::vector<uint8_t>> driven_;
    std::vector<uint8_t> drivenByAny_;
};

}  // namespace engine
