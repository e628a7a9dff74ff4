// Makes its object's rectangle the platform's safe area (the screen less notches, rounded
// corners and the home indicator), whatever its anchors say; content anchored inside it stays
// clear of them. Its local scale still applies.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class SafeArea : public Component {
public:
    ENGINE_COMPONENT(SafeArea, Component)
};

}  // namespace engine
