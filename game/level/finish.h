// Marks the finish line of a stage; the level's progress is measured towards it.
#pragma once

#include "engine/scene/component.h"

namespace game {

class Finish : public engine::Component {
public:
    ENGINE_COMPONENT(Finish, engine::Component)
};

}  // namespace game
