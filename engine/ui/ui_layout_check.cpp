// Whether laying the UI out again would change anything: walks the canvases the way the layout
// does, reading back every value it took, and stops at the first difference. While no scene's
// hierarchy has changed since it was last seen as planned, only the values are read back, from
// the plan's list of objects without the walk. A steady frame pays for this instead of a layout,
// and allocates nothing.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/internal/layout_plan.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

using internal::Differs;
using internal::PlannedComponent;
using internal::PlannedObject;

static_assert(sizeof(ObjectId) == sizeof(uint64_t) && sizeof(ComponentId) == sizeof(uint64_t),
              "an id is an index and a generation");

// An id as one word, so that comparing one is a single comparison.
template <class Id>
uint64_t Word(Id id) {
    uint64_t word;
    std::memcpy(&word, &id, sizeof word);
    return word;
}

// Where the walk has got to in the plan: the next object and component entries to compare.
struct PlanCursor {
    const PlannedObject* object;
    const PlannedObject* objectsEnd;
    const PlannedComponent* component;
    const PlannedComponent* componentsEnd;
};

// The object's components are the same ones, in the same states, as when planned.
bool ComponentsUnchanged(const Object& object, uint32_t count, PlanCursor& at) {
    const auto& components = object.components();
    if (components.size() != count || static_cast<size_t>(at.componentsEnd - at.component) < count)
        return false;
    const PlannedComponent* was = at.component;
    at.component += count;
    for (const auto& owned : components) {
        const Component& now = *owned;
        bool differs = Word(now.id()) != Word(was->id) || now.enabled() != was->enabled ||
                       now.destroyPending() != was->destroyPending;
        // The same id is the same component, so the roles planned are still its roles.
        if (was->roles & internal::kRoleGraphic)
            differs |= static_cast<const Graphic&>(now).raycastTarget != was->raycastTarget;
        if (differs) return false;
        ++was;
    }
    return true;
}

// Whether reading the object's inputs now (ReadInputs) would give `was`, bit for bit, compared
// where the values are rather than copied first.
bool InputsUnchanged(const Object& object, const internal::LayoutParts& parts, bool isRoot,
                     const internal::LayoutInputs& was) {
    // What ReadInputs leaves at its defaults for a missing part was left so in `was` too (the
    // parts are the same ones), so only the parts there are need reading.
    std::uint64_t diff = 0;
    if (const RectTransform* rt = parts.rect) {
        diff |=
            Differs(rt->anchorMin, was.anchorMin) | Differs(rt->anchorMax, was.anchorMax) |
            Differs(rt->pivot, was.pivot) | Differs(rt->anchoredPosition, was.anchoredPosition) |
            Differs(rt->sizeDelta, was.sizeDelta) | Differs(rt->laidOut(), was.placedSinceEnabled);
    }
    if (!isRoot) diff |= Differs(glm::vec2(object.transform().localScale()), was.scale);
    if (const Selectable* control = parts.control) {
        diff |= Differs(control->pressed(), was.pressed) |
                Differs(control->interactable, was.interactable) |
                Differs(control->pressedScale, was.pressedScale) |
                Differs(control->pressedTint, was.pressedTint) |
                Differs(control->disabledTint, was.disabledTint);
    }
    if (diff != 0) return false;
    if (const CanvasGroup* group = parts.group) {
        // open() asks the clock: only when everything else is the same.
        return Differs(group->alpha, was.alpha) == 0 &&
               group->interactable == was.groupInteractable && group->open() == was.groupOpen;
    }
    return true;
}

// Whether the subtree would be laid out as it was: the same objects, components and values,
// visited in the layout's order.
bool SubtreeUnchanged(Object& object, bool isRoot, PlanCursor& at) {
    if (at.object == at.objectsEnd) return false;
    const PlannedObject& was = *at.object++;
    const bool shown = object.activeSelf() && !object.destroyPending();
    if (Word(object.id()) != Word(was.id) || shown != was.shown) return false;
    if (!shown) return true;  // the layout read nothing more of it
    if (!ComponentsUnchanged(object, was.componentCount, at)) return false;
    // The same components in the same states: the parts found then are still the parts.
    if (!InputsUnchanged(object, was.parts, isRoot, was.inputs)) return false;
    // The layout places a slider's fill and handle before laying out below it; so does this,
    // so what that moves is compared below as the layout would read it.
    if (was.parts.slider) was.parts.slider->PlaceParts();
    const std::vector<Object*>& children = object.children();
    if (children.size() != was.childCount) return false;
    for (Object* child : children) {
        if (!SubtreeUnchanged(*child, false, at)) return false;
    }
    return true;
}

// With the hierarchy as planned (no tree change since), whether the values the layout read are
// still the same: the plan's objects in its order, each read where it is.
bool ValuesUnchanged(const internal::LayoutPlan& plan) {
    for (uint32_t index : plan.graphics) {
        const PlannedComponent& was = plan.components[index];
        if (static_cast<const Graphic*>(was.component)->raycastTarget != was.raycastTarget)
            return false;
    }
    for (const PlannedObject& was : plan.objects) {
        if (!was.shown) continue;  // nothing else of it was read
        if (!InputsUnchanged(*was.object, was.parts, was.root, was.inputs)) return false;
        // As the walk does, so what this moves is compared as the layout would read it.
        if (was.parts.slider) was.parts.slider->PlaceParts();
    }
    return true;
}

}  // namespace

void UiSystem::EnsureLayout() {
    if (!LayoutUnchanged()) UpdateLayout();
}

bool UiSystem::LayoutUnchanged() {
    internal::LayoutPlan& plan = *plan_;
    if (!plan.valid) return false;
    const Platform& platform = engine_->platform();
    const glm::vec2 screen(platform.ScreenWidth(), platform.ScreenHeight());
    if (screen != plan.screen || !internal::SameBits(SafeAreaOnScreen(), plan.safeArea))
        return false;
    const uint64_t treeMark = Scene::treeChanges();
    CollectRootCanvases(&plan.scratchRoots);
    if (plan.scratchRoots.size() != plan.canvases.size()) return false;
    for (size_t i = 0; i < plan.scratchRoots.size(); ++i) {
        const Canvas& canvas = *plan.scratchRoots[i];
        const internal::PlannedCanvas& was = plan.canvases[i];
        if (&canvas != was.canvas || !internal::SameBits(canvas.ScaleFor(screen), was.scale))
            return false;
    }
    if (treeMark == plan.treeMark) return ValuesUnchanged(plan);
    PlanCursor at{plan.objects.data(), plan.objects.data() + plan.objects.size(),
                  plan.components.data(), plan.components.data() + plan.components.size()};
    for (Canvas* canvas : plan.scratchRoots) {
        if (!SubtreeUnchanged(canvas->object(), true, at)) return false;
    }
    if (at.object != at.objectsEnd || at.component != at.componentsEnd) return false;
    // Seen as planned: until the hierarchy changes again, the values are all there is to compare.
    if (Scene::treeChanges() == treeMark) plan.treeMark = treeMark;
    return true;
}

}  // namespace engine
