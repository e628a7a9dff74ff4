/*
 * Each update either lifts the finger that an earlier one put down, or asks Wanted for a control
 * and touches its centre once the same one has stayed wanted long enough. down_ decides between
 * the two, so a press and its release never share an update.
 */
#include "game/autopilot.h"

#include "engine/app/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/sim/scenario_ui.h"
#include "game/ui/ui_manager.h"

namespace game {

Autopilot& Autopilot::Add(engine::Engine& engine) {
    return engine.scene().CreateObject("Autopilot").AddComponent<Autopilot>();
}

engine::Selectable* Autopilot::Wanted(std::string* path) {
    const UIManager* screens = UIManager::Instance();
    if (!screens || screens->blocking()) return nullptr;
    for (const char* candidate : kControls) {
        engine::Selectable* control = FindControl(engine(), candidate);
        if (!control || !control->TakesPresses()) continue;
        const auto* rect = control->object().GetComponent<engine::RectTransform>();
        if (!rect || !rect->laidOut()) continue;
        *path = candidate;
        return control;
    }
    return nullptr;
}

void Autopilot::OnUpdate() {
    engine::Input& input = engine().input();
    if (down_) {
        // Up where it went down, in the frame after the press was seen.
        input.TouchEnded(kFinger, down_->x, down_->y);
        down_.reset();
        // Makes a control that is still shown wait the full time again.
        seen_ = nullptr;
        return;
    }
    const double now = engine().clock().realtime();
    std::string path;
    engine::Selectable* control = Wanted(&path);
    // Any change, to or from null too, restarts the wait: first seen at 10.0, a control is pressed
    // at 10.5 or later.
    if (control != seen_.get()) {
        seen_ = control;
        seenSince_ = now;
        return;
    }
    if (!control || now - seenSince_ < kSettleSeconds) return;
    // Not null here: Wanted returns only controls with a laid-out RectTransform.
    const auto* rect = control->object().GetComponent<engine::RectTransform>();
    down_ = rect->screenRect().centre();
    input.TouchBegan(kFinger, down_->x, down_->y);
    ++presses_;
    lastPressed_ = path;
}

}  // namespace game
