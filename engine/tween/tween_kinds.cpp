// The kinds of tween the game uses, each a start-value reader and a setter over a target.
#include <cmath>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/refs.h"
#include "engine/tween/tweens.h"

namespace engine::tween {

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(const glm::vec3& v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

// The one guard for tween inputs: a refused tween is logged once and never starts.
template <class Goal>
bool Accepts(const char* kind, const Goal& goal, float duration) {
    if (Finite(goal) && Finite(duration) && duration >= 0.0f) return true;
    LogWarning(std::string("tween ") + kind +
               " refused: the goal must be finite and the duration a finite number >= 0");
    return false;
}

Tween Launch(Object& key, ComponentId component, float duration, TweenBegin begin) {
    TweenDef def;
    def.targetObject = key.id();
    def.targetComponent = component;
    def.duration = duration;
    def.begin = std::move(begin);
    Tweens& tweens = Tweens::Of(key.scene().engine());
    return Tween(&tweens, tweens.Start(std::move(def)));
}

// A vector tween of an object's transform: read the start with `get`, write with `set`.
template <class Get, class Set>
Tween TransformTween(const char* kind, Object& target, glm::vec3 goal, float duration, Get get,
                     Set set) {
    if (!Accepts(kind, goal, duration)) return {};
    ObjectRef ref = target;
    return Launch(target, {}, duration, [ref, goal, get, set]() -> std::function<void(float)> {
        Object* object = ref.get();
        if (!object) return nullptr;
        const glm::vec3 from = get(*object);
        return [ref, from, goal, set](float t) {
            if (Object* at = ref.get()) set(*at, from + (goal - from) * t);
        };
    });
}

}  // namespace

Tween ScaleTo(Object& target, glm::vec3 goal, float duration) {
    return TransformTween(
        "ScaleTo", target, goal, duration, [](Object& o) { return o.transform().localScale; },
        [](Object& o, glm::vec3 v) { o.transform().localScale = v; });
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
        [](Object& o) { return o.transform().localPosition; },
        [](Object& o, glm::vec3 v) { o.transform().localPosition = v; });
}

Tween FloatTo(Component& target, std::function<float()> get, std::function<void(float)> set,
              float goal, float duration) {
    if (!Accepts("FloatTo", goal, duration) || !get || !set) return {};
    return Launch(target.object(), target.id(), duration,
                  [get, set, goal]() -> std::function<void(float)> {
                      const float from = get();
                      return [from, goal, set](float t) { set(from + (goal - from) * t); };
                  });
}

Tween FloatTo(Object& target, std::function<float()> get, std::function<void(float)> set,
              float goal, float duration) {
    if (!Accepts("FloatTo", goal, duration) || !get || !set) return {};
    return Launch(target, {}, duration, [get, set, goal]() -> std::function<void(float)> {
        const float from = get();
        return [from, goal, set](float t) { set(from + (goal - from) * t); };
    });
}

Tween FieldOfViewTo(Camera& camera, float goal, float duration) {
    Ref<Camera> ref = &camera;
    return FloatTo(
        camera, [ref] { return ref ? ref->fieldOfView : 0.0f; },
        [ref](float v) {
            if (Camera* at = ref.get()) at->fieldOfView = v;
        },
        goal, duration);
}

int Kill(const Object& target) {
    return Tweens::Of(target.scene().engine()).KillTweensOf(target);
}

int Kill(const Component& target) {
    return Tweens::Of(target.scene().engine()).KillTweensOf(target);
}

}  // namespace engine::tween
