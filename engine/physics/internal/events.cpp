// Begin events: after a step decides for every contact whether its shapes touch (solid pairs:
// a manifold point within slop, or one that took impulse this step) or overlap (trigger pairs:
// at the step's end, or crossed by a swept sphere during it), and records a begin event when
// that turns true. Pairs where nothing moved keep their state. Relies on world_data.h and
// narrowphase.h.
#include "engine/physics/internal/events.h"

#include "engine/physics/internal/narrowphase.h"
#include "engine/physics/internal/world_data.h"

namespace engine::physics::detail {
namespace {

// Whether a trigger pair's shapes overlap where the bodies are now. The answer is kept with the
// poses (a trigger pair has no manifold to keep them for), so a pair where nothing moved, such as
// a trigger among frozen boxes, is not worked out again, and boxes apart are first re-tested
// along the axis that last parted them.
bool Overlapping(const WorldData& w, Contact& c, const Body& ba, const Body& bb) {
    if (Unmoved(c, ba, bb)) return c.touching;
    KeepPoses(c, ba, bb);
    const PlacedShape pa = Place(w.shapes[c.shapeA], ba.position, ba.rotation);
    const PlacedShape pb = Place(w.shapes[c.shapeB], bb.position, bb.rotation);
    if (pa.kind == ShapeKind::Box && pb.kind == ShapeKind::Box &&
        BoxesApartAlong(pa, pb, c.separatingAxis, 0.0f)) {
        return false;
    }
    Manifold m;
    c.separatingAxis = int8_t(Collide(pa, pb, 0.0f, &m));
    bool overlap = false;
    for (int i = 0; i < m.pointCount; ++i)
        overlap |= m.points[i].separation <= 0.0f;
    return overlap;
}

}  // namespace

// See events.h.
void CollectBeginEvents(WorldData& w) {
    w.contactEvents.clear();
    w.triggerEvents.clear();
    for (Contact& c : w.contacts) {
        const Body& ba = w.bodies[c.bodyA];
        const Body& bb = w.bodies[c.bodyB];
        if (!IsSimulated(ba) && !IsSimulated(bb)) continue;  // nothing moved: state holds
        bool was = c.touching;
        if (c.sensor) {
            bool overlap = Overlapping(w, c, ba, bb);
            c.touching = overlap;
            if (!was && (overlap || c.sweptHit)) {
                bool aIsTrigger = w.shapes[c.shapeA].isTrigger;
                uint32_t trigger = aIsTrigger ? c.shapeA : c.shapeB;
                uint32_t other = aIsTrigger ? c.shapeB : c.shapeA;
                w.triggerEvents.push_back({MakeShapeId(w, trigger), MakeShapeId(w, other)});
            }
            continue;
        }
        bool touching = false;
        for (int i = 0; i < c.manifold.pointCount; ++i) {
            const ManifoldPoint& p = c.manifold.points[i];
            touching |= p.separation <= kLinearSlop || p.maxNormalImpulse > 0.0f;
        }
        c.touching = touching;
        if (touching && !was) {
            w.contactEvents.push_back({MakeShapeId(w, c.shapeA), MakeShapeId(w, c.shapeB)});
        }
    }
}

}  // namespace engine::physics::detail
