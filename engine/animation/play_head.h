// Where an animator is in its set: the state, the time into it and the next of its events to
// fire. Moving it fires the events passed, in time order, wraps loops and goes on to next states.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {
class AnimationSet;
struct AnimationEvent;
}  // namespace engine

namespace engine::internal {

class PlayHead {
public:
    // Called for each event passed; returning false stops the play-head where it is.
    using EventCall = std::function<bool(const AnimationEvent&)>;

    // The state from its beginning; its events at time 0 fire at the next Advance.
    void Start(int state);
    void Clear() { *this = PlayHead(); }

    int state() const { return state_; }
    double time() const { return time_; }
    // A non-looping state without a next state has reached its end and holds there.
    bool ended() const { return ended_; }

    // Moves dt seconds on. The time left at the end of a non-looping state carries into its next
    // state. False when an event call stopped it (the rest of dt is dropped).
    bool Advance(const AnimationSet& set, double dt, const EventCall& call);

private:
    int state_ = -1;
    double time_ = 0.0;
    size_t nextEvent_ = 0;
    bool ended_ = false;
};

}  // namespace engine::internal
