// Ids of scene objects and components (generational: stale ids read as gone).
#pragma once

#include "engine/core/ids.h"

namespace engine {

class Scene;
class Object;
class Component;
class Collider;  // defined by the physics module

}  // namespace engine
