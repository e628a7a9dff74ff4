// An animator's link from a set's part paths and float properties to the objects and components
// of its own copy, found once; and the transform values those parts had when they were found.
#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/ids.h"

namespace engine {
class AnimationSet;
struct AnimationState;
}  // namespace engine

namespace engine::internal {

class PoseBinding {
public:
    // Finds the set's parts below root and the components of its float properties; each one
    // missing is warned about once and its tracks are skipped.
    void Bind(std::shared_ptr<const AnimationSet> set, Object& root);
    bool IsBoundTo(const AnimationSet* set) const { return set_.get() == set; }

    // Writes the state's values at a time to the parts.
    void Apply(const AnimationState& state, float time, Scene& scene) const;
    // Puts back the bound values of what the set drives somewhere but this state does not, so
    // a part does not keep the last pose of a state that no longer plays.
    void RestoreUndriven(int state, Scene& scene) const;

private:
    struct Rest {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::shared_ptr<const AnimationSet> set_;
    std::vector<ObjectId> parts_;  // per part path; null id when missing
    std::vector<Rest> rest_;
    std::vector<ComponentId> floatTargets_;  // per float channel; null id when missing
};

}  // namespace engine::internal
