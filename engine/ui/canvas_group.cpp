#include "engine/ui/canvas_group.h"

#include "engine/scene/engine_services.h"
#include "engine/time/clock.h"

namespace engine {

void CanvasGroup::OnEnable() {
    ++showing_;
    OpenAfter(openingSeconds);
}

void CanvasGroup::Close() {
    closed_ = true;
    ++showing_;
}

void CanvasGroup::OpenAfter(float seconds) {
    // Opening changes nothing for a press already taken (none can be taken while shut);
    // shutting again does.
    if (seconds > 0.0f) ++showing_;
    closed_ = false;
    opensAt_ = engine().clock().realtime() + static_cast<double>(seconds);
}

bool CanvasGroup::open() const {
    return !closed_ && engine().clock().realtime() >= opensAt_;
}

}  // namespace engine
