// Whether laying the UI out again would change anything: walks the canvases the way the layout
// does, reading back every value it took, and stops at the first difference. A steady frame pays
// for this walk instead of a layout, and allocates nothing.
#include "engine/platform/platform.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/internal/layout_plan.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The object's components are the same ones, in the same states, as when planned.
bool ComponentsUnchanged(const Object& object, uint32_t count, size_t* componentAt,
                         const std::vector<internal::PlannedComponent>& planned) {
    const auto& components = object.components();
    if (components.size() != count || *componentAt + count > planned.size()) return false;
    for (const auto& owned : components) {
        const Component& now = *owned;
        const internal::PlannedComponent& was = planned[(*componentAt)++];
        if (now.id() != was.id || now.enabled() != was.enabled ||
            now.destroyPending() != was.destroyPending) {
            return false;
        }
        if ((was.roles & internal::kRoleGraphic) &&
            static_cast<const Graphic&>(now).raycastTarget != was.raycastTarget) {
            return false;
        }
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
    CollectRootCanvases(&plan.scratchRoots);
    if (plan.scratchRoots.size() != plan.canvases.size()) return false;
    size_t objectAt = 0;
    size_t componentAt = 0;
    for (size_t i = 0; i < plan.scratchRoots.size(); ++i) {
        Canvas& canvas = *plan.scratchRoots[i];
        const internal::PlannedCanvas& was = plan.canvases[i];
        if (&canvas != was.canvas || !internal::SameBits(canvas.ScaleFor(screen), was.scale))
            return false;
        if (!SubtreeUnchanged(canvas.object(), true, &objectAt, &componentAt)) return false;
    }
    return objectAt == plan.objects.size() && componentAt == plan.components.size();
}

bool UiSystem::SubtreeUnchanged(Object& object, bool isRoot, size_t* objectAt,
                                size_t* componentAt) {
    const internal::LayoutPlan& plan = *plan_;
    if (*objectAt >= plan.objects.size()) return false;
    const internal::PlannedObject& was = plan.objects[(*objectAt)++];
    const bool shown = object.activeSelf() && !object.destroyPending();
    if (object.id() != was.id || shown != was.shown) return false;
    if (!shown) return true;  // the layout read nothing more of it
    if (!ComponentsUnchanged(object, was.componentCount, componentAt, plan.components))
        return false;
    // The same components in the same states: the parts found then are still the parts.
    if (!internal::InputsUnchanged(object, was.parts, isRoot, was.inputs)) return false;
    // The layout places a slider's fill and handle before laying out below it; so does this,
    // so what that moves is compared below as the layout would read it.
    if (was.parts.slider) was.parts.slider->PlaceParts();
    if (object.children().size() != was.childCount) return false;
    for (Object* child : object.children()) {
        if (!SubtreeUnchanged(*child, false, objectAt, componentAt)) return false;
    }
    return true;
}

}  // namespace engine
