#include "game/ui/ui_shake.h"

#include <cmath>

#include <glm/ext/scalar_constants.hpp>

#include "engine/app/engine.h"
#include "engine/scene/refs.h"

namespace game {

engine::Tween ShakeX(engine::RectTransform& rect, float reach, float seconds, int swings) {
    // Completed, the running one leaves the rect where it found it.
    engine::Tweens::Of(rect.engine()).KillTweensOf(rect, true);
    const float rest = rect.anchoredPosition.x;
    const float turns = 2.0f * glm::pi<float>() * static_cast<float>(swings);
    engine::Ref<engine::RectTransform> target = &rect;
    return engine::tween::FloatTo(
               rect, [] { return 0.0f; },
               [target, rest, reach, turns](float progress) {
                   engine::RectTransform* at = target.get();
                   if (!at) return;
                   // Dying away to nothing: at progress 1 the offset is exactly 0.
                   at->anchoredPosition.x =
                       rest + reach * std::sin(turns * progress) * (1.0f - progress);
               },
               1.0f, seconds)
        .SetEase(engine::Ease::Linear)
        .SetRealTime(true);
}

}  // namespace game
