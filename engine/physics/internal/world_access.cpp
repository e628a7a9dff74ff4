// Mass properties and broadphase proxy upkeep for the public world calls; see world_access.h.
// Relies on shape.h for shape volumes, inertia and boxes, and contact.h for contact removal.
#include "engine/physics/internal/world_access.h"

#include <algorithm>

namespace engine::physics::detail {

// See world_access.h.
void UpdateMassProperties(WorldData& w, Body& body) {
    float volume = 0.0f;
    mat3 unitInertia{0.0f};
    body.extent = 0.0f;
    body.minRadius = 0.0f;
    ForEachShape(w, body, [&](uint32_t index) {
        const Shape& s = w.shapes[index];
        if (!s.enabled) return;
        body.extent = std::max(body.extent, ShapeExtent(s));
        if (s.isTrigger) return;
        if (s.kind == ShapeKind::Sphere) {
            body.minRadius = body.minRadius == 0.0f ? s.radius : std::min(body.minRadius, s.radius);
        }
        volume += ShapeVolume(s);
        unitInertia += ShapeUnitInertia(s);
    });
    if (volume > 0.0f) {
        body.invInertiaLocal = glm::inverse(unitInertia * (body.mass / volume));
    } else {
        // No solid shape: behave like a ball of radius 0.5.
        float i = 0.1f * body.mass;
        body.invInertiaLocal = mat3{1.0f / i, 0, 0, 0, 1.0f / i, 0, 0, 0, 1.0f / i};
    }
}

// See world_access.h.
void RefreshProxy(WorldData& w, Shape& s, const Body& body, float sweep) {
    Aabb tight = ComputeAabb(Place(s, body.position, body.rotation));
    if (sweep > 0.0f) tight = tight.Expanded(sweep);
    bool isStatic = body.type == BodyType::Static;
    const Aabb& fat = w.broadphase.FatAabb(s.proxy);
    vec3 slack = (fat.max - fat.min) - (tight.max - tight.min);
    bool tooLoose = slack.x > 4.0f * kAabbMargin || slack.y > 4.0f * kAabbMargin ||
                    slack.z > 4.0f * kAabbMargin;
    if (!fat.Contains(tight) || tooLoose) {
        w.broadphase.Update(s.proxy, tight.Expanded(kAabbMargin), isStatic);
    }
}

// See world_access.h.
void RefreshBodyProxies(WorldData& w, Body& body, float sweep) {
    ForEachShape(w, body, [&](uint32_t index) {
        Shape& s = w.shapes[index];
        if (s.proxy >= 0) RefreshProxy(w, s, body, sweep);
    });
}

// See world_access.h.
void AddProxy(WorldData& w, uint32_t index) {
    Shape& s = w.shapes[index];
    const Body& body = w.bodies[s.body];
    Aabb fat = ComputeAabb(Place(s, body.position, body.rotation)).Expanded(kAabbMargin);
    s.proxy = w.broadphase.Create(fat, index, body.type == BodyType::Static);
}

// See world_access.h.
void RemoveProxy(WorldData& w, uint32_t index) {
    Shape& s = w.shapes[index];
    if (s.proxy < 0) return;
    w.broadphase.Destroy(s.proxy);
    s.proxy = -1;
    RemoveShapeContacts(w, index);
}

}  // namespace engine::physics::detail
