/*
 * Decides whether a control accepts a press, counts its showings, and clears the press state on
 * disabling so that none survives into the next showing.
 */
#include "engine/ui/selectable.h"

namespace engine {

bool Selectable::TakesPresses() const {
    return interactable && groupAllows_ && groupOpen_ && isActiveAndEnabled();
}

void Selectable::OnEnable() {
    ++shown_;
}

void Selectable::OnDisable() {
    pressed_ = false;
    pointerOver_ = false;
}

}  // namespace engine
