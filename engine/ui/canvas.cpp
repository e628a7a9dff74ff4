/*
 * Turns a screen size into the canvas's scale, picks the fallback font, and keeps the canvas
 * listed with UiSystem from enable to disable.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine_services.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::ScaleFor(glm::vec2 screen) const {
    const glm::vec2 reference = referenceResolution;
    // Negating the whole test also catches a NaN size, which would otherwise reach the logarithms.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    const float match =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    // A 2160 x 1920 screen on a 1080 x 1920 reference has logs 1 and 0: match 0.5 gives about
    // 1.41, fitWholeReference gives 1.
    const float scale = fitWholeReference ? std::exp2(std::min(byWidth, byHeight))
                                          : std::exp2(byWidth + (byHeight - byWidth) * match);
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

const FontAtlas* Canvas::defaultFont() const {
    if (font) return font.get();
    return sprites ? &sprites->font() : nullptr;
}

void Canvas::OnEnable() {
    UiSystem::Of(engine()).AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* system = engine().GetSystem<UiSystem>()) system->RemoveCanvas(*this);
}

}  // namespace engine
