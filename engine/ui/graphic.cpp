#include "engine/ui/graphic.h"

#include <cmath>

namespace engine {

float UiDrawContext::lengthScale() const {
    return (std::fabs(toScreen.scale.x) + std::fabs(toScreen.scale.y)) * 0.5f;
}

}  // namespace engine
