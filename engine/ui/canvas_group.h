// Settings for a whole subtree (a screen): its alpha multiplies the colour alpha of everything
// below, and with interactable off no control below takes a touch (they still block it).
#pragma once

#include "engine/scene/component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
};

}  // namespace engine
