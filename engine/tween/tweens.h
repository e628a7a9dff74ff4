// Tweens: values animated over time towards a goal, advanced once a frame after the routines
// (the engine frame's late work). A tween is keyed by its target, an object (its transform) or a
// component (a camera's field of view); killing a target's tweens ends them without their
// completion calls. A tween whose target is gone ends quietly at its next advance.
//
//   tween::ScaleTo(ball, 1.2f, 0.1f);                                  // out-quad, scaled time
//   tween::FieldOfViewTo(camera, 76.0f, 0.3f).OnComplete([] { ... });
//   tween::MoveTo(coin, target, 0.5f).SetDelay(0.2f).SetEase(Ease::InQuad).SetRealTime(true);
//   tween::PunchScale(logo, glm::vec3(0.4f), 0.2f, 10, 1.0f).SetRealTime(true);
//   tween::AlphaTo(image, 0.0f, 0.3f);                                 // keyed by the image
//
// Timing: a tween made during a frame advances from the next frame on; its start value is read
// when its delay has passed (at its first advance when there is none). It reaches its goal
// exactly when delay + duration have passed; a duration of 0 jumps there at its first advance.
// Completion calls run after every tween of the frame has advanced, in the order the tweens
// completed; tweens they start advance from the next frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/scene/ids.h"
#include "engine/tween/ease.h"

namespace engine {

class Camera;
class CanvasGroup;
class Clock;
class Component;
class EngineServices;
class Graphic;
class UiImage;
class Object;
class RectTransform;
class Slider;

struct TweenTag;
using TweenId = GenerationalId<TweenTag>;

// What a tween drives: given nothing, reads the start value and returns the setter that applies
// eased progress 0..1 (from start to goal); an empty setter means the target is gone.
using TweenBegin = std::function<std::function<void(float)>()>;

struct TweenDef {
    ObjectId targetObject;        // the tween ends when this object is gone
    ComponentId targetComponent;  // null for tweens of the object's own transform
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    bool realTime = false;  // advance in real time, also while the game is paused
    TweenBegin begin;
    std::function<void()> onComplete;
};

class Tweens : public System {
public:
    explicit Tweens(EngineServices& engine);
    ~Tweens() override;

    // The engine's tweens, added on first use.
    static Tweens& Of(EngineServices& engine);

    TweenId Start(TweenDef def);
    // Ends a tween; with complete it jumps to its goal and calls its completion first.
    void Kill(TweenId id, bool complete = false);
    // Ends every tween of the object's transform (or of that component); returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    int KillTweensOf(const Component& target, bool complete = false);
    bool IsActive(TweenId id) const;
    size_t Count() const;

    // The settings of a live tween, to change them; null for ended tweens.
    TweenDef* Settings(TweenId id);

    void LateFrame() override;

private:
    struct Entry;
    // Moves one tween on; true when it has ended (reached its goal or lost its target).
    bool Advance(Entry& entry, bool& reached);
    bool TargetAlive(const Entry& entry) const;
    int KillMatching(ObjectId object, ComponentId component, bool complete);
    void Remove(TweenId id);

    EngineServices* engine_;
    SlotTable<TweenTag, std::shared_ptr<Entry>> table_;
    std::vector<TweenId> order_;
};

// A tween's handle with the settings it can still take before it starts.
class Tween {
public:
    Tween() = default;
    Tween(Tweens* tweens, TweenId id) : tweens_(tweens), id_(id) {}

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // True: advance in real time, independent of the time scale.
    Tween& SetRealTime(bool realTime);
    Tween& OnComplete(std::function<void()> action);
    void Kill(bool complete = false);
    bool IsActive() const;
    TweenId id() const { return id_; }

private:
    Tweens* tweens_ = nullptr;
    TweenId id_;
};

namespace tween {

// Local scale to a goal (uniform for the float form).
Tween ScaleTo(Object& target, glm::vec3 goal, float duration);
Tween ScaleTo(Object& target, float goal, float duration);
// World position to a goal.
Tween MoveTo(Object& target, glm::vec3 goal, float duration);
// Local position to a goal.
Tween LocalMoveTo(Object& target, glm::vec3 goal, float duration);
// World position moved by an offset. Relative moves add up: several at once on one object
// (and moves made meanwhile by anything else) all take effect.
Tween MoveBy(Object& target, glm::vec3 offset, float duration);
// Local position's x to a goal; y and z stay free for others to change.
Tween LocalMoveXTo(Object& target, float goal, float duration);
// Punches the local scale: it swings out by `punch`, springs back past where it was and settles
// there exactly at the end. `vibrato` is swings per second (at least one swing in all); each
// swing back goes `elasticity` (0..1) as far beyond the start as the swing out (0: never below
// it). Its progress runs linearly unless an ease is set; the swings shape it.
Tween PunchScale(Object& target, glm::vec3 punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
// A camera's vertical field of view to a goal, keyed by the camera component.
Tween FieldOfViewTo(Camera& camera, float goal, float duration);
// Any number through a getter and a setter, keyed by a component (or by an object).
Tween FloatTo(Component& target, std::function<float()> get, std::function<void(float)> set,
              float goal, float duration);
Tween FloatTo(Object& target, std::function<float()> get, std::function<void(float)> set,
              float goal, float duration);

// UI values, keyed by their component.
// Colour alpha of an image or a label (or a group's alpha), the colour's other channels free.
Tween AlphaTo(Graphic& target, float goal, float duration);
Tween AlphaTo(CanvasGroup& target, float goal, float duration);
// An image's fill amount (kept within 0..1 by the image).
Tween FillAmountTo(UiImage& target, float goal, float duration);
// A slider's value, told to its listeners as it changes; goals beyond 0..1 are allowed (the
// slider keeps its value within its range, so it gets there sooner).
Tween ValueTo(Slider& target, float goal, float duration);

// UI placement, keyed by the rect's object like the transform's tweens (the rect is a UI
// object's transform): killing the object's tweens ends them.
// Anchored position to a goal (canvas units); AnchorMoveXTo moves x alone.
Tween AnchorMoveTo(RectTransform& target, glm::vec2 goal, float duration);
Tween AnchorMoveXTo(RectTransform& target, float goal, float duration);
// Anchored position moved by an offset; relative moves add up as MoveBy's do.
Tween AnchorMoveBy(RectTransform& target, glm::vec2 offset, float duration);
// The pivot to a point on the screen (pixels), the UI's world position; the start is where
// the pivot was at the last layout.
Tween ScreenMoveTo(RectTransform& target, glm::vec2 point, float duration);

// Ends the tweens of a target without their completion calls.
int Kill(const Object& target);
int Kill(const Component& target);

}  // namespace tween

}  // namespace engine
