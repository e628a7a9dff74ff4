/*
 * Queues touch and back events as they arrive, then replays them in order at BeginFrame to build
 * the frame's pointer, finger list and back flag. The Apply handlers share fingers_ and
 * primaryId_: after each event primaryId_ is kNoTouch exactly when fingers_ is empty, and
 * otherwise names a finger in the list.
 */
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
void Input::LiftAll() {
    queued_.push_back({EventKind::LiftAll, 0, 0, 0});
}

void Input::Queue(EventKind kind, int id, float x, float y) {
    // A negative id could match kNoTouch and pass for the primary finger.
    if (id < 0 || !std::isfinite(x) || !std::isfinite(y)) {
        LogWarning("input: dropped touch event with id " + std::to_string(id) + " at " +
                   std::to_string(x) + ", " + std::to_string(y));
        return;
    }
    queued_.push_back({kind, id, x, y});
}

void Input::SetMultiTouchEnabled(bool enabled) {
    multiTouch_ = enabled;
}

int Input::TouchCount() const {
    if (multiTouch_) return static_cast<int>(fingers_.size());
    return primaryId_ == kNoTouch ? 0 : 1;
}

void Input::BeginFrame() {
    // Only the one-frame flags are cleared; held and the position carry over, so a resting finger
    // still reads as held.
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
            ApplyMoved(event);
            break;
        case EventKind::Ended:
            ApplyEnded(event);
            break;
        case EventKind::Back:
            backPressed_ = true;
            break;
        case EventKind::LiftAll:
            ApplyLiftAll();
            break;
    }
}

void Input::ApplyBegan(const Event& event) {
    // A second entry would make TouchCount too high.
    if (FindFinger(event.id)) return;  // a repeated down for a finger already down
    fingers_.push_back({event.id, event.x, event.y});
    if (primaryId_ != kNoTouch) return;
    primaryId_ = event.id;
    pointer_.wentDown = true;
    pointer_.held = true;
    pointer_.x = event.x;
    pointer_.y = event.y;
}

void Input::ApplyMoved(const Event& event) {
    Finger* finger = FindFinger(event.id);
    // Moves can still arrive for a finger that LiftAll has already cleared.
    if (!finger) return;
    finger->x = event.x;
    finger->y = event.y;
    if (event.id != primaryId_) return;
    pointer_.x = event.x;
    pointer_.y = event.y;
}

void Input::ApplyEnded(const Event& event) {
    if (!FindFinger(event.id)) return;
    // Erasing keeps the order of the rest, so front() below is the finger down longest.
    std::erase_if(fingers_, [&event](const Finger& finger) { return finger.id == event.id; });
    if (event.id != primaryId_) return;
    pointer_.wentUp = true;
    if (fingers_.empty()) {
        primaryId_ = kNoTouch;
        pointer_.held = false;
        pointer_.x = event.x;
        pointer_.y = event.y;
        return;
    }
    // Another finger is still down: it takes over where it is, as a new press, so a drag goes
    // on from there without the jump from one finger's place to the other's.
    const Finger& next = fingers_.front();
    // held stays true through the handover. With fingers 3 and 5 down, lifting 3 makes 5 the
    // pointer at its last known place, with wentUp and wentDown both set.
    primaryId_ = next.id;
    pointer_.wentDown = true;
    pointer_.x = next.x;
    pointer_.y = next.y;
}

void Input::ApplyLiftAll() {
    // No position comes with this event, so the pointer stays at its last one.
    if (primaryId_ != kNoTouch) {
        pointer_.wentUp = true;
        pointer_.held = false;
    }
    primaryId_ = kNoTouch;
    fingers_.clear();
}

Input::Finger* Input::FindFinger(int id) {
    for (Finger& finger : fingers_)
        if (finger.id == id) return &finger;
    return nullptr;
}

}  // namespace engine
