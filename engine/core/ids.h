// Ids of scene objects and components (generational: stale ids read as gone). Below the scene, so
// the routines can name the component that owns one.
#pragma once

#include "engine/core/handle.h"

namespace engine {

struct ObjectTag;
struct ComponentTag;
using ObjectId = GenerationalId<ObjectTag>;
using ComponentId = GenerationalId<ComponentTag>;

}  // namespace engine
