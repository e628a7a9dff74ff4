// The animation player of an object: plays one state at a time from its animation set, writing
// the state's tracks to the object's parts and calling the operations of its events.
//
// - Play(state) switches to a state from time 0; an unknown name is refused with a warning.
// - The component's enabled flag is its on/off switch: switched off it holds its pose and its
//   play-head stays where it is; switched on again it carries on from there.
// - When it starts it plays its default state (unless a state was played before). When its
//   object is activated again after being inactive, it starts over from the default state.
// - It advances once a frame, after the every-frame calls, by the scaled frame time, or by the
//   real one with realTime (for screens that move while the game is paused). A state played
//   during a frame starts counting from the next frame, as a routine started then would.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_set.h"
#include "engine/animation/play_head.h"
#include "engine/animation/pose_binding.h"
#include "engine/scene/component.h"

namespace engine {

class Animator : public Component {
public:
    ENGINE_COMPONENT(Animator, Component)
    std::shared_ptr<AnimationSet> animations;  // the states it can play
    std::string defaultState;                  // empty: the set's own default
    bool realTime = false;                     // advance independently of the time scale

    // Switches to the state from time 0; false (with a warning, changing nothing) if the set
    // has no state of that name.
    bool Play(const std::string& state);
    bool HasState(std::string_view state) const;

    // The state playing; empty when none is.
    const std::string& stateName() const;
    // Seconds into the state: within the current cycle for a loop, its length once a
    // non-looping state has ended.
    double stateTime() const { return head_.time(); }
    // A non-looping state without a next state has played to its end.
    bool stateEnded() const { return head_.ended(); }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    // One frame: moves the play-head dt seconds, fires the events passed, writes the pose.
    void Advance(double dt);
    bool FireEvent(const AnimationEvent& event);
    void PlayDefault();
    bool Running() const;

    std::shared_ptr<const AnimationSet> playing_;  // the set the current state belongs to
    internal::PlayHead head_;
    internal::PoseBinding binding_;
    uint64_t playedInFrame_ = 0;
    uint32_t plays_ = 0;  // counts Play calls, so an event can tell it was played over
    bool stateEntered_ = false;
    bool poseDirty_ = false;
    bool restartOnEnable_ = false;
    std::vector<const AnimationEvent*> failedEvents_;  // warned about once each
};

}  // namespace engine
