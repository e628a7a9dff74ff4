// Placement of a scene object: local position, rotation and scale under its parent, with the
// world values derived through the parent chain. The world values are kept between calls: a
// change of local values or parent marks the object and everything below it, and only marked
// transforms work theirs out again, so a still object answers without looking up its chain.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Object;
class Scene;
class Transform;

// Told when a watched transform is marked moved: its world placement may have changed (its own
// values, an ancestor's, or its parent). Told again only after the placement was worked out
// since, so a watcher that reads the placement on every call hears of every later move.
class TransformWatcher {
public:
    virtual void TransformMarked(Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // Values under the parent. Setting a value equal (bit for bit) to the one held changes
    // nothing, not even the world stamp.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position) { SetLocal(localPosition_, position); }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation) { SetLocal(localRotation_, rotation); }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) { SetLocal(localScale_, scale); }

    // World-space values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    // World position and rotation together.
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

    // The one watcher told of this transform's marks (none: null).
    TransformWatcher* watcher() const { return watcher_; }
    void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }

    // Changes whenever the world placement changes: the object's own local values, those of an
    // object above it, or its parent. Equal stamps mean an equal world placement, so a module
    // may keep what it worked out from the placement until the stamp moves on.
    uint64_t worldStamp() const {
        if (moved_) Recompute();
        return stamp_;
    }

private:
    friend class Scene;  // marks a subtree it moves to another parent

    // The world placement as the chain's walk from the root builds it.
    struct World {
        glm::mat3 linear{1.0f};  // rotation and scale of everything up to here
        glm::vec3 origin{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Bit for bit, so writing back the value held keeps the world stamp (a NaN equals itself,
    // -0 differs from +0). One float at a time: the values set are often just written by the
    // caller one axis at a time, and a wider load of them would wait for those stores.
    static uint32_t BitsOf(const float& value) {
        // memcpy: std::bit_cast is missing from the web build's standard library.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    template <class V, int... I>
    static bool SameBits(const V& a, const V& b, std::integer_sequence<int, I...>) {
        // Written out per float rather than as a loop, which the compiler may keep as one, and
        // without a branch per float.
        return ((BitsOf(a[I]) ^ BitsOf(b[I])) | ...) == 0;
    }
    // Stores a local value, marking the subtree when it differs from the one held.
    template <class V>
    void SetLocal(V& held, const V& value) {
        constexpr auto floats = std::make_integer_sequence<int, V::length()>();
        if (SameBits(held, value, floats)) return;
        CopyFloats(held, value, floats);
        if (!moved_) MarkMoved();
    }
    // A float at a time too: a whole-vector copy would read the caller's copy of the value
    // through one wide load, which waits for the caller's one-axis store to land.
    template <class V, int... I>
    static void CopyFloats(V& to, const V& from, std::integer_sequence<int, I...>) {
        static_assert(sizeof(V) == sizeof(float) * sizeof...(I), "the value is its floats only");
        auto* bytes = reinterpret_cast<unsigned char*>(&to);
        (std::memcpy(bytes + I * sizeof(float), &from[I], sizeof(float)), ...);
    }

    const Transform* parentTransform() const;
    const World& world() const {
        if (moved_) Recompute();
        return world_;
    }
    // Works out the kept world values of this transform and of every marked one above it.
    void Recompute() const;
    // Works out the kept world values from the parent's, which are up to date.
    void Refresh(const Transform* parent) const;
    // Marks this transform and everything below it as moved.
    void MarkMoved();

    // What a write of a local value reads and writes comes first, together: the mark and the
    // local values share a cache line, so a frame moving many objects touches one line each.
    Object* owner_;
    // Set while world_ may be out of date. A marked transform's whole subtree is marked too, so
    // marking stops at one already marked, and an unmarked one's chain above is up to date.
    mutable bool moved_ = true;
    // lossyScale() as last worked out, kept while the transform is unmarked.
    mutable bool lossyScaleKept_ = false;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable uint64_t stamp_ = 0;  // 0: never worked out
    mutable World world_;
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace engine
