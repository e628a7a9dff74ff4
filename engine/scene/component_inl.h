// Inline members of Component that need Object and Scene (included by scene.h once both are
// known).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {

inline Transform& Component::transform() const {
    return object_->transform();
}
inline Scene& Component::scene() const {
    return object_->scene();
}
inline EngineServices& Component::engine() const {
    return object_->scene().engine();
}

}  // namespace engine
