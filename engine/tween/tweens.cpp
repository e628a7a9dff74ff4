/*
 * Keeps live tweens in a slot table and their ids in start order, and moves them on once per
 * LateFrame. Advance adds the frame's time, waits out the delay, calls `begin` once for the
 * setter, then feeds it eased progress. Kill empties the table slot at once but leaves the id in
 * order_ until the next LateFrame compacts it, so every walk over order_ must look each id up. A
 * Tween handle holds just an id and does nothing once its tween has ended.
 */
#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/refs.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace engine {

struct Tweens::Entry {
    TweenDef def;
    uint64_t madeInFrame = 0;
    float elapsed = 0.0f;
    std::function<void(float)> apply;  // set once the tween has started
};

Tweens::Tweens(EngineServices& engine) : engine_(&engine) {}

Tweens::~Tweens() = default;

Tweens& Tweens::Of(EngineServices& engine) {
    if (Tweens* tweens = engine.GetSystem<Tweens>()) return *tweens;
    return engine.AddSystem<Tweens>(engine);
}

TweenId Tweens::Start(TweenDef def) {
    auto entry = std::make_shared<Entry>();
    entry->def = std::move(def);
    entry->madeInFrame = engine_->clock().frameCount();
    const TweenId id = table_.Insert(std::move(entry));
    order_.push_back(id);
    return id;
}

bool Tweens::IsActive(TweenId id) const {
    return table_.Find(id) != nullptr;
}

size_t Tweens::Count() const {
    return table_.LiveCount();
}

TweenDef* Tweens::Settings(TweenId id) {
    std::shared_ptr<Entry>* entry = table_.Find(id);
    return entry ? &(*entry)->def : nullptr;
}

// A tween keyed by a component depends on that component alone; the object's id is then not looked
// up.
bool Tweens::TargetAlive(const Entry& entry) const {
    const Scene& scene = engine_->scene();
    if (!entry.def.targetComponent.IsNull()) return scene.Find(entry.def.targetComponent);
    return scene.Find(entry.def.targetObject) != nullptr;
}

void Tweens::Remove(TweenId id) {
    table_.Erase(id);
}

void Tweens::Kill(TweenId id, bool complete) {
    std::shared_ptr<Entry>* found = table_.Find(id);
    if (!found) return;
    std::shared_ptr<Entry> entry = *found;
    // Taken out before any callback runs, so a completion that kills the same tween again finds
    // nothing and cannot complete it twice. The local shared pointer keeps the entry alive
    // meanwhile.
    Remove(id);
    if (!complete || !TargetAlive(*entry)) return;
    // A tween completed before its first step still has to begin, since `begin` makes the setter
    // that jumps to the goal.
    if (!entry->apply && entry->def.begin) entry->apply = entry->def.begin();
    if (entry->apply) entry->apply(1.0f);
    if (entry->def.onComplete) entry->def.onComplete();
}

int Tweens::KillMatching(ObjectId object, ComponentId component, bool complete) {
    // Collected first because Kill can run completions, and those may start tweens that grow
    // order_ during the walk.
    std::vector<TweenId> matching;
    for (TweenId id : order_) {
        const std::shared_ptr<Entry>* entry = table_.Find(id);
        if (entry && (*entry)->def.targetObject == object &&
            (*entry)->def.targetComponent == component) {
            matching.push_back(id);
        }
    }
    for (TweenId id : matching)
        Kill(id, complete);
    return static_cast<int>(matching.size());
}

int Tweens::KillTweensOf(const Object& target, bool complete) {
    return KillMatching(target.id(), {}, complete);
}

int Tweens::KillTweensOf(const Component& target, bool complete) {
    return KillMatching(target.object().id(), target.id(), complete);
}

// Returning true with `reached` false means the tween ended without completing, so LateFrame
// removes it and skips its completion call.
bool Tweens::Advance(Entry& entry, bool& reached) {
    reached = false;
    if (!TargetAlive(entry)) return true;
    const Clock& clock = engine_->clock();
    entry.elapsed += entry.def.realTime ? clock.unscaledDeltaTime() : clock.deltaTime();
    if (entry.elapsed < entry.def.delay) return false;
    if (!entry.apply) {
        entry.apply = entry.def.begin ? entry.def.begin() : nullptr;
        if (!entry.apply) return true;
    }
    // Time past the delay counts. With a delay of 0.2, a duration of 0.5 and 0.45 elapsed, active
    // is 0.25 and progress 0.5, which OutQuad turns into 0.75.
    const float active = entry.elapsed - entry.def.delay;
    const float progress = entry.def.duration > 0.0f ? active / entry.def.duration : 1.0f;
    reached = progress >= 1.0f;
    entry.apply(reached ? 1.0f : Eased(entry.def.ease, progress));
    return reached;
}

void Tweens::LateFrame() {
    const uint64_t frame = engine_->clock().frameCount();
    std::vector<std::function<void()>> completions;
    // Setters may start tweens and so change order_; the copy keeps this walk valid.
    const std::vector<TweenId> snapshot = order_;
    for (TweenId id : snapshot) {
        std::shared_ptr<Entry>* found = table_.Find(id);
        if (!found || (*found)->madeInFrame == frame) continue;
        // A copy keeps the entry alive if its own setter kills it.
        std::shared_ptr<Entry> entry = *found;
        bool reached = false;
        // The second lookup catches a tween killed by its own setter on its last step: Kill has
        // already dealt with its completion.
        if (!Advance(*entry, reached) || !table_.Find(id)) continue;
        Remove(id);
        if (reached && entry->def.onComplete)
            completions.push_back(std::move(entry->def.onComplete));
    }
    // Done before the completions run, as they may append new tweens to order_.
    std::erase_if(order_, [this](TweenId id) { return !table_.Find(id); });
    for (auto& completion : completions)
        completion();
}

// --- handle ---

Tween& Tween::SetDelay(float seconds) {
    // Settings gives null for an ended tween, and a default handle has no Tweens at all; both
    // leave the call without effect.
    if (TweenDef* def = tweens_ ? tweens_->Settings(id_) : nullptr) def->delay = seconds;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenDef* def = tweens_ ? tweens_->Settings(id_) : nullptr) def->ease = ease;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (TweenDef* def = tweens_ ? tweens_->Settings(id_) : nullptr) def->realTime = realTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (TweenDef* def = tweens_ ? tweens_->Settings(id_) : nullptr)
        def->onComplete = std::move(action);
    return *this;
}

void Tween::Kill(bool complete) {
    if (tweens_) tweens_->Kill(id_, complete);
}

bool Tween::IsActive() const {
    return tweens_ && tweens_->IsActive(id_);
}

}  // namespace engine
