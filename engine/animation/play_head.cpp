/*
 * Moves through a set's states in a loop, where each round uses the time up to the end of a state
 * and carries the rest into the next round. From 0.9 in a looping state of 1 s, a step of 0.3
 * fires the events up to 1.0, wraps and ends at 0.2.
 */
#include "engine/animation/play_head.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_set.h"

namespace engine::internal {

void PlayHead::Start(int state) {
    state_ = state;
    time_ = 0.0;
    nextEvent_ = 0;
    ended_ = false;
}

bool PlayHead::Advance(const AnimationSet& set, double dt, const EventCall& call) {
    if (state_ < 0) return true;
    double remaining = std::max(dt, 0.0);
    for (;;) {
        const AnimationState& state = set.states()[state_];
        const double length = state.length;
        const double end = time_ + remaining;
        const double stop = std::min(end, length);
        // Events from the cursor on, up to and including the time reached.
        while (nextEvent_ < state.events.size() && state.events[nextEvent_].time <= stop) {
            const AnimationEvent& event = state.events[nextEvent_];
            time_ = std::max(time_, static_cast<double>(event.time));
            // The cursor moves on before the call, so a stopped head does not fire this event
            // twice, and a call that starts another state keeps that state's fresh cursor.
            ++nextEvent_;
            if (!call(event)) return false;
        }
        if (end < length) {
            time_ = end;
            return true;
        }
        remaining = end - length;
        if (state.loop) {
            // Whole cycles without events change nothing.
            if (state.events.empty()) remaining = std::fmod(remaining, length);
            time_ = 0.0;
            nextEvent_ = 0;
            continue;  // the wrap passes the events at time 0 again
        }
        if (state.next >= 0) {
            Start(state.next);
            continue;
        }
        time_ = length;
        ended_ = true;
        return true;
    }
}

}  // namespace engine::internal
