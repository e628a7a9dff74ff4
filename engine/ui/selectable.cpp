#include "engine/ui/selectable.h"

namespace engine {

bool Selectable::TakesPresses() const {
    return interactable && groupAllows_ && isActiveAndEnabled();
}

void Selectable::OnDisable() {
    pressed_ = false;
    pointerOver_ = false;
}

}  // namespace engine
