// Soft-step contact solver (sub-stepping with soft contacts, warm starting, a relax pass and a
// restitution pass). Each step: apply forces, then per sub-step integrate velocities, warm start,
// solve with position bias, integrate positions, relax without bias; finally apply restitution
// and store impulses for the next step. Contact anchors are fixed for the whole step; the current
// separation is estimated from the bodies' sub-step motion. Relies on world_data.h.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/internal/world_data.h"

namespace engine::physics::detail {
namespace {

struct SolverBody {
    vec3 v{0.0f};
    vec3 w{0.0f};
    vec3 dp{0.0f};
    quat dq{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 invMass{0.0f};
    mat3 invI{0.0f};
    float linearDampingFactor = 1.0f;
    float angularDampingFactor = 1.0f;
    vec3 gravityStep{0.0f};
    uint8_t locks = 0;
    bool dynamic = false;
};

struct Softness {
    float biasRate = 0.0f;
    float massScale = 1.0f;
    float impulseScale = 0.0f;
};

Softness MakeSoftness(float hertz, float zeta, float h) {
    if (hertz == 0.0f) return {};
    float omega = 2.0f * 3.14159265f * hertz;
    float a1 = 2.0f * zeta + h * omega;
    float a2 = h * omega * a1;
    float a3 = 1.0f / (1.0f + a2);
    return {omega / a1, a2 * a3, a3};
}

struct ConstraintPoint {
    vec3 rA{0.0f};
    vec3 rB{0.0f};
    // Part of each anchor that turns with the body: a sphere's contact point stays under its
    // centre while it rolls, so only the centre offset turns; a box's point turns whole.
    vec3 turnA{0.0f};
    vec3 turnB{0.0f};
    float adjustedSeparation = 0.0f;
    float normalMass = 0.0f;
    float tangentMass1 = 0.0f;
    float tangentMass2 = 0.0f;
    float normalImpulse = 0.0f;
    float tangentImpulse1 = 0.0f;
    float tangentImpulse2 = 0.0f;
    float maxNormalImpulse = 0.0f;
    float relativeVelocity = 0.0f;
};

struct Constraint {
    int a = 0;
    int b = 0;
    uint32_t contact = 0;
    vec3 normal{0.0f};
    vec3 t1{0.0f};
    vec3 t2{0.0f};
    float friction = 0.0f;
    float restitution = 0.0f;
    Softness softness;
    int pointCount = 0;
    ConstraintPoint points[4];
};

struct SolverContext {
    std::vector<SolverBody> bodies;  // slot 0: the shared still body for static sides
    std::vector<uint32_t> bodyIndices;
    std::vector<Constraint> constraints;
    float h = 0.0f;
    float invH = 0.0f;
    float pushMax = 3.0f;
    float restitutionThreshold = 1.0f;
};

float EffectiveMass(const SolverBody& a, const SolverBody& b, const vec3& rA, const vec3& rB,
                    const vec3& dir) {
    vec3 rnA = Cross(rA, dir);
    vec3 rnB = Cross(rB, dir);
    float k = Dot(dir, a.invMass * dir) + Dot(dir, b.invMass * dir) + Dot(rnA, Mul(a.invI, rnA)) +
              Dot(rnB, Mul(b.invI, rnB));
    return k > 0.0f ? 1.0f / k : 0.0f;
}

void ApplyImpulse(SolverBody& a, SolverBody& b, const vec3& rA, const vec3& rB, const vec3& p) {
    a.v -= a.invMass * p;
    a.w -= Mul(a.invI, Cross(rA, p));
    b.v += b.invMass * p;
    b.w += Mul(b.invI, Cross(rB, p));
}

vec3 RelativeVelocity(const SolverBody& a, const SolverBody& b, const vec3& rA, const vec3& rB) {
    return (b.v + Cross(b.w, rB)) - (a.v + Cross(a.w, rA));
}

void PrepareBodies(WorldData& world, SolverContext& ctx, float dt) {
    ctx.bodies.assign(1, SolverBody{});
    ctx.bodyIndices.clear();
    for (uint32_t i = 0; i < world.bodies.size(); ++i) {
        Body& body = world.bodies[i];
        body.solverIndex = -1;
        if (!body.alive || !IsSimulated(body)) continue;
        SolverBody sb;
        sb.dynamic = body.type == BodyType::Dynamic;
        if (sb.dynamic) {
            // Continuous force: the whole step's impulse at once, so F dt / m is exact.
            body.linearVelocity += (body.force * dt) / body.mass;
            sb.invMass = InverseMassAxes(body);
            sb.invI = InverseInertiaWorld(body);
            sb.linearDampingFactor = 1.0f / (1.0f + ctx.h * body.linearDamping);
            sb.angularDampingFactor = 1.0f / (1.0f + ctx.h * body.angularDamping);
            if (body.useGravity) sb.gravityStep = world.def.gravity * ctx.h;
            sb.locks = body.locks;
            ApplyLocks(body.locks, &body.linearVelocity, &body.angularVelocity);
        }
        body.force = vec3{0.0f};
        sb.v = body.linearVelocity;
        sb.w = body.angularVelocity;
        body.solverIndex = int(ctx.bodies.size());
        ctx.bodies.push_back(sb);
        ctx.bodyIndices.push_back(i);
    }
}

void PrepareConstraints(WorldData& world, SolverContext& ctx) {
    ctx.constraints.clear();
    float hertz = std::min(world.def.contactHertz, 0.25f * ctx.invH);
    Softness contactSoft = MakeSoftness(hertz, world.def.contactDampingRatio, ctx.h);
    Softness staticSoft = MakeSoftness(2.0f * hertz, world.def.contactDampingRatio, ctx.h);
    for (uint32_t ci = 0; ci < world.contacts.size(); ++ci) {
        Contact& c = world.contacts[ci];
        if (c.sensor || c.manifold.pointCount == 0) continue;
        const Body& ba = world.bodies[c.bodyA];
        const Body& bb = world.bodies[c.bodyB];
        if (ba.solverIndex < 0 && bb.solverIndex < 0) continue;
        Constraint k;
        k.a = std::max(ba.solverIndex, 0);
        k.b = std::max(bb.solverIndex, 0);
        k.contact = ci;
        const SolverBody& sa = ctx.bodies[k.a];
        const SolverBody& sb = ctx.bodies[k.b];
        bool stillSide = !sa.dynamic || !sb.dynamic;
        k.softness = stillSide ? staticSoft : contactSoft;
        k.normal = c.manifold.normal;
        TangentBasis(k.normal, &k.t1, &k.t2);
        k.friction = c.friction;
        k.restitution = c.restitution;
        k.pointCount = c.manifold.pointCount;
        const Shape& shapeA = world.shapes[c.shapeA];
        const Shape& shapeB = world.shapes[c.shapeB];
        vec3 centerA = Rotate(ba.rotation, shapeA.center);
        vec3 centerB = Rotate(bb.rotation, shapeB.center);
        for (int i = 0; i < k.pointCount; ++i) {
            const ManifoldPoint& mp = c.manifold.points[i];
            ConstraintPoint& p = k.points[i];
            p.rA = mp.anchorA;
            p.rB = mp.anchorB;
            p.turnA = shapeA.kind == ShapeKind::Sphere ? centerA : p.rA;
            p.turnB = shapeB.kind == ShapeKind::Sphere ? centerB : p.rB;
            p.adjustedSeparation = mp.separation - Dot(p.rB - p.rA, k.normal);
            p.normalMass = EffectiveMass(sa, sb, p.rA, p.rB, k.normal);
            p.tangentMass1 = EffectiveMass(sa, sb, p.rA, p.rB, k.t1);
            p.tangentMass2 = EffectiveMass(sa, sb, p.rA, p.rB, k.t2);
            p.normalImpulse = mp.normalImpulse;
            p.tangentImpulse1 = Dot(mp.tangentImpulse, k.t1);
            p.tangentImpulse2 = Dot(mp.tangentImpulse, k.t2);
            p.relativeVelocity = Dot(k.normal, RelativeVelocity(sa, sb, p.rA, p.rB));
        }
        ctx.constraints.push_back(k);
    }
}

void IntegrateVelocities(SolverContext& ctx) {
    const float maxRotation = 0.25f * 3.14159265f;
    for (size_t i = 1; i < ctx.bodies.size(); ++i) {
        SolverBody& b = ctx.bodies[i];
        if (!b.dynamic) continue;
        b.v = (b.v + b.gravityStep) * b.linearDampingFactor;
        b.w = b.w * b.angularDampingFactor;
        // Keep a sub-step's rotation small enough for the quaternion update.
        float w2 = LengthSquared(b.w);
        if (w2 * ctx.h * ctx.h > maxRotation * maxRotation) {
            b.w = b.w * (maxRotation / (ctx.h * std::sqrt(w2)));
        }
        ApplyLocks(b.locks, &b.v, &b.w);
    }
}

void IntegratePositions(SolverContext& ctx) {
    for (size_t i = 1; i < ctx.bodies.size(); ++i) {
        SolverBody& b = ctx.bodies[i];
        b.dp += b.v * ctx.h;
        b.dq = IntegrateRotation(b.dq, b.w, ctx.h);
    }
}

void WarmStart(SolverContext& ctx) {
    for (Constraint& k : ctx.constraints) {
        SolverBody& a = ctx.bodies[k.a];
        SolverBody& b = ctx.bodies[k.b];
        for (int i = 0; i < k.pointCount; ++i) {
            const ConstraintPoint& p = k.points[i];
            vec3 impulse =
                k.normal * p.normalImpulse + k.t1 * p.tangentImpulse1 + k.t2 * p.tangentImpulse2;
            ApplyImpulse(a, b, p.rA, p.rB, impulse);
        }
    }
}

void SolveConstraint(SolverContext& ctx, Constraint& k, bool useBias) {
    SolverBody& a = ctx.bodies[k.a];
    SolverBody& b = ctx.bodies[k.b];
    for (int i = 0; i < k.pointCount; ++i) {
        ConstraintPoint& p = k.points[i];
        // Current separation from the sub-step motion of both bodies.
        vec3 anchorA = Rotate(a.dq, p.turnA) + (p.rA - p.turnA);
        vec3 anchorB = Rotate(b.dq, p.turnB) + (p.rB - p.turnB);
        vec3 d = (b.dp - a.dp) + (anchorB - anchorA);
        float s = Dot(d, k.normal) + p.adjustedSeparation;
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
        float vn = Dot(RelativeVelocity(a, b, p.rA, p.rB), k.normal);
        float impulse = -p.normalMass * massScale * (vn + bias) - impulseScale * p.normalImpulse;
        float newImpulse = std::max(p.normalImpulse + impulse, 0.0f);
        impulse = newImpulse - p.normalImpulse;
        p.normalImpulse = newImpulse;
        p.maxNormalImpulse = std::max(p.maxNormalImpulse, impulse);
        ApplyImpulse(a, b, p.rA, p.rB, k.normal * impulse);
    }
    for (int i = 0; i < k.pointCount; ++i) {
        ConstraintPoint& p = k.points[i];
        vec3 dv = RelativeVelocity(a, b, p.rA, p.rB);
        float new1 = p.tangentImpulse1 - p.tangentMass1 * Dot(dv, k.t1);
        float new2 = p.tangentImpulse2 - p.tangentMass2 * Dot(dv, k.t2);
        float maxFriction = k.friction * p.normalImpulse;
        float len2 = new1 * new1 + new2 * new2;
        if (len2 > maxFriction * maxFriction) {
            float scale = len2 > 0.0f ? maxFriction / std::sqrt(len2) : 0.0f;
            new1 *= scale;
            new2 *= scale;
        }
        vec3 impulse = k.t1 * (new1 - p.tangentImpulse1) + k.t2 * (new2 - p.tangentImpulse2);
        p.tangentImpulse1 = new1;
        p.tangentImpulse2 = new2;
        ApplyImpulse(a, b, p.rA, p.rB, impulse);
    }
}

void ApplyRestitution(SolverContext& ctx) {
    for (Constraint& k : ctx.constraints) {
        if (k.restitution == 0.0f) continue;
        SolverBody& a = ctx.bodies[k.a];
        SolverBody& b = ctx.bodies[k.b];
        for (int i = 0; i < k.pointCount; ++i) {
            ConstraintPoint& p = k.points[i];
            if (p.relativeVelocity > -ctx.restitutionThreshold || p.maxNormalImpulse == 0.0f) {
                continue;
            }
            float vn = Dot(RelativeVelocity(a, b, p.rA, p.rB), k.normal);
            float impulse = -p.normalMass * (vn + k.restitution * p.relativeVelocity);
            float newImpulse = std::max(p.normalImpulse + impulse, 0.0f);
            impulse = newImpulse - p.normalImpulse;
            p.normalImpulse = newImpulse;
            p.maxNormalImpulse = std::max(p.maxNormalImpulse, impulse);
            ApplyImpulse(a, b, p.rA, p.rB, k.normal * impulse);
        }
    }
}

void StoreImpulses(WorldData& world, SolverContext& ctx) {
    for (const Constraint& k : ctx.constraints) {
        Manifold& m = world.contacts[k.contact].manifold;
        for (int i = 0; i < k.pointCount; ++i) {
            const ConstraintPoint& p = k.points[i];
            m.points[i].normalImpulse = p.normalImpulse;
            m.points[i].tangentImpulse = k.t1 * p.tangentImpulse1 + k.t2 * p.tangentImpulse2;
            m.points[i].maxNormalImpulse = p.maxNormalImpulse;
        }
    }
}

void FinalizeBodies(WorldData& world, SolverContext& ctx, float dt) {
    for (size_t i = 0; i < ctx.bodyIndices.size(); ++i) {
        Body& body = world.bodies[ctx.bodyIndices[i]];
        const SolverBody& sb = ctx.bodies[i + 1];
        body.position = body.startPosition + sb.dp;
        body.rotation = Normalize(Multiply(sb.dq, body.rotation));
        body.linearVelocity = sb.v;
        body.angularVelocity = sb.w;
        if (body.type != BodyType::Dynamic) continue;
        float speed = std::max(Length(sb.v), body.extent * Length(sb.w));
        body.sleepTime = speed > world.def.sleepSpeed ? 0.0f : body.sleepTime + dt;
    }
}

}  // namespace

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
        for (Constraint& k : ctx.constraints)
            SolveConstraint(ctx, k, true);
        IntegratePositions(ctx);
        for (Constraint& k : ctx.constraints)
            SolveConstraint(ctx, k, false);
    }
    ApplyRestitution(ctx);
    StoreImpulses(world, ctx);
    FinalizeBodies(world, ctx, dt);
}

}  // namespace engine::physics::detail
