// Contact bookkeeping between broadphase pairs and the solver: pair filtering, creation and
// removal, manifold updates with impulse matching, and waking sleeping bodies that moving ones
// touch. Relies on world_data.h and narrowphase.h.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/internal/narrowphase.h"
#include "engine/physics/internal/world_data.h"

namespace engine::physics::detail {
namespace {

// Whether the floats of two values are the same to the bit (signed zeros apart).
template <typename T>
bool SameBits(const T& x, const T& y) {
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    uint32_t a[sizeof(T) / sizeof(uint32_t)];
    uint32_t b[sizeof(T) / sizeof(uint32_t)];
    std::memcpy(a, &x, sizeof(T));
    std::memcpy(b, &y, sizeof(T));
    // Every word is looked at, without early exits: they are few and mostly all equal.
    uint32_t differ = 0;
    for (size_t i = 0; i < sizeof(T) / sizeof(uint32_t); ++i)
        differ |= a[i] ^ b[i];
    return differ == 0;
}

// Whether two poses are the same to the bit.
bool SamePose(const vec3& p, const quat& q, const vec3& lastP, const quat& lastQ) {
    return SameBits(p, lastP) && SameBits(q, lastQ);
}

constexpr float kMatchDistance = 4.0f * kLinearSlop;

// Whether two shapes may interact at all.
bool ShouldCollide(const WorldData& w, const Shape& a, const Shape& b) {
    if (a.body == b.body) return false;
    if (a.isTrigger && b.isTrigger) return false;
    const Body& ba = w.bodies[a.body];
    const Body& bb = w.bodies[b.body];
    if (a.isTrigger || b.isTrigger) {
        return ba.type != BodyType::Static || bb.type != BodyType::Static;
    }
    return ba.type == BodyType::Dynamic || bb.type == BodyType::Dynamic;
}

// New contact for a pair the broadphase found, if the shapes may interact.
void CreateContact(WorldData& w, uint64_t key) {
    uint32_t first = uint32_t(key >> 32);
    uint32_t second = uint32_t(key & 0xffffffffu);
    const Shape* sa = &w.shapes[first];
    const Shape* sb = &w.shapes[second];
    if (!ShouldCollide(w, *sa, *sb)) return;
    if (sa->kind == ShapeKind::Sphere && sb->kind == ShapeKind::Box) {
        std::swap(first, second);
        std::swap(sa, sb);
    }
    Contact c;
    c.shapeA = first;
    c.shapeB = second;
    c.bodyA = sa->body;
    c.bodyB = sb->body;
    c.proxyA = sa->proxy;
    c.proxyB = sb->proxy;
    c.sensor = sa->isTrigger || sb->isTrigger;
    c.friction = std::sqrt(sa->friction * sb->friction);
    c.restitution = std::max(sa->restitution, sb->restitution);
    w.contactIndex.Set(key, uint32_t(w.contacts.size()));
    w.contacts.push_back(c);
}

uint64_t KeyOf(const Contact& c) {
    uint32_t a = std::min(c.shapeA, c.shapeB);
    uint32_t b = std::max(c.shapeA, c.shapeB);
    return uint64_t(a) << 32 | b;
}

// Removes a contact by moving the last one into its slot.
void RemoveContactAt(WorldData& w, uint32_t index) {
    w.contactIndex.Erase(KeyOf(w.contacts[index]));
    uint32_t last = uint32_t(w.contacts.size() - 1);
    if (index != last) {
        w.contacts[index] = w.contacts[last];
        w.contactIndex.Set(KeyOf(w.contacts[index]), index);
    }
    w.contacts.pop_back();
}

// What a manifold point hands on to its successor in the next manifold.
struct PastPoint {
    uint32_t id = 0;
    vec3 anchorA{0.0f};
    float normalImpulse = 0.0f;
};

// Whether the pair is two balls centred on their bodies and farther apart than the speculative
// distance: the sums CollideSpheres would do, without placing the shapes.
bool BallsApart(const Shape& sa, const Body& ba, const Shape& sb, const Body& bb) {
    if (sa.kind != ShapeKind::Sphere || sb.kind != ShapeKind::Sphere) return false;
    if (!IsPositiveZero(sa.center) || !IsPositiveZero(sb.center)) return false;
    vec3 d = (bb.position + vec3{0.0f}) - (ba.position + vec3{0.0f});
    float separation = Length(d) - sa.radius - sb.radius;
    return separation > kSpeculativeDistance;
}

// The manifold without points that a pair farther apart than the speculative distance has.
void ClearManifold(Manifold& m) {
    m.pointCount = 0;
    m.frictionImpulse = vec3{0.0f};
    m.twistImpulse = 0.0f;
}

// A box shape's frame where its body is now, made at most once per contact update.
const BoxFrame& BoxFrameOf(WorldData& w, uint32_t shape) {
    if (w.boxFramePass[shape] != w.contactPass) {
        const Shape& s = w.shapes[shape];
        const Body& body = w.bodies[s.body];
        w.boxFrames[shape] = MakeFrame(Place(s, body.position, body.rotation));
        w.boxFramePass[shape] = w.contactPass;
    }
    return w.boxFrames[shape];
}

// Starts a contact update: every box frame made before it is out of date.
void BeginContactPass(WorldData& w) {
    if (++w.contactPass == 0) {
        // After 2^32 updates the pass number comes round again: forget every mark.
        std::fill(w.boxFramePass.begin(), w.boxFramePass.end(), 0u);
        w.contactPass = 1;
    }
    if (w.boxFramePass.size() < w.shapes.size()) {
        w.boxFramePass.resize(w.shapes.size(), 0u);
        w.boxFrames.resize(w.shapes.size());
    }
}

// New manifold for a solid pair, carrying impulses over from points with the same feature id.
void UpdateManifold(WorldData& w, Contact& c) {
    const Body& ba = w.bodies[c.bodyA];
    const Body& bb = w.bodies[c.bodyB];
    if (BallsApart(w.shapes[c.shapeA], ba, w.shapes[c.shapeB], bb)) {
        // What a manifold without points keeps (see below), with less work: most pairs of a
        // pile of balls only have overlapping boxes.
        ClearManifold(c.manifold);
        c.poseKnown = false;
        return;
    }
    Manifold& m = c.manifold;
    const bool unmoved = Unmoved(c, ba, bb);
    const Shape& sa = w.shapes[c.shapeA];
    const Shape& sb = w.shapes[c.shapeB];
    const bool boxes = sa.kind == ShapeKind::Box && sb.kind == ShapeKind::Box;
    if (!unmoved) {
        KeepPoses(c, ba, bb);
        // Boxes that were apart mostly still are, along the same axis.
        if (boxes && c.separatingAxis != kNoSeparatingAxis &&
            BoxesApartAlong(BoxFrameOf(w, c.shapeA), BoxFrameOf(w, c.shapeB), c.separatingAxis,
                            kSpeculativeDistance)) {
            ClearManifold(m);
            return;
        }
    }
    // Only the old points' ids, places and impulses are needed: keep those, not the manifold.
    const int oldCount = m.pointCount;
    PastPoint old[4];
    for (int j = 0; j < oldCount; ++j)
        old[j] = {m.points[j].id, m.points[j].anchorA, m.points[j].normalImpulse};
    // Unmoved, the manifold already holds what the narrowphase would find.
    if (!unmoved) {
        c.separatingAxis =
            boxes ? int8_t(CollideBoxFrames(BoxFrameOf(w, c.shapeA), BoxFrameOf(w, c.shapeB),
                                            kSpeculativeDistance, &m))
                  : int8_t(Collide(Place(sa, ba.position, ba.rotation),
                                   Place(sb, bb.position, bb.rotation), kSpeculativeDistance, &m));
    }
    if (oldCount == 0 || m.pointCount == 0) {
        m.frictionImpulse = vec3{0.0f};
        m.twistImpulse = 0.0f;
    }
    bool used[4] = {false, false, false, false};
    for (int i = 0; i < m.pointCount; ++i) {
        ManifoldPoint& p = m.points[i];
        p.anchorA = p.point - ba.position;
        p.anchorB = p.point - bb.position;
        p.normalImpulse = 0.0f;
        p.maxNormalImpulse = 0.0f;
        int match = -1;
        for (int j = 0; j < oldCount && match < 0; ++j) {
            if (old[j].id == p.id) match = j;
        }
        // A vertex that slid just across a clipping plane changes id but not place.
        float best = kMatchDistance * kMatchDistance;
        for (int j = 0; j < oldCount && match < 0; ++j) {
            float d2 = LengthSquared(old[j].anchorA - p.anchorA);
            if (d2 < best && !used[j]) {
                best = d2;
                match = j;
            }
        }
        if (match >= 0 && !used[match]) {
            used[match] = true;
            p.normalImpulse = old[match].normalImpulse;
        }
    }
}

// Whether a body may wake what it touches: awake and not resting.
bool Moving(const Body& b) {
    if (!IsSimulated(b)) return false;
    if (b.type == BodyType::Dynamic) return b.sleepTime == 0.0f;
    return LengthSquared(b.linearVelocity) > 0.0f || LengthSquared(b.angularVelocity) > 0.0f;
}

}  // namespace

// See contact.h.
void KeepPoses(Contact& c, const Body& ba, const Body& bb) {
    c.poseKnown = true;
    c.positionA = ba.position;
    c.rotationA = ba.rotation;
    c.positionB = bb.position;
    c.rotationB = bb.rotation;
}

// See contact.h.
bool Unmoved(const Contact& c, const Body& ba, const Body& bb) {
    return c.poseKnown && SamePose(ba.position, ba.rotation, c.positionA, c.rotationA) &&
           SamePose(bb.position, bb.rotation, c.positionB, c.rotationB);
}

// See contact.h.
void UpdateContacts(WorldData& w) {
    w.broadphase.FindNewPairs(w.contactIndex, &w.pairs);
    for (uint64_t key : w.pairs)
        CreateContact(w, key);
    w.fastContacts.clear();
    BeginContactPass(w);
    for (uint32_t i = 0; i < w.contacts.size();) {
        Contact& c = w.contacts[i];
        // The boxes overlapped at the last check; only a changed box can have parted them.
        const bool changed = w.broadphase.ChangedAtLastSearch(c.proxyA) ||
                             w.broadphase.ChangedAtLastSearch(c.proxyB);
        if (changed && !w.broadphase.FatAabb(c.proxyA).Overlaps(w.broadphase.FatAabb(c.proxyB))) {
            RemoveContactAt(w, i);
            continue;
        }
        Body& ba = w.bodies[c.bodyA];
        Body& bb = w.bodies[c.bodyB];
        c.sweptHit = false;
        if (ba.fast || bb.fast) w.fastContacts.push_back(i);
        if (!c.sensor && (IsSimulated(ba) || IsSimulated(bb))) {
            UpdateManifold(w, c);
            if (c.manifold.pointCount > 0) {
                // A moving body touching a sleeping one wakes its whole group.
                if (Moving(ba) && !bb.awake) WakeBody(w, c.bodyB);
                if (Moving(bb) && !ba.awake) WakeBody(w, c.bodyA);
            }
        }
        ++i;
    }
}

// See contact.h.
void RemoveShapeContacts(WorldData& w, uint32_t shape) {
    for (uint32_t i = 0; i < w.contacts.size();) {
        const Contact& c = w.contacts[i];
        if (c.shapeA == shape || c.shapeB == shape) {
            // The other side loses support: let it fall if it was asleep.
            WakeBody(w, c.bodyA);
            WakeBody(w, c.bodyB);
            RemoveContactAt(w, i);
        } else {
            ++i;
        }
    }
}

}  // namespace engine::physics::detail

namespace engine::physics::detail {

// See contact.h.
void ForgetShapePoses(WorldData& w, uint32_t shape) {
    for (Contact& c : w.contacts) {
        if (c.shapeA == shape || c.shapeB == shape) c.poseKnown = false;
    }
}

}  // namespace engine::physics::detail
