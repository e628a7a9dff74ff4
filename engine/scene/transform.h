// Placement of a scene object: local position, rotation and scale under its parent, with the
// world values derived through the parent chain. The world values are kept between calls and
// worked out again only for the links of the chain whose local values or parent changed (the
// local values are plain members, so each call still looks at every link, without the maths).
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Object;

// While one is open on a thread, its owner promises that no transform's local values or parent
// change: each chain is then looked at once for the whole pass, however many of the objects
// below a shared parent ask for their world values (the physics step's look at every body and
// collider). Passes do not nest.
class TransformReadPass {
public:
    TransformReadPass();
    ~TransformReadPass();
    TransformReadPass(const TransformReadPass&) = delete;
    TransformReadPass& operator=(const TransformReadPass&) = delete;
};

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // World-space values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    // World position and rotation together, in one walk up the chain.
    void WorldPose(glm::vec3& position, glm::quat& rotation) const;
    // Product of the scales up the chain (exact for uniform scales).
    glm::vec3 lossyScale() const;
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;

    // Local rotation from Euler angles in degrees (applied z, x, then y, as in most editors).
    void SetLocalEulerAngles(const glm::vec3& degrees);
    // Turns the object about a world axis.
    void RotateAroundWorldAxis(const glm::vec3& axis, float degrees);

    Object& object() const { return *owner_; }

    // Changes whenever the world placement changes: the object's own local values, those of an
    // object above it, or its parent. Equal stamps mean an equal world placement, so a module
    // may keep what it worked out from the placement until the stamp moves on.
    uint64_t worldStamp() const;

private:
    // The world placement as the chain's walk from the root builds it.
    struct World {
        glm::mat3 linear{1.0f};  // rotation and scale of everything up to here
        glm::vec3 origin{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    const Transform* parentTransform() const;
    const World& world() const;
    // Brings the kept world values up to date, assuming the parent's are.
    void Refresh(const Transform* parent) const;

    Object* owner_;
    mutable World world_;
    // The values world_ was worked out from.
    mutable glm::vec3 seenPosition_{0.0f};
    mutable glm::quat seenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 seenScale_{1.0f};
    mutable uint64_t seenParentStamp_ = 0;  // 0: at the root
    mutable uint64_t stamp_ = 0;            // 0: never worked out
    mutable uint64_t checkedInPass_ = 0;    // the read pass that last brought world_ up to date
};

}  // namespace engine
