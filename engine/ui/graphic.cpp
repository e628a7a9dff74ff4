/*
 * Keeps a graphic's quads between draws: AppendKeptDraw has the subclass draw again only when the
 * context or its look has changed, then appends the kept list to the frame's.
 */
#include "engine/ui/graphic.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Bit for bit: a value drawn differently (-0 for 0) is a change, the same NaN is not.
bool SameContext(const UiDrawContext& a, const UiDrawContext& b) {
    static_assert(sizeof(UiRect) == 16 && sizeof(UiAffine) == 16 && sizeof(glm::vec4) == 16,
                  "plain floats, no padding");
    return std::memcmp(&a.rect, &b.rect, sizeof a.rect) == 0 &&
           std::memcmp(&a.toScreen, &b.toScreen, sizeof a.toScreen) == 0 &&
           std::memcmp(&a.tint, &b.tint, sizeof a.tint) == 0 && a.canvas == b.canvas;
}

}  // namespace

float UiDrawContext::lengthScale() const {
    // A mirrored axis is negative, and without fabs it would cancel the other: (-2, 1) gives 1.5.
    return (std::fabs(toScreen.scale.x) + std::fabs(toScreen.scale.y)) * 0.5f;
}

bool Graphic::KeptDrawCurrent(const UiDrawContext& context) const {
    return keptValid_ && SameContext(context, keptContext_) && LookUnchanged(context);
}

void Graphic::AppendKeptDraw(const UiDrawContext& context, UiDrawList& list) {
    if (!KeptDrawCurrent(context)) {
        kept_.Clear(list.screenSize());
        AppendDraw(context, kept_);
        // Context and look are remembered along with the quads, so the next comparison is against
        // what those were made from.
        keptContext_ = context;
        RememberLook(context);
        keptValid_ = true;
    }
    list.Append(kept_);
}

}  // namespace engine
