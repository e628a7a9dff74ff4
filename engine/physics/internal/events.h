// Begin events of solid contacts and trigger overlaps; see events.cpp.
#pragma once

namespace engine::physics::detail {

struct WorldData;

// Decides touching and overlap after the solve and records this step's begin events.
void CollectBeginEvents(WorldData& world);

}  // namespace engine::physics::detail
