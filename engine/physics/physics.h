// Rigid-body physics: a world of static, kinematic and dynamic bodies carrying sphere and box
// shapes, stepped at a fixed rate with a sub-stepped soft-contact solver. Bodies and shapes are
// addressed by generational ids: an id whose object was destroyed reads as invalid everywhere.
// Bad input (non-finite numbers, sizes or masses <= 0) is refused with one logged warning and the
// target is left unchanged. Stepping is deterministic for identical calls on identical builds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

// Handle of a body; index 0 / generation 0 is the null id.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

// Handle of a shape attached to a body.
struct ShapeId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(const ShapeId&, const ShapeId&) = default;
};

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

// Per-axis freezing in world axes; bits combine.
enum Lock : uint8_t {
    kLockNone = 0,
    kLockPositionX = 1 << 0,
    kLockPositionY = 1 << 1,
    kLockPositionZ = 1 << 2,
    kLockRotationX = 1 << 3,
    kLockRotationY = 1 << 4,
    kLockRotationZ = 1 << 5,
    kLockAll = 0x3f,
};

struct WorldDef {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    int subSteps = 6;
    // Contact stiffness (cycles per second, at most a quarter of the sub-step rate; twice that
    // against still bodies) and damping ratio of the soft contact spring. Stiffer springs sag
    // less under tall stacks: the sag of one contact is its load / (mass * (2 pi hertz)^2).
    float contactHertz = 75.0f;
    float contactDampingRatio = 1.0f;
    // Fastest speed at which overlap is pushed apart.
    float contactPushMaxSpeed = 3.0f;
    // Approach speed below which contacts do not bounce.
    float restitutionThreshold = 1.0f;
    bool enableSleep = true;
    // A group of touching bodies sleeps after staying slower than this for timeToSleep seconds.
    float sleepSpeed = 0.05f;
    float timeToSleep = 0.5f;
    // A sphere moving more than this fraction of its radius in one step is swept.
    float continuousFraction = 0.5f;
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    uint8_t locks = kLockNone;
    uint64_t userData = 0;
};

// Material and role of a shape.
struct ShapeDef {
    float friction = 0.6f;
    float restitution = 0.0f;
    bool isTrigger = false;
    uint64_t userData = 0;
};

// Sphere in body space.
struct Sphere {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

// Oriented box in body space.
struct Box {
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};
};

// Two solid shapes started touching, or a trigger started overlapping another shape.
struct BeginEvent {
    ShapeId a;
    ShapeId b;
};

struct RayHit {
    ShapeId shape;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float fraction = 1.0f;
};

struct WorldStats {
    int bodies = 0;
    int awakeBodies = 0;
    int shapes = 0;
    int contacts = 0;
    int touchingContacts = 0;
};

namespace detail {
struct WorldData;
}

class World {
public:
    explicit World(const WorldDef& def = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Advances the world by dt seconds and collects this step's begin events.
    void Step(float dt);
    std::span<const BeginEvent> ContactBeginEvents() const;
    std::span<const BeginEvent> TriggerBeginEvents() const;
    // FNV-1a over the bit patterns of every body's pose and velocities.
    uint64_t StateHash() const;
    WorldStats Stats() const;
    // Number of calls refused for bad input since the world was made.
    int RejectedCalls() const;

    BodyId CreateBody(const BodyDef& def);
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;

    BodyType GetType(BodyId id) const;
    void SetType(BodyId id, BodyType type);
    glm::vec3 GetPosition(BodyId id) const;
    glm::quat GetRotation(BodyId id) const;
    // Moves the body without sweeping (a teleport) and wakes it.
    void SetTransform(BodyId id, const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 GetLinearVelocity(BodyId id) const;
    void SetLinearVelocity(BodyId id, const glm::vec3& velocity);
    glm::vec3 GetAngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, const glm::vec3& velocity);
    // Continuous force: at the next step velocity += force * dt / mass; sums until then.
    void AddForce(BodyId id, const glm::vec3& force);
    float GetMass(BodyId id) const;
    void SetMass(BodyId id, float mass);
    void SetLinearDamping(BodyId id, float damping);
    void SetAngularDamping(BodyId id, float damping);
    void SetGravityEnabled(BodyId id, bool enabled);
    uint8_t GetLocks(BodyId id) const;
    void SetLocks(BodyId id, uint8_t locks);
    bool IsAwake(BodyId id) const;
    void SetAwake(BodyId id, bool awake);
    uint64_t GetUserData(BodyId id) const;

    ShapeId CreateSphere(BodyId body, const ShapeDef& def, const Sphere& sphere);
    ShapeId CreateBox(BodyId body, const ShapeDef& def, const Box& box);
    void DestroyShape(ShapeId id);
    bool IsValid(ShapeId id) const;
    BodyId GetBody(ShapeId id) const;
    uint64_t GetUserData(ShapeId id) const;
    // A disabled shape leaves the world at once: no contacts, no events, no mass.
    void SetEnabled(ShapeId id, bool enabled);
    bool IsEnabled(ShapeId id) const;
    void SetSphere(ShapeId id, const Sphere& sphere);
    void SetBox(ShapeId id, const Box& box);
    void SetFriction(ShapeId id, float friction);
    void SetRestitution(ShapeId id, float restitution);
    void SetTrigger(ShapeId id, bool isTrigger);
    bool IsTrigger(ShapeId id) const;

    // Closest solid enabled shape hit by the segment from origin to origin + translation.
    bool RayCast(const glm::vec3& origin, const glm::vec3& translation, RayHit* hit) const;

private:
    std::unique_ptr<detail::WorldData> data_;
};

}  // namespace engine::physics
