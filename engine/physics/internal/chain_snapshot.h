// The local placements of an object and of each of its ancestors, as the physics system last saw
// them. While none of them has changed (same parents, same local values), everything computed
// from the chain (world pose, world scale, placement in a body's frame) still holds, so a still
// object costs a comparison per step instead of a walk of matrix products.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Object;
}

namespace engine::physics::detail {

class ChainSnapshot {
public:
    // True when the chain from leaf up to the root is as it was when taken.
    bool Matches(const Object& leaf) const;
    void Take(const Object& leaf);
    void Clear() { links_.clear(); }

private:
    struct Link {
        const Object* object;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::vector<Link> links_;
};

}  // namespace engine::physics::detail
