#include "engine/render/camera.h"

#include "engine/app/engine.h"

namespace engine {

float Camera::aspect() const {
    const Platform& platform = engine().platform();
    const int height = platform.ScreenHeight();
    return height > 0 ? static_cast<float>(platform.ScreenWidth()) / static_cast<float>(height)
                      : 1.0f;
}

}  // namespace engine
