/*
 * Joins a play-head to a pose: Play binds the set to the object's parts, and each Advance moves
 * the head, fires the events passed and then writes the pose. Event calls run operations in the
 * middle of that, so the code after them checks that the animator still exists and runs before
 * going on. The set being played is kept in playing_, apart from the public animations field, so
 * replacing that field does not disturb the current state.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/operations.h"
#include "engine/scene/refs.h"
#include "engine/time/clock.h"

namespace engine {

bool Animator::Play(const std::string& state) {
    const std::shared_ptr<const AnimationSet> set = animations;
    const int index = set ? set->FindState(state) : -1;
    if (index < 0) {
        LogWarning("animator on '" + object().name() + "': no state named '" + state + "'" +
                   (set ? "" : " (it has no animation set)"));
        return false;
    }
    // Binding looks the parts up by name, so a set that is already bound is not bound again. The
    // remembered failures point at events of the earlier set and go with it.
    if (!binding_.IsBoundTo(set.get())) {
        binding_.Bind(set, object());
        failedEvents_.clear();
    }
    playing_ = set;
    head_.Start(index);
    // Advance uses a step of 0 in this same frame: a state played in frame 10 stands at time 0
    // there and moves from frame 11 on.
    playedInFrame_ = engine().clock().frameCount();
    ++plays_;
    stateEntered_ = true;
    return true;
}

bool Animator::HasState(std::string_view state) const {
    return animations && animations->FindState(state) >= 0;
}

const std::string& Animator::stateName() const {
    static const std::string kNone;
    return head_.state() >= 0 ? playing_->states()[head_.state()].name : kNone;
}

void Animator::OnEnable() {
    AnimationSystem::Of(engine()).Add(*this);
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        // Before the first start this is left to OnStart, which keeps a state that was played
        // earlier.
        if (started()) PlayDefault();
    }
}

void Animator::OnStart() {
    if (head_.state() < 0) PlayDefault();
}

void Animator::OnDisable() {
    // Still enabled itself: its object went inactive (or is going), rather than the switch.
    if (enabled()) restartOnEnable_ = true;
    if (AnimationSystem* system = engine().GetSystem<AnimationSystem>()) system->Remove(*this);
}

void Animator::PlayDefault() {
    if (!defaultState.empty()) {
        Play(defaultState);
    } else if (animations && animations->defaultState() >= 0) {
        Play(animations->states()[animations->defaultState()].name);
    }
}

bool Animator::Running() const {
    return isActiveAndEnabled() && !object().destroyPending();
}

void Animator::Advance(double dt) {
    if (head_.state() < 0) return;
    if (playedInFrame_ == engine().clock().frameCount()) dt = 0.0;
    const Ref<Animator> self = this;
    const std::shared_ptr<const AnimationSet> set = playing_;  // kept through the event calls
    const int stateBefore = head_.state();
    const double timeBefore = head_.time();
    head_.Advance(*set, dt, [this](const AnimationEvent& event) { return FireEvent(event); });
    // An event may have destroyed the animator or its object, or switched it off: the pose
    // stays as it was.
    if (!self.get() || !Running()) return;
    // A state reached through next does not pass through Play, so the index is compared too; the
    // flag covers playing the same state again.
    if (stateEntered_ || head_.state() != stateBefore) {
        binding_.RestoreUndriven(head_.state(), scene());
        stateEntered_ = false;
        poseDirty_ = true;
    }
    if (poseDirty_ || head_.time() != timeBefore) {
        binding_.Apply(playing_->states()[head_.state()], static_cast<float>(head_.time()),
                       scene());
        poseDirty_ = false;
    }
}

bool Animator::FireEvent(const AnimationEvent& event) {
    const Ref<Animator> self = this;
    const uint32_t plays = plays_;
    OperationResult result;
    std::string error;
    const Operations& operations = Operations::Of(scene());
    // One warning for each event, as a looping state would otherwise log the same failure in every
    // cycle.
    if (!operations.CallOnObject(event.operation, object(), event.args, result, error) &&
        std::find(failedEvents_.begin(), failedEvents_.end(), &event) == failedEvents_.end()) {
        failedEvents_.push_back(&event);
        LogWarning("animator on '" + object().name() + "': event " + event.operation + " at " +
                   ShortestText(event.time) + " s of '" + stateName() + "' failed: " + error);
    }
    // Carry on unless the call played another state, or took the animator away or off.
    return self.get() && plays_ == plays && Running();
}

}  // namespace engine
