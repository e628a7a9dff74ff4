/*
 * Plays two-step scale animations by chaining tweens: the first tween's completion starts the
 * second, and the second's completion runs the caller's callback. Shrinked and Growth choose the
 * objects, either the target or its active direct children, and pass each to ShrinkOne or GrowOne.
 * The calls return at once while the tweens run on, so the callbacks hold object references and
 * look them up again before use.
 */
#include "game/level/animation_object_manager.h"

#include <vector>

#include "engine/scene/refs.h"
#include "engine/tween/tweens.h"

namespace game {

namespace {

// Multiplies the object's own size, so a scale of 2 peaks at 2.2.
constexpr float kOvershoot = 1.1f;

// Exact comparison on all three axes: (0, 1, 1) or a scale of 0.001 does not count as zero.
bool IsZero(const glm::vec3& scale) {
    return scale == glm::vec3(0.0f);
}

// The active direct children, taken before any of them changes.
std::vector<engine::ObjectRef> ActiveChildren(const engine::Object& parent) {
    std::vector<engine::ObjectRef> children;
    for (engine::Object* child : parent.children()) {
        if (child->activeSelf()) children.push_back(child);
    }
    return children;
}

}  // namespace

// The swell adds to the given duration: with 0.4, a scale of 2 rises to 2.2 in 0.2 and falls to 0
// in 0.4, 0.6 in all.
void AnimationObjectManager::ShrinkOne(engine::Object& object, float duration, Callback whenDone) {
    const glm::vec3 n = object.transform().localScale();
    engine::tween::Kill(object);
    engine::ObjectRef ref = object;
    engine::tween::ScaleTo(object, n * kOvershoot, duration * 0.5f)
        .OnComplete([ref, duration, whenDone = std::move(whenDone)] {
            engine::Object* at = ref.get();
            if (!at) return;
            engine::tween::ScaleTo(*at, glm::vec3(0.0f), duration).OnComplete(whenDone);
        });
}

void AnimationObjectManager::Shrinked(engine::Object& target, float duration, bool onParent,
                                      Callback onComplete) {
    if (!onParent) {
        // Already shrunk: nothing plays, onComplete is not called and the active state stays as it
        // is.
        if (IsZero(target.transform().localScale())) return;
        engine::ObjectRef ref = target;
        ShrinkOne(target, duration, [ref, onComplete] {
            if (onComplete) onComplete();
            if (engine::Object* at = ref.get()) at->SetActive(false);
        });
        return;
    }
    engine::ObjectRef parent = target;
    bool first = true;
    for (const engine::ObjectRef& childRef : ActiveChildren(target)) {
        engine::Object* child = childRef.get();
        if (!child || IsZero(child->transform().localScale())) continue;
        // Only the first child that really animates carries the callback, so skipped ones do not
        // use it up and it runs at most once.
        Callback carried = first ? onComplete : Callback();
        first = false;
        ShrinkOne(*child, duration, [childRef, parent, carried] {
            if (carried) carried();
            if (engine::Object* at = childRef.get()) at->SetActive(false);
            if (engine::Object* at = parent.get()) at->SetActive(false);
        });
    }
}

// Each step takes the full duration: size 2 with 0.4 reaches 2.2 at 0.4 and settles at 2 at 0.8.
void AnimationObjectManager::GrowOne(engine::Object& object, glm::vec3 size, float duration,
                                     Callback onComplete) {
    object.transform().SetLocalScale(glm::vec3(0.0f));
    engine::tween::Kill(object);
    engine::ObjectRef ref = object;
    engine::tween::ScaleTo(object, size * kOvershoot, duration)
        .OnComplete([ref, size, duration, onComplete = std::move(onComplete)] {
            engine::Object* at = ref.get();
            if (!at) return;
            engine::tween::ScaleTo(*at, size, duration).OnComplete(onComplete);
        });
}

void AnimationObjectManager::Growth(engine::Object& target, glm::vec3 targetSize, float duration,
                                    bool onParent, Callback onComplete) {
    target.SetActive(true);
    if (!onParent) {
        if (IsZero(target.transform().localScale()) && IsZero(targetSize)) return;
        GrowOne(target, targetSize, duration, std::move(onComplete));
        return;
    }
    bool first = true;
    for (const engine::ObjectRef& childRef : ActiveChildren(target)) {
        engine::Object* child = childRef.get();
        if (!child) continue;
        // Read before GrowOne sets the scale to zero, as this is the size the child returns to.
        const glm::vec3 n = child->transform().localScale();
        child->SetActive(true);
        GrowOne(*child, n, duration, first ? onComplete : Callback());
        first = false;
    }
}

}  // namespace game
