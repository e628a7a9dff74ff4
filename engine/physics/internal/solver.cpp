// Soft-step contact solver (sub-stepping with soft contacts, warm starting, a relax pass and a
// restitution pass). Each step: apply forces, then per sub-step integrate velocities, warm start,
// solve with position bias, integrate positions, relax without bias; finally apply restitution
// and store impulses for the next step. Contact anchors are fixed for the whole step; the current
// separation is estimated from the bodies' sub-step motion. Relies on world_data.h.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/physics/internal/lanes.h"
#include "engine/physics/internal/sort_keys.h"
#include "engine/physics/internal/world_data.h"

namespace engine::physics::detail {
namespace {

constexpr float kPatchFraction = 0.1f;  // contact patch radius of a ball, per unit radius

// Motion of one body during the step; slot 0 is the shared still body for static sides.
struct SolverBody {
    Lanes v{};
    Lanes w{};
    Lanes dp{};
    Lanes dq{0.0f, 0.0f, 0.0f, 1.0f};  // (x, y, z, w)
};

// Per-body constants of the step.
struct SolverBodyData {
    vec3 invMass{0.0f};
    mat3 invI{0.0f};
    float linearDampingFactor = 1.0f;
    float angularDampingFactor = 1.0f;
    Lanes gravityStep{};
    uint8_t locks = 0;
    bool dynamic = false;
    bool movable = false;  // dynamic with at least one free axis: contacts can move it
};

struct Softness {
    float biasRate = 0.0f;
    float massScale = 1.0f;
    float impulseScale = 0.0f;
};

// Spring coefficients of a soft contact for sub-step h.
Softness MakeSoftness(float hertz, float zeta, float h) {
    if (hertz == 0.0f) return {};
    float omega = 2.0f * 3.14159265f * hertz;
    float a1 = 2.0f * zeta + h * omega;
    float a2 = h * omega * a1;
    float a3 = 1.0f / (1.0f + a2);
    return {omega / a1, a2 * a3, a3};
}

// One direction of a contact point: lever arms crossed with the direction, and the angular
// velocity change per unit impulse, fixed for the step.
struct Row {
    Lanes armA{};  // rA x dir
    Lanes armB{};
    Lanes turnA{};  // invIA (rA x dir)
    Lanes turnB{};
};

// Twisting about the normal: angular only, so no lever arms.
struct TwistRow {
    Lanes turnA{};  // invIA n
    Lanes turnB{};
};

struct ConstraintPoint {
    Row normal;
    // Parts of the anchors that turn with the body: a sphere's contact point stays under its
    // centre while it rolls, so only the centre offset turns; a box's point turns whole.
    Lanes pivotA{};
    Lanes pivotB{};
    float normalMass = 0.0f;  // effective mass of the normal row
    float baseSeparation = 0.0f;
    float normalImpulse = 0.0f;
    float maxNormalImpulse = 0.0f;
    float relativeVelocity = 0.0f;
};

struct Constraint {
    int a = 0;
    int b = 0;
    uint32_t contact = 0;
    Lanes normal{};
    Lanes t1{};
    Lanes t2{};
    // Inverse mass of each side per world axis: times a direction, the linear velocity change
    // per unit impulse along it (worked out where it is used, which keeps the record small).
    Lanes invMassA{};
    Lanes invMassB{};
    float friction = 0.0f;
    float restitution = 0.0f;
    Softness softness;
    int pointCount = 0;
    uint32_t firstPoint = 0;  // its points in the context's point list
    // Whether a side's pivots turn with it. A ball centred on its body's origin has zero pivots:
    // their turned normal adds a zero to a separation that is never -0 (a ball's separation
    // subtracts its radius), which changes no bit, so it is not worked out.
    bool turnsA = true;
    bool turnsB = true;
    // Friction at the centre of the points: two sliding rows and a twisting row, with their
    // effective masses kept beside the other numbers (a mass inside a row would pad it out).
    float slideMass1 = 0.0f;
    float slideMass2 = 0.0f;
    float twistMass = 0.0f;
    float twistRadius = 0.0f;  // mean distance of the points from the centre
    float slideImpulse1 = 0.0f;
    float slideImpulse2 = 0.0f;
    float twistImpulse = 0.0f;
    Row slide1;
    Row slide2;
    TwistRow twist;
};

struct SolverContext {
    std::vector<SolverBody> bodies;
    std::vector<SolverBodyData> data;
    std::vector<uint32_t> bodyIndices;
    // This step's constraints and their points (each one's together) are the first
    // constraintCount and pointCount records; the lists only grow, so a step does not clear
    // records it is about to fill.
    std::vector<Constraint> constraints;
    std::vector<ConstraintPoint> points;
    size_t constraintCount = 0;
    size_t pointCount = 0;
    // Contacts to solve, as keys of (height along gravity, contact index), in two groups:
    // between movable bodies, and against a still side.
    std::vector<uint64_t> moving;
    std::vector<uint64_t> still;
    std::vector<uint64_t> sortScratch;
    float h = 0.0f;
    float invH = 0.0f;
    float pushMax = 3.0f;
    float restitutionThreshold = 1.0f;
};

// The constraints of this step, in solving order.
std::span<Constraint> Constraints(SolverContext& ctx) {
    return {ctx.constraints.data(), ctx.constraintCount};
}

// Lever arms of one contact direction, and its effective mass in *mass.
Row MakeRow(const SolverBodyData& a, const SolverBodyData& b, const vec3& rA, const vec3& rB,
            const vec3& dir, float* mass) {
    vec3 armA = Cross(rA, dir);
    vec3 armB = Cross(rB, dir);
    vec3 turnA = Mul(a.invI, armA);
    vec3 turnB = Mul(b.invI, armB);
    float k =
        Dot(dir, a.invMass * dir) + Dot(dir, b.invMass * dir) + Dot(armA, turnA) + Dot(armB, turnB);
    Row row;
    row.armA = ToLanes(armA);
    row.armB = ToLanes(armB);
    row.turnA = ToLanes(turnA);
    row.turnB = ToLanes(turnB);
    *mass = k > 0.0f ? 1.0f / k : 0.0f;
    return row;
}

// Which side of a constraint is the shared still body of slot 0, if any. That body never moves:
// it starts at +0 and every impulse reaches it through its zero inverse mass and inertia as a
// zero, and +0 minus a zero is +0. So its side can be left out of the impulses and its motion
// taken as the constant, which changes no bit.
enum class Still { None, A, B };

// Angular impulse about the contact normal.
template <Still S = Still::None>
inline void ApplyTwist(SolverBody& a, SolverBody& b, const TwistRow& row, float impulse) {
    if constexpr (S != Still::A) a.w -= row.turnA * Splat(impulse);
    if constexpr (S != Still::B) b.w += row.turnB * Splat(impulse);
}

// Relative velocity of the contact point along a row's direction.
inline float RowSpeed(const SolverBody& a, const SolverBody& b, const Lanes& dir, const Row& row) {
    return Dot(b.v - a.v, dir) + Dot(b.w, row.armB) - Dot(a.w, row.armA);
}

// Impulse along one contact direction.
template <Still S = Still::None>
inline void ApplyRow(SolverBody& a, SolverBody& b, const Lanes& linA, const Lanes& linB,
                     const Row& row, float impulse) {
    const Lanes j = Splat(impulse);
    if constexpr (S != Still::A) {
        a.v -= linA * j;
        a.w -= row.turnA * j;
    }
    if constexpr (S != Still::B) {
        b.v += linB * j;
        b.w += row.turnB * j;
    }
}

// As ApplyLocks in body.h, for solver lanes.
inline void ApplyLaneLocks(uint8_t locks, Lanes* linear, Lanes* angular) {
    for (int axis = 0; axis < 3; ++axis) {
        if (locks & (kLockPositionX << axis)) (*linear)[axis] = 0.0f;
        if (locks & (kLockRotationX << axis)) (*angular)[axis] = 0.0f;
    }
}

// Applies the step's forces and copies awake bodies into the solver.
void PrepareBodies(WorldData& world, SolverContext& ctx, float dt) {
    ctx.bodies.assign(1, SolverBody{});
    ctx.data.assign(1, SolverBodyData{});
    ctx.bodyIndices.clear();
    for (uint32_t i = 0; i < world.bodies.size(); ++i) {
        Body& body = world.bodies[i];
        body.solverIndex = -1;
        if (!body.alive || !IsSimulated(body)) continue;
        SolverBody sb;
        SolverBodyData sd;
        sd.dynamic = body.type == BodyType::Dynamic;
        if (sd.dynamic) {
            // Continuous force: the whole step's impulse at once, so F dt / m is exact.
            body.linearVelocity += (body.force * dt) / body.mass;
            sd.invMass = InverseMassAxes(body);
            sd.invI = InverseInertiaWorld(body);
            sd.linearDampingFactor = 1.0f / (1.0f + ctx.h * body.linearDamping);
            sd.angularDampingFactor = 1.0f / (1.0f + ctx.h * body.angularDamping);
            if (body.useGravity) sd.gravityStep = ToLanes(world.def.gravity * ctx.h);
            sd.locks = body.locks;
            sd.movable = (body.locks & kLockAll) != kLockAll;
            if (body.locks != 0)
                ApplyLocks(body.locks, &body.linearVelocity, &body.angularVelocity);
        }
        body.force = vec3{0.0f};
        sb.v = ToLanes(body.linearVelocity);
        sb.w = ToLanes(body.angularVelocity);
        body.solverIndex = int(ctx.bodies.size());
        ctx.bodies.push_back(sb);
        ctx.data.push_back(sd);
        ctx.bodyIndices.push_back(i);
    }
}

// Centre of a manifold's points.
vec3 CenterOfPoints(const Manifold& m) {
    vec3 center{0.0f};
    for (int i = 0; i < m.pointCount; ++i)
        center += m.points[i].point;
    return center * (1.0f / float(m.pointCount));
}

// Orders a group from the highest to the lowest along gravity.
void SortByHeight(SolverContext& ctx, std::vector<uint64_t>* group) {
    // Ties keep contact order (the key's low half), so the order is one and only one.
    SortKeys(group, &ctx.sortScratch);
}

// Picks the solid contacts with points and a moving side, grouped and ordered for solving.
void OrderContacts(WorldData& world, SolverContext& ctx) {
    ctx.moving.clear();
    ctx.still.clear();
    for (uint32_t ci = 0; ci < world.contacts.size(); ++ci) {
        const Contact& c = world.contacts[ci];
        if (c.sensor || c.manifold.pointCount == 0) continue;
        const Body& ba = world.bodies[c.bodyA];
        const Body& bb = world.bodies[c.bodyB];
        if (ba.solverIndex < 0 && bb.solverIndex < 0) continue;
        const bool movableA = ctx.data[std::max(ba.solverIndex, 0)].movable;
        const bool movableB = ctx.data[std::max(bb.solverIndex, 0)].movable;
        // Two bodies that no impulse can move (frozen pieces of a wall) need no constraint.
        if (!movableA && !movableB) continue;
        float height = Dot(CenterOfPoints(c.manifold), world.def.gravity);
        (movableA && movableB ? ctx.moving : ctx.still).push_back(HeightKey(height, ci));
    }
    // Contacts against still bodies go last: the last solved holds best, and the ground must.
    // Among the others, higher contacts first, so the weight of a stack reaches its base
    // within one pass instead of one level per pass.
    SortByHeight(ctx, &ctx.moving);
    SortByHeight(ctx, &ctx.still);
}

// Fills every field of a constraint for a solid contact, and its points.
void MakeConstraint(WorldData& world, SolverContext& ctx, uint32_t ci, const Softness& softness,
                    Constraint& k) {
    Contact& c = world.contacts[ci];
    const Body& ba = world.bodies[c.bodyA];
    const Body& bb = world.bodies[c.bodyB];
    k.a = std::max(ba.solverIndex, 0);
    k.b = std::max(bb.solverIndex, 0);
    k.contact = ci;
    const SolverBodyData& da = ctx.data[k.a];
    const SolverBodyData& db = ctx.data[k.b];
    const SolverBody& sa = ctx.bodies[k.a];
    const SolverBody& sb = ctx.bodies[k.b];
    k.softness = softness;
    const vec3 normal = c.manifold.normal;
    vec3 t1;
    vec3 t2;
    TangentBasis(normal, &t1, &t2);
    k.normal = ToLanes(normal);
    k.t1 = ToLanes(t1);
    k.t2 = ToLanes(t2);
    k.invMassA = ToLanes(da.invMass);
    k.invMassB = ToLanes(db.invMass);
    k.friction = c.friction;
    k.restitution = c.restitution;
    k.pointCount = c.manifold.pointCount;
    k.firstPoint = uint32_t(ctx.pointCount);
    ctx.pointCount += size_t(k.pointCount);
    if (ctx.points.size() < ctx.pointCount) ctx.points.resize(ctx.pointCount);
    const Shape& shapeA = world.shapes[c.shapeA];
    const Shape& shapeB = world.shapes[c.shapeB];
    vec3 centerA = RotateOffset(ba.rotation, shapeA.center);
    vec3 centerB = RotateOffset(bb.rotation, shapeB.center);
    k.turnsA = shapeA.kind != ShapeKind::Sphere || centerA != vec3{0.0f};
    k.turnsB = shapeB.kind != ShapeKind::Sphere || centerB != vec3{0.0f};
    for (int i = 0; i < k.pointCount; ++i) {
        const ManifoldPoint& mp = c.manifold.points[i];
        ConstraintPoint& p = ctx.points[k.firstPoint + i];
        vec3 rA = mp.anchorA;
        vec3 rB = mp.anchorB;
        const vec3 pivotA = shapeA.kind == ShapeKind::Sphere ? centerA : rA;
        const vec3 pivotB = shapeB.kind == ShapeKind::Sphere ? centerB : rB;
        p.pivotA = ToLanes(pivotA);
        p.pivotB = ToLanes(pivotB);
        // Separation = base + dot(dpB - dpA, n) + dot(dqB pivotB, n) - dot(dqA pivotA, n).
        p.baseSeparation = mp.separation - Dot(rB - rA, normal) + Dot(rB - pivotB, normal) -
                           Dot(rA - pivotA, normal);
        p.normal = MakeRow(da, db, rA, rB, normal, &p.normalMass);
        p.normalImpulse = mp.normalImpulse;
        p.maxNormalImpulse = 0.0f;
        p.relativeVelocity = RowSpeed(sa, sb, k.normal, p.normal);
    }
    const vec3 centerPoint = CenterOfPoints(c.manifold);
    if (k.pointCount > 1) {
        k.twistRadius = 0.0f;
        for (int i = 0; i < k.pointCount; ++i) {
            k.twistRadius += Length(c.manifold.points[i].point - centerPoint);
        }
        k.twistRadius *= 1.0f / float(k.pointCount);
    } else {
        // A ball touches over a small patch, not a point: without this it would spin about
        // the normal for ever and keep its whole pile awake.
        float radius = 0.0f;
        if (shapeA.kind == ShapeKind::Sphere) radius = shapeA.radius;
        if (shapeB.kind == ShapeKind::Sphere) {
            radius = radius > 0.0f ? std::min(radius, shapeB.radius) : shapeB.radius;
        }
        k.twistRadius = kPatchFraction * radius;
    }
    vec3 rA = centerPoint - ba.position;
    vec3 rB = centerPoint - bb.position;
    k.slide1 = MakeRow(da, db, rA, rB, t1, &k.slideMass1);
    k.slide2 = MakeRow(da, db, rA, rB, t2, &k.slideMass2);
    // Twist: angular only, about the normal.
    const vec3 twistA = Mul(da.invI, normal);
    const vec3 twistB = Mul(db.invI, normal);
    k.twist.turnA = ToLanes(twistA);
    k.twist.turnB = ToLanes(twistB);
    float kt = Dot(normal, twistA) + Dot(normal, twistB);
    k.twistMass = kt > 0.0f ? 1.0f / kt : 0.0f;
    k.slideImpulse1 = Dot(c.manifold.frictionImpulse, t1);
    k.slideImpulse2 = Dot(c.manifold.frictionImpulse, t2);
    k.twistImpulse = k.twistRadius > 0.0f ? c.manifold.twistImpulse : 0.0f;
}

// Asks the cache for what MakeConstraint reads of a contact: its start, its first points and
// the friction impulse at its end.
void PrefetchContact(const Contact& c) {
    const char* start = reinterpret_cast<const char*>(&c);
    __builtin_prefetch(start);
    __builtin_prefetch(start + 64);
    __builtin_prefetch(reinterpret_cast<const char*>(&c.manifold.frictionImpulse));
}

// Builds the constraints in solving order.
void PrepareConstraints(WorldData& world, SolverContext& ctx) {
    float hertz = std::min(world.def.contactHertz, 0.25f * ctx.invH);
    Softness contactSoft = MakeSoftness(hertz, world.def.contactDampingRatio, ctx.h);
    Softness staticSoft = MakeSoftness(2.0f * hertz, world.def.contactDampingRatio, ctx.h);
    OrderContacts(world, ctx);
    ctx.constraintCount = ctx.moving.size() + ctx.still.size();
    ctx.pointCount = 0;
    if (ctx.constraints.size() < ctx.constraintCount) ctx.constraints.resize(ctx.constraintCount);
    // Height order visits the contacts out of place: ask for each one a few contacts ahead.
    constexpr size_t kAhead = 4;
    auto prefetch = [&](const std::vector<uint64_t>& group, size_t i) {
        if (i + kAhead < group.size()) PrefetchContact(world.contacts[KeyIndex(group[i + kAhead])]);
    };
    size_t slot = 0;
    for (size_t i = 0; i < ctx.moving.size(); ++i) {
        prefetch(ctx.moving, i);
        MakeConstraint(world, ctx, KeyIndex(ctx.moving[i]), contactSoft, ctx.constraints[slot++]);
    }
    for (size_t i = 0; i < ctx.still.size(); ++i) {
        prefetch(ctx.still, i);
        MakeConstraint(world, ctx, KeyIndex(ctx.still[i]), staticSoft, ctx.constraints[slot++]);
    }
}

// Gravity and drag over one sub-step.
void IntegrateVelocities(SolverContext& ctx) {
    const float maxRotation = 0.25f * 3.14159265f;
    for (size_t i = 1; i < ctx.bodies.size(); ++i) {
        SolverBody& b = ctx.bodies[i];
        const SolverBodyData& d = ctx.data[i];
        if (!d.dynamic) continue;
        b.v = (b.v + d.gravityStep) * Splat(d.linearDampingFactor);
        b.w = b.w * Splat(d.angularDampingFactor);
        // Keep a sub-step's rotation small enough for the quaternion update.
        float w2 = Dot(b.w, b.w);
        if (w2 * ctx.h * ctx.h > maxRotation * maxRotation) {
            b.w = b.w * Splat(maxRotation / (ctx.h * std::sqrt(w2)));
        }
        if (d.locks != 0) ApplyLaneLocks(d.locks, &b.v, &b.w);  // most bodies have none
    }
}

// Moves and turns the bodies over one sub-step.
void IntegratePositions(SolverContext& ctx) {
    for (size_t i = 1; i < ctx.bodies.size(); ++i) {
        SolverBody& b = ctx.bodies[i];
        b.dp += b.v * Splat(ctx.h);
        b.dq = ToLanes(IntegrateRotation(ToQuat(b.dq), ToVec3(b.w), ctx.h));
    }
}

// Applies one constraint's impulses carried over from the last step.
template <Still S>
void WarmStartConstraint(SolverContext& ctx, const Constraint& k) {
    SolverBody& a = ctx.bodies[k.a];
    SolverBody& b = ctx.bodies[k.b];
    for (int i = 0; i < k.pointCount; ++i) {
        const ConstraintPoint& p = ctx.points[k.firstPoint + i];
        ApplyRow<S>(a, b, k.invMassA * k.normal, k.invMassB * k.normal, p.normal, p.normalImpulse);
    }
    ApplyRow<S>(a, b, k.invMassA * k.t1, k.invMassB * k.t1, k.slide1, k.slideImpulse1);
    ApplyRow<S>(a, b, k.invMassA * k.t2, k.invMassB * k.t2, k.slide2, k.slideImpulse2);
    ApplyTwist<S>(a, b, k.twist, k.twistImpulse);
}

// Applies the impulses carried over from the last step.
void WarmStart(SolverContext& ctx) {
    for (const Constraint& k : Constraints(ctx)) {
        if (k.a == 0) {
            WarmStartConstraint<Still::A>(ctx, k);
        } else if (k.b == 0) {
            WarmStartConstraint<Still::B>(ctx, k);
        } else {
            WarmStartConstraint<Still::None>(ctx, k);
        }
    }
}

// One pass over a contact: normal points, then sliding and twisting friction.
template <Still S>
void SolveConstraintOf(SolverContext& ctx, Constraint& k, bool useBias) {
    // Work on copies: the two bodies are never the same one, and the compiler can keep the
    // copies in registers instead of storing and reloading them between rows. A still side is
    // the constant still body.
    SolverBody& bodyA = ctx.bodies[k.a];
    SolverBody& bodyB = ctx.bodies[k.b];
    SolverBody a = S == Still::A ? SolverBody{} : bodyA;
    SolverBody b = S == Still::B ? SolverBody{} : bodyB;
    // The normal seen from each body's start orientation: one rotation per body, not per point.
    ConstraintPoint* points = &ctx.points[k.firstPoint];
    const Lanes nA = k.turnsA ? InvRotate(a.dq, k.normal) : Lanes{};
    const Lanes nB = k.turnsB ? InvRotate(b.dq, k.normal) : Lanes{};
    float drift = Dot(b.dp - a.dp, k.normal);
    for (int i = 0; i < k.pointCount; ++i) {
        ConstraintPoint& p = points[i];
        float s = p.baseSeparation + drift;
        if (k.turnsB) s = s + Dot(p.pivotB, nB);
        if (k.turnsA) s = s - Dot(p.pivotA, nA);
        float bias = 0.0f;
        float massScale = 1.0f;
        float impulseScale = 0.0f;
        if (s > 0.0f) {
            bias = s * ctx.invH;  // speculative: may close the gap, no more
        } else if (useBias) {
            bias = std::max(k.softness.biasRate * s, -ctx.pushMax);
            massScale = k.softness.massScale;
            impulseScale = k.softness.impulseScale;
        }
        float vn = RowSpeed(a, b, k.normal, p.normal);
        float impulse = -p.normalMass * massScale * (vn + bias) - impulseScale * p.normalImpulse;
        float newImpulse = std::max(p.normalImpulse + impulse, 0.0f);
        impulse = newImpulse - p.normalImpulse;
        p.normalImpulse = newImpulse;
        p.maxNormalImpulse = std::max(p.maxNormalImpulse, impulse);
        ApplyRow<S>(a, b, k.invMassA * k.normal, k.invMassB * k.normal, p.normal, impulse);
    }
    float totalNormal = 0.0f;
    for (int i = 0; i < k.pointCount; ++i)
        totalNormal += points[i].normalImpulse;
    // Sliding friction, limited to a disc of radius friction x total normal impulse.
    float new1 = k.slideImpulse1 - k.slideMass1 * RowSpeed(a, b, k.t1, k.slide1);
    float new2 = k.slideImpulse2 - k.slideMass2 * RowSpeed(a, b, k.t2, k.slide2);
    float maxFriction = k.friction * totalNormal;
    float len2 = new1 * new1 + new2 * new2;
    if (len2 > maxFriction * maxFriction) {
        float scale = len2 > 0.0f ? maxFriction / std::sqrt(len2) : 0.0f;
        new1 *= scale;
        new2 *= scale;
    }
    ApplyRow<S>(a, b, k.invMassA * k.t1, k.invMassB * k.t1, k.slide1, new1 - k.slideImpulse1);
    ApplyRow<S>(a, b, k.invMassA * k.t2, k.invMassB * k.t2, k.slide2, new2 - k.slideImpulse2);
    k.slideImpulse1 = new1;
    k.slideImpulse2 = new2;
    if (k.twistRadius > 0.0f) {
        float maxTwist = maxFriction * k.twistRadius;
        float spin = Dot(b.w - a.w, k.normal);
        float newTwist = std::clamp(k.twistImpulse - k.twistMass * spin, -maxTwist, maxTwist);
        ApplyTwist<S>(a, b, k.twist, newTwist - k.twistImpulse);
        k.twistImpulse = newTwist;
    }
    if constexpr (S != Still::A) {
        bodyA.v = a.v;
        bodyA.w = a.w;
    }
    if constexpr (S != Still::B) {
        bodyB.v = b.v;
        bodyB.w = b.w;
    }
}

// One pass over a contact, with the still body's side left out where there is one.
void SolveConstraint(SolverContext& ctx, Constraint& k, bool useBias) {
    if (k.a == 0) {
        SolveConstraintOf<Still::A>(ctx, k, useBias);
    } else if (k.b == 0) {
        SolveConstraintOf<Still::B>(ctx, k, useBias);
    } else {
        SolveConstraintOf<Still::None>(ctx, k, useBias);
    }
}

// Bounces contacts that were approaching faster than the threshold.
void ApplyRestitution(SolverContext& ctx) {
    for (Constraint& k : Constraints(ctx)) {
        if (k.restitution == 0.0f) continue;
        SolverBody& a = ctx.bodies[k.a];
        SolverBody& b = ctx.bodies[k.b];
        for (int i = 0; i < k.pointCount; ++i) {
            ConstraintPoint& p = ctx.points[k.firstPoint + i];
            if (p.relativeVelocity > -ctx.restitutionThreshold || p.maxNormalImpulse == 0.0f) {
                continue;
            }
            float vn = RowSpeed(a, b, k.normal, p.normal);
            float impulse = -p.normalMass * (vn + k.restitution * p.relativeVelocity);
            float newImpulse = std::max(p.normalImpulse + impulse, 0.0f);
            impulse = newImpulse - p.normalImpulse;
            p.normalImpulse = newImpulse;
            p.maxNormalImpulse = std::max(p.maxNormalImpulse, impulse);
            ApplyRow(a, b, k.invMassA * k.normal, k.invMassB * k.normal, p.normal, impulse);
        }
    }
}

// Keeps the impulses in the manifolds for the next step's warm start.
void StoreImpulses(WorldData& world, SolverContext& ctx) {
    for (const Constraint& k : Constraints(ctx)) {
        Manifold& m = world.contacts[k.contact].manifold;
        for (int i = 0; i < k.pointCount; ++i) {
            const ConstraintPoint& p = ctx.points[k.firstPoint + i];
            m.points[i].normalImpulse = p.normalImpulse;
            m.points[i].maxNormalImpulse = p.maxNormalImpulse;
        }
        m.frictionImpulse = ToVec3(k.t1 * Splat(k.slideImpulse1) + k.t2 * Splat(k.slideImpulse2));
        m.twistImpulse = k.twistImpulse;
    }
}

// Writes poses and velocities back and advances the sleep timers.
void FinalizeBodies(WorldData& world, SolverContext& ctx, float dt) {
    for (size_t i = 0; i < ctx.bodyIndices.size(); ++i) {
        Body& body = world.bodies[ctx.bodyIndices[i]];
        const SolverBody& sb = ctx.bodies[i + 1];
        body.position = body.startPosition + ToVec3(sb.dp);
        body.rotation = Normalize(Multiply(ToQuat(sb.dq), body.rotation));
        body.linearVelocity = ToVec3(sb.v);
        body.angularVelocity = ToVec3(sb.w);
        if (body.type != BodyType::Dynamic) continue;
        float speed =
            std::max(Length(body.linearVelocity), body.extent * Length(body.angularVelocity));
        body.sleepTime = speed > world.def.sleepSpeed ? 0.0f : body.sleepTime + dt;
    }
}

}  // namespace

// See world_data.h.
void Solve(WorldData& world, float dt) {
    static thread_local SolverContext ctx;
    int subSteps = std::max(world.def.subSteps, 1);
    ctx.h = dt / float(subSteps);
    ctx.invH = 1.0f / ctx.h;
    ctx.pushMax = world.def.contactPushMaxSpeed;
    ctx.restitutionThreshold = world.def.restitutionThreshold;
    PrepareBodies(world, ctx, dt);
    PrepareConstraints(world, ctx);
    for (int i = 0; i < subSteps; ++i) {
        IntegrateVelocities(ctx);
        WarmStart(ctx);
        for (Constraint& k : Constraints(ctx))
            SolveConstraint(ctx, k, true);
        IntegratePositions(ctx);
        for (Constraint& k : Constraints(ctx))
            SolveConstraint(ctx, k, false);
    }
    ApplyRestitution(ctx);
    StoreImpulses(world, ctx);
    FinalizeBodies(world, ctx, dt);
}

}  // namespace engine::physics::detail
