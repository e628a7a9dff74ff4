// Ids of scene objects and components (generational: stale ids read as gone).
#pragma once

#include "engine/core/handle.h"

namespace engine {

struct ObjectTag;
struct ComponentTag;
using ObjectId = GenerationalId<ObjectTag>;
using ComponentId = GenerationalId<ComponentTag>;

class Scene;
class Object;
class Component;
class Collider;  // defined by the physics module

}  // namespace engine
