// Tweens of UI values (alpha, fill, slider value) and of UI placement (anchored position, the
// pivot on the screen).
#include <functional>
#include <memory>

#include "engine/scene/object.h"
#include "engine/scene/refs.h"
#include "engine/tween/internal/tween_start.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"

namespace engine::tween {

namespace {

using internal::Accepts;
using internal::Between;
using internal::Launch;

// A number of component C read by `get` and written by `set`, keyed by the component.
template <class C, class Get, class Set>
Tween ComponentValueTo(const char* kind, C& target, float goal, float duration, Get get, Set set) {
    // Refused before anything is stored, so a bad goal never reaches the component. The goal's
    // range is not checked here, only that it is finite.
    if (!Accepts(kind, goal, duration)) return {};
    // Keeps the component by ref because both closures run in later frames; each looks it up again
    // before touching it.
    Ref<C> ref = &target;
    // Starting a second tween on the same value does not replace the first. Both write in every
    // frame in start order, so the later one's value stands; kill the component's tweens first
    // where only one should run.
    return Launch(target.object(), target.id(), duration,
                  [ref, goal, get, set]() -> std::function<void(float)> {
                      C* component = ref.get();
                      // An empty setter makes Advance end the tween without its completion call.
                      if (!component) return nullptr;
                      const float from = get(*component);
                      return [ref, from, goal, set](float t) {
                          // Between returns the goal itself at t = 1, so the last write carries no
                          // rounding error.
                          if (C* at = ref.get()) set(*at, Between(from, goal, t));
                      };
                  });
}

// A placement of a rect keyed by its object: `get` reads the start, `set` writes a value.
template <class Get, class Set>
Tween RectTween(const char* kind, RectTransform& target, glm::vec2 goal, float duration, Get get,
                Set set) {
    if (!Accepts(kind, goal, duration)) return {};
    Ref<RectTransform> ref = &target;
    // The null component puts this under the same key as the object's transform tweens. Killing by
    // the RectTransform component would look for its component id and not match.
    return Launch(target.object(), {}, duration,
                  [ref, goal, get, set]() -> std::function<void(float)> {
                      RectTransform* rect = ref.get();
                      if (!rect) return nullptr;
                      const glm::vec2 from = get(*rect);
                      return [ref, from, goal, set](float t) {
                          if (RectTransform* at = ref.get()) set(*at, Between(from, goal, t));
                      };
                  });
}

}  // namespace

Tween AlphaTo(Graphic& target, float goal, float duration) {
    // The Graphic overload works on the alpha inside the colour, while the CanvasGroup one below
    // uses the group's own number; both share the "AlphaTo" name in the log.
    return ComponentValueTo(
        "AlphaTo", target, goal, duration, [](Graphic& g) { return g.color.a; },
        [](Graphic& g, float v) { g.color.a = v; });
}

Tween AlphaTo(CanvasGroup& target, float goal, float duration) {
    return ComponentValueTo(
        "AlphaTo", target, goal, duration, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float v) { g.alpha = v; });
}

Tween FillAmountTo(UiImage& target, float goal, float duration) {
    return ComponentValueTo(
        "FillAmountTo", target, goal, duration, [](UiImage& i) { return i.fillAmount(); },
        [](UiImage& i, float v) { i.SetFillAmount(v); });
}

Tween ValueTo(Slider& target, float goal, float duration) {
    return ComponentValueTo(
        "ValueTo", target, goal, duration, [](Slider& s) { return s.value(); },
        [](Slider& s, float v) { s.SetValue(v); });
}

Tween AnchorMoveTo(RectTransform& target, glm::vec2 goal, float duration) {
    return RectTween(
        "AnchorMoveTo", target, goal, duration, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, glm::vec2 v) { r.anchoredPosition = v; });
}

Tween AnchorMoveXTo(RectTransform& target, float goal, float duration) {
    // y is read at every step so that others may move it meanwhile.
    return RectTween(
        "AnchorMoveXTo", target, glm::vec2(goal, 0.0f), duration,
        [](RectTransform& r) { return glm::vec2(r.anchoredPosition.x, 0.0f); },
        [](RectTransform& r, glm::vec2 v) { r.anchoredPosition.x = v.x; });
}

// Has no goal position, so it cannot use RectTween, which interpolates from a start to a goal.
Tween AnchorMoveBy(RectTransform& target, glm::vec2 offset, float duration) {
    if (!Accepts("AnchorMoveBy", offset, duration)) return {};
    Ref<RectTransform> ref = &target;
    return Launch(target.object(), {}, duration, [ref, offset]() -> std::function<void(float)> {
        if (!ref) return nullptr;
        // Only the part of the offset not yet applied is added, so other moves keep theirs.
        auto applied = std::make_shared<glm::vec2>(0.0f);
        return [ref, offset, applied](float t) {
            RectTransform* at = ref.get();
            if (!at) return;
            const glm::vec2 now = offset * t;
            // The difference can be negative. With OutBack and an offset of 40, progress 1.05 has
            // applied 42 in all, and the final step at 1 takes 2 back. Two such tweens of 40 and
            // 10 together move the rect by 50.
            at->anchoredPosition += now - *applied;
            *applied = now;
        };
    });
}

Tween ScreenMoveTo(RectTransform& target, glm::vec2 point, float duration) {
    // Start and goal are both in screen pixels, so the interpolation happens there and
    // SetScreenPivot takes each point. The start is read once the delay has passed, not at this
    // call.
    return RectTween(
        "ScreenMoveTo", target, point, duration, [](RectTransform& r) { return r.screenPivot(); },
        [](RectTransform& r, glm::vec2 v) { r.SetScreenPivot(v); });
}

}  // namespace engine::tween
