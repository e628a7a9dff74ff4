/*
 * Turns a level's live colliders into flat rectangles and round props, and answers where floor
 * lies across the track at a given z. ReadTrack takes a snapshot: the floor rectangles are copied
 * numbers, while each prop also keeps a reference to its collider, so DropTakenProps can later ask
 * whether it is still switched on. SpansAt and Supported both go through JoinedSpansAt, so they
 * agree on which pieces make one floor.
 */
#include "game/sim/bot/track_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/flow/game_manager.h"

namespace game::bot {

namespace {

constexpr float kGroundTolerance = 0.05f;

// The world-space box of an axis-aligned box collider (rotations are ignored: floors are flat).
void BoxExtents(const engine::BoxCollider& box, glm::vec3& low, glm::vec3& high) {
    const engine::Transform& at = box.transform();
    const glm::vec3 scale = at.lossyScale();
    const glm::vec3 centre = at.position() + box.center() * scale;
    // The absolute value keeps low below high when a scale is negative: a size of 4 at scale -0.5
    // gives -2, then a half extent of 1.
    const glm::vec3 half = glm::abs(box.size() * scale) * 0.5f;
    low = centre - half;
    high = centre + half;
}

}  // namespace

void JoinedSpansAt(std::span<const FloorRect> floor, float z, std::vector<Span>* spans) {
    constexpr float kJoin = 0.01f;  // pieces laid side by side count as one floor
    spans->clear();
    for (const FloorRect& rect : floor) {
        // Both ends count, so at the z where one piece stops and the next starts, both are found
        // and no gap appears at the seam.
        if (z >= rect.minZ && z <= rect.maxZ) spans->push_back({rect.minX, rect.maxX});
    }
    // Sorting by left edge lets the loop below compare each span with the last kept one alone.
    std::sort(spans->begin(), spans->end(),
              [](const Span& a, const Span& b) { return a.minX < b.minX; });
    // Joined in place: the kept spans are always at or before the one being read.
    size_t kept = 0;
    for (size_t i = 0; i < spans->size(); ++i) {
        const Span span = (*spans)[i];
        // With [0, 2], [2.005, 3] and [3.5, 4], the second starts before 2.01 and joins to make
        // [0, 3]; the third starts past 3.01 and stays separate. The larger right edge is kept
        // because a piece may lie wholly inside the one before it.
        if (kept > 0 && span.minX <= (*spans)[kept - 1].maxX + kJoin) {
            (*spans)[kept - 1].maxX = std::max((*spans)[kept - 1].maxX, span.maxX);
        } else {
            (*spans)[kept++] = span;
        }
    }
    spans->resize(kept);
}

std::vector<Span> TrackMap::SpansAt(float z) const {
    std::vector<Span> spans;
    JoinedSpansAt(floor, z, &spans);
    return spans;
}

// The margin is taken from the joined spans, so a seam between touching pieces is not an edge.
// With margin 0.45 the span [0, 2] accepts x from 0.45 to 1.55, and a span narrower than twice the
// margin accepts nothing.
bool TrackMap::Supported(float x, float z, float margin) const {
    for (const Span& span : SpansAt(z)) {
        if (x >= span.minX + margin && x <= span.maxX - margin) return true;
    }
    return false;
}

void TrackMap::DropTakenProps() {
    std::erase_if(props, [](const PropSpot& prop) {
        const engine::Collider* collider = prop.collider.get();
        return !collider || !collider->enabled();
    });
}

TrackMap ReadTrack(const engine::Object& levelRoot) {
    TrackMap map;
    // The extremes are swapped at the start so that the first floor piece sets both. If no piece
    // is found, minX stays above maxX, so check that floor is not empty before using them.
    map.minX = std::numeric_limits<float>::max();
    map.maxX = std::numeric_limits<float>::lowest();
    for (engine::BoxCollider* box : levelRoot.GetComponentsInChildren<engine::BoxCollider>()) {
        if (box->isTrigger() || box->attachedRigidbody() || !box->enabled()) continue;
        glm::vec3 low, high;
        BoxExtents(*box, low, high);
        // A top at y 0.04 or -0.04 counts as ground; one at 0.06 does not.
        if (std::fabs(high.y) > kGroundTolerance) continue;
        if (!std::isfinite(low.x) || !std::isfinite(high.x) || !std::isfinite(low.z) ||
            !std::isfinite(high.z)) {
            // No ball ever reaches it, and the plan's sizes are taken from the floor.
            engine::LogError("bot: floor '" + box->object().name() +
                             "' reaches no finite place; left out of the track");
            continue;
        }
        map.floor.push_back({low.x, high.x, low.z, high.z});
        map.minX = std::min(map.minX, low.x);
        map.maxX = std::max(map.maxX, high.x);
    }
    for (engine::SphereCollider* sphere :
         levelRoot.GetComponentsInChildren<engine::SphereCollider>()) {
        if (!sphere->object().CompareTag("Props") || !sphere->enabled()) continue;
        const engine::Transform& at = sphere->transform();
        const glm::vec3 scale = glm::abs(at.lossyScale());
        // The largest axis scale sets the radius: 0.5 under scale (1, 2, 1) becomes 1.
        map.props.push_back(
            {at.position(), sphere->radius() * std::max({scale.x, scale.y, scale.z}), sphere});
    }
    if (const auto* level = levelRoot.GetComponent<LevelController>()) {
        // Without a level controller or a finish object, finishZ keeps its default of 0.
        if (engine::Object* line = level->finish.get())
            map.finishZ = line->transform().position().z;
    }
    return map;
}

}  // namespace game::bot
