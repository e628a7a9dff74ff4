// A control that, while active, takes every touch anywhere on the screen: nothing drawn below
// it (earlier in drawing order) receives a press. Controls above it still do.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class InputBlocker : public Component {
public:
    ENGINE_COMPONENT(InputBlocker, Component)
};

}  // namespace engine
