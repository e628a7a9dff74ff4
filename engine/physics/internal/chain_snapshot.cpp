/*
 * Records an object's parent chain from the leaf up, then walks it in the same order to compare
 * it, stopping at the first difference.
 */
#include "engine/physics/internal/chain_snapshot.h"

#include "engine/scene/object.h"

namespace engine::physics::detail {

bool ChainSnapshot::Matches(const Object& leaf) const {
    size_t i = 0;
    for (const Object* at = &leaf; at; at = at->parent(), ++i) {
        // The chain has outgrown the record; an empty snapshot also fails here, at the leaf
        // itself.
        if (i == links_.size()) return false;
        const Link& link = links_[i];
        const Transform& t = at->transform();
        // Values, not identities, decide: an equal chain gives an equal pose.
        if (link.object != at || link.position != t.localPosition ||
            link.rotation != t.localRotation || link.scale != t.localScale) {
            return false;
        }
    }
    // A chain that got shorter fails here: 2 links walked against 3 stored is no match.
    return i == links_.size();
}

void ChainSnapshot::Take(const Object& leaf) {
    links_.clear();
    for (const Object* at = &leaf; at; at = at->parent()) {
        const Transform& t = at->transform();
        links_.push_back({at, t.localPosition, t.localRotation, t.localScale});
    }
}

}  // namespace engine::physics::detail
