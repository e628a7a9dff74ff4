#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

void Input::TouchBegan(int id, float x, float y) {
    Queue(EventKind::Began, id, x, y);
}
void Input::TouchMoved(int id, float x, float y) {
    Queue(EventKind::Moved, id, x, y);
}
void Input::TouchEnded(int id, float x, float y) {
    Queue(EventKind::Ended, id, x, y);
}
void Input::BackPressed() {
    queued_.push_back({EventKind::Back, 0, 0, 0});
}

void Input::Queue(EventKind kind, int id, float x, float y) {
    if (id < 0 || !std::isfinite(x) || !std::isfinite(y)) {
        LogWarning("input: dropped touch event with id " + std::to_string(id) + " at " +
                   std::to_string(x) + ", " + std::to_string(y));
        return;
    }
    queued_.push_back({kind, id, x, y});
}

void Input::SetMultiTouchEnabled(bool enabled) {
    multiTouch_ = enabled;
    if (!enabled) std::erase_if(downIds_, [this](int id) { return id != primaryId_; });
}

void Input::BeginFrame() {
    pointer_.wentDown = false;
    pointer_.wentUp = false;
    backPressed_ = false;
    for (const Event& event : queued_)
        Apply(event);
    queued_.clear();
}

void Input::Apply(const Event& event) {
    switch (event.kind) {
        case EventKind::Began:
            ApplyBegan(event);
            break;
        case EventKind::Moved:
            if (event.id == primaryId_) {
                pointer_.x = event.x;
                pointer_.y = event.y;
            }
            break;
        case EventKind::Ended:
            ApplyEnded(event);
            break;
        case EventKind::Back:
            backPressed_ = true;
            break;
    }
}

void Input::ApplyBegan(const Event& event) {
    if (IsDown(event.id)) return;  // a repeated down for a touch already tracked
    if (primaryId_ == kNoTouch) {
        primaryId_ = event.id;
        pointer_.wentDown = true;
        pointer_.held = true;
        pointer_.x = event.x;
        pointer_.y = event.y;
    } else if (!multiTouch_) {
        return;  // single touch: ignore other fingers until the primary lifts
    }
    downIds_.push_back(event.id);
}

void Input::ApplyEnded(const Event& event) {
    if (!IsDown(event.id)) return;
    std::erase(downIds_, event.id);
    if (event.id != primaryId_) return;
    primaryId_ = kNoTouch;
    pointer_.wentUp = true;
    pointer_.held = false;
    pointer_.x = event.x;
    pointer_.y = event.y;
}

bool Input::IsDown(int id) const {
    return std::find(downIds_.begin(), downIds_.end(), id) != downIds_.end();
}

}  // namespace engine
