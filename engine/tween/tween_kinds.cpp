// The kinds of tween the game uses, each a start-value reader and a setter over a target.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/refs.h"
#include "engine/tween/internal/tween_start.h"
#include "engine/tween/tweens.h"

namespace engine::tween {

namespace internal {

// Callers answer a refusal with a default Tween, whose setters do nothing, so chained calls such
// as SetDelay still work. A duration of exactly 0 is accepted; NaN and infinity fail the finite
// test.
bool AcceptsInputs(const char* kind, bool finiteGoal, float duration) {
    if (finiteGoal && Finite(duration) && duration >= 0.0f) return true;
    LogWarning(std::string("tween ") + kind +
               " refused: the goal must be finite and the duration a finite number >= 0");
    return false;
}

// Only the ids of the target are stored, not the reference, so the definition may outlive the
// object. `begin` is not called here: it runs in a later LateFrame, which leaves the caller time
// to chain settings onto the returned handle.
Tween Launch(Object& key, ComponentId component, float duration, TweenBegin begin, Ease ease) {
    TweenDef def;
    def.targetObject = key.id();
    def.targetComponent = component;
    def.duration = duration;
    def.ease = ease;
    def.begin = std::move(begin);
    Tweens& tweens = Tweens::Of(key.scene().engine());
    return Tween(&tweens, tweens.Start(std::move(def)));
}

}  // namespace internal

namespace {

using internal::Accepts;
using internal::Between;
using internal::Launch;

constexpr float kTwoPi = 6.28318531f;

// A vector tween of an object's transform: read the start with `get`, write with `set`.
template <class Get, class Set>
Tween TransformTween(const char* kind, Object& target, glm::vec3 goal, float duration, Get get,
                     Set set) {
    if (!Accepts(kind, goal, duration)) return {};
    // The closures outlive this call, so they hold a ref instead of the reference and look the
    // object up again at every step.
    ObjectRef ref = target;
    return Launch(target, {}, duration, [ref, goal, get, set]() -> std::function<void(float)> {
        Object* object = ref.get();
        if (!object) return nullptr;
        // Read when the tween begins, not when it is made, so a delayed tween starts from wherever
        // the object is by then.
        const glm::vec3 from = get(*object);
        return [ref, from, goal, set](float t) {
            if (Object* at = ref.get()) set(*at, Between(from, goal, t));
        };
    });
}

}  // namespace

Tween ScaleTo(Object& target, glm::vec3 goal, float duration) {
    return TransformTween(
        "ScaleTo", target, goal, duration, [](Object& o) { return o.transform().localScale(); },
        [](Object& o, glm::vec3 v) { o.transform().SetLocalScale(v); });
}

Tween ScaleTo(Object& target, float goal, float duration) {
    return ScaleTo(target, glm::vec3(goal), duration);
}

Tween MoveTo(Object& target, glm::vec3 goal, float duration) {
    return TransformTween(
        "MoveTo", target, goal, duration, [](Object& o) { return o.transform().position(); },
        [](Object& o, glm::vec3 v) { o.transform().SetPosition(v); });
}

Tween LocalMoveTo(Object& target, glm::vec3 goal, float duration) {
    return TransformTween(
        "LocalMoveTo", target, goal, duration,
        [](Object& o) { return o.transform().localPosition(); },
        [](Object& o, glm::vec3 v) { o.transform().SetLocalPosition(v); });
}

// Adds increments instead of writing positions between a start and a goal. With an offset of 10 on
// one axis, a step at t = 0.3 adds 3 and the next at t = 0.5 adds 2; the final step at t = 1 adds
// whatever is left. Killing it midway without completing keeps the part already added.
Tween MoveBy(Object& target, glm::vec3 offset, float duration) {
    if (!Accepts("MoveBy", offset, duration)) return {};
    ObjectRef ref = target;
    return Launch(target, {}, duration, [ref, offset]() -> std::function<void(float)> {
        if (!ref) return nullptr;
        // Only the part of the offset not yet applied is added, so other moves keep theirs.
        auto applied = std::make_shared<glm::vec3>(0.0f);
        // The running total sits behind a shared pointer because std::function needs a copyable
        // callable: copies of this setter then share one total instead of each counting from its
        // own.
        return [ref, offset, applied](float t) {
            Object* at = ref.get();
            if (!at) return;
            const glm::vec3 now = offset * t;
            at->transform().SetPosition(at->transform().position() + now - *applied);
            *applied = now;
        };
    });
}

Tween LocalMoveXTo(Object& target, float goal, float duration) {
    if (!Accepts("LocalMoveXTo", goal, duration)) return {};
    ObjectRef ref = target;
    return Launch(target, {}, duration, [ref, goal]() -> std::function<void(float)> {
        Object* object = ref.get();
        if (!object) return nullptr;
        const float from = object->transform().localPosition().x;
        return [ref, from, goal](float t) {
            Object* at = ref.get();
            if (!at) return;
            // The whole position is read afresh at each step and written back with only x
            // replaced; keeping the vector from the start would undo changes to y and z.
            glm::vec3 position = at->transform().localPosition();
            position.x = Between(from, goal, t);
            at->transform().SetLocalPosition(position);
        };
    });
}

namespace {

// A punch's offset at progress t, as a fraction of the punch: whole swings of a sine whose
// backward half is scaled by the elasticity, fading linearly to nothing at the end.
float PunchWave(float t, int swings, float elasticity) {
    // Zero at t = 1 makes PunchScale's last step write exactly the resting scale.
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    const float wave = std::sin(kTwoPi * static_cast<float>(swings) * t);
    // With 2 swings and an elasticity of 0.5, t = 0.125 is the first forward peak, 1 * 0.875 =
    // 0.875, and t = 0.625 the second, 0.375. Between them, t = 0.375 gives -0.5 * 0.625 =
    // -0.3125.
    return (wave >= 0.0f ? wave : wave * elasticity) * (1.0f - t);
}

}  // namespace

Tween PunchScale(Object& target, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    // The second check differs only in testing the elasticity, and it runs only if the first
    // passed, so a refusal logs one line.
    if (!Accepts("PunchScale", punch, duration) || !Accepts("PunchScale", elasticity, duration)) {
        return {};
    }
    // A whole number of swings lets the sine come back to zero at the end. A vibrato of 10 over
    // 0.2 seconds gives 2; over 0.04 seconds it rounds to 0 and is raised to 1, as is a negative
    // vibrato.
    const float swingsWanted = std::round(static_cast<float>(std::max(vibrato, 0)) * duration);
    // The cap is applied while the number is still a float, because converting a float too large
    // for int is undefined.
    const int swings = std::max(1, static_cast<int>(std::min(swingsWanted, 1000.0f)));
    const float springBack = std::clamp(elasticity, 0.0f, 1.0f);
    ObjectRef ref = target;
    TweenBegin begin = [ref, punch, swings, springBack]() -> std::function<void(float)> {
        Object* object = ref.get();
        if (!object) return nullptr;
        // Every step is computed from this scale, so changes made to the scale by others during
        // the punch are overwritten.
        const glm::vec3 rest = object->transform().localScale();
        return [ref, rest, punch, swings, springBack](float t) {
            if (Object* at = ref.get())
                at->transform().SetLocalScale(rest + punch * PunchWave(t, swings, springBack));
        };
    };
    // Passed explicitly because Launch defaults to OutQuad, which would crowd the swings towards
    // the start.
    return Launch(target, {}, duration, std::move(begin), Ease::Linear);
}

Tween FloatTo(Component& target, std::function<float()> get, std::function<void(float)> set,
              float goal, float duration) {
    // An empty getter or setter also yields a default Tween, but without a log line; calling an
    // empty std::function later would throw.
    if (!Accepts("FloatTo", goal, duration) || !get || !set) return {};
    // `get` runs once at the begin and `set` at every step. Advance checks the component before
    // either runs, but anything else they capture must stay valid for as long as the tween lives.
    return Launch(target.object(), target.id(), duration,
                  [get, set, goal]() -> std::function<void(float)> {
                      const float from = get();
                      return [from, goal, set](float t) { set(Between(from, goal, t)); };
                  });
}

Tween FloatTo(Object& target, std::function<float()> get, std::function<void(float)> set,
              float goal, float duration) {
    if (!Accepts("FloatTo", goal, duration) || !get || !set) return {};
    // With a null component this shares its key with the object's transform tweens, so Kill on the
    // object ends it too.
    return Launch(target, {}, duration, [get, set, goal]() -> std::function<void(float)> {
        const float from = get();
        return [from, goal, set](float t) { set(Between(from, goal, t)); };
    });
}

Tween FieldOfViewTo(Camera& camera, float goal, float duration) {
    // The ref is captured because both lambdas run in later frames, when the camera may be gone.
    Ref<Camera> ref = &camera;
    return FloatTo(
        camera, [ref] { return ref ? ref->fieldOfView : 0.0f; },
        [ref](float v) {
            if (Camera* at = ref.get()) at->fieldOfView = v;
        },
        goal, duration);
}

// Matches only tweens keyed by the object itself; those keyed by one of its components, such as a
// camera's field of view, keep running.
int Kill(const Object& target) {
    return Tweens::Of(target.scene().engine()).KillTweensOf(target);
}

int Kill(const Component& target) {
    return Tweens::Of(target.scene().engine()).KillTweensOf(target);
}

}  // namespace engine::tween
