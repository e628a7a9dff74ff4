// UI layout: every active canvas's subtree, parents first, into screen rectangles, drawing
// order and touch targets. See rect_transform.h for the placement rules. The layout records
// what it read (internal/layout_plan.h); ui_layout_check.cpp compares against that record.
#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/internal/layout_plan.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace engine {

using internal::LayoutInputs;
using internal::LayoutParts;
using internal::PlannedComponent;
using internal::PlannedObject;

namespace {

// The rectangle the anchors, pivot, position and size delta give inside parent; *pivotPoint
// is where the pivot lands.
UiRect Place(const LayoutInputs& rt, const UiRect& parent, glm::vec2* pivotPoint) {
    // Anchors are fractions of the parent and sizeDelta is added to the span between them. In a
    // parent 200 wide starting at 0, anchors 0 and 1 with sizeDelta -20 and pivot 0.5 give a width
    // of 180 and a pivot at 100, so the rectangle runs from 10 to 190. With both anchors at 0.5,
    // sizeDelta 50 and anchoredPosition 10, the pivot lands on 110 and it runs from 85 to 135.
    const glm::vec2 size = parent.size();
    const glm::vec2 low = parent.min + rt.anchorMin * size;
    const glm::vec2 high = parent.min + rt.anchorMax * size;
    const glm::vec2 own = high - low + rt.sizeDelta;
    *pivotPoint = low + (high - low) * rt.pivot + rt.anchoredPosition;
    UiRect rect;
    rect.min = *pivotPoint - own * rt.pivot;
    rect.max = rect.min + own;
    return rect;
}

}  // namespace

// A canvas below another active one is no root: the outer canvas's Visit reaches it as an ordinary
// object, and laying it out again would add its items twice. A disabled canvas on an ancestor does
// not end the search, which goes on further up.
bool UiSystem::UnderAnotherCanvas(const Canvas& canvas) {
    for (const Object* at = canvas.object().parent(); at; at = at->parent()) {
        // The ancestor's first canvas not being destroyed decides for that ancestor.
        for (const auto& owned : at->components()) {
            const Component& component = *owned;
            if (component.destroyPending()) continue;
            if (!(plan_->roles.RolesOf(component) & internal::kRoleCanvas)) continue;
            if (component.isActiveAndEnabled()) return true;
            break;
        }
    }
    return false;
}

void UiSystem::CollectRootCanvases(std::vector<Canvas*>* roots) {
    roots->clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled() || UnderAnotherCanvas(*canvas)) continue;
        // By sortOrder, keeping the enabling order among equals; an insertion, as the standard
        // stable sort would ask for a buffer every frame.
        auto at = roots->end();
        // Strictly greater, so equals stay in order: sort orders 5, 0, 0 come out as the first 0,
        // the second 0, then 5.
        while (at != roots->begin() && (*(at - 1))->sortOrder > canvas->sortOrder)
            --at;
        roots->insert(at, canvas);
    }
}

void UiSystem::UpdateLayout() {
    internal::LayoutPlan& plan = *plan_;
    plan.Clear();
    // Read before the canvases are visited and compared at the end, so that a hierarchy change
    // made during the layout is noticed.
    const uint64_t treeMark = Scene::treeChanges();
    ++layoutCount_;
    drawItems_.clear();
    hitItems_.clear();
    const Platform& platform = engine_->platform();
    // Read once for the whole layout, so every canvas works from the same screen and safe area.
    plan.screen = glm::vec2(platform.ScreenWidth(), platform.ScreenHeight());
    plan.safeArea = SafeAreaOnScreen();
    CollectRootCanvases(&plan.scratchRoots);
    for (Canvas* canvas : plan.scratchRoots)
        LayOutCanvas(*canvas, plan.screen);
    plan.valid = true;
    // What the layout itself changed in the hierarchy was not all seen by it.
    if (Scene::treeChanges() == treeMark) plan.treeMark = treeMark;
}

UiRect UiSystem::SafeAreaOnScreen() const {
    const Platform& platform = engine_->platform();
    const ScreenInsets insets = platform.SafeAreaInsets();
    // Insets are distances from the edges: on a screen 1000 wide, a left inset of 40 and a right
    // inset of 30 give 40 to 970.
    return {{insets.left, insets.top},
            {platform.ScreenWidth() - insets.right, platform.ScreenHeight() - insets.bottom}};
}

void UiSystem::LayOutCanvas(Canvas& canvas, glm::vec2 screen) {
    const float scale = canvas.ScaleFor(screen);
    plan_->canvases.push_back({&canvas, scale});
    canvas.scaleFactor_ = scale;
    // Canvas units are pixels divided by the scale. At a scale of 2, a screen 1920 wide is 960
    // units, and the root transform below multiplies them back to 1920.
    canvas.size_ = screen / scale;
    Frame root;
    root.rect = {{0.0f, 0.0f}, canvas.size_};
    root.toScreen = {glm::vec2(scale), glm::vec2(0.0f)};
    root.canvas = &canvas;
    Visit(canvas.object(), root);
}

// Records every component, including those not live, but hands on only the usable ones in parts.
// If several components have the same role, the last one wins.
void UiSystem::GatherParts(Object& object, LayoutParts* parts) {
    internal::LayoutPlan& plan = *plan_;
    for (const auto& owned : object.components()) {
        Component& component = *owned;
        const PlannedComponent planned =
            internal::PlanComponent(component, plan.roles.RolesOf(component));
        const uint8_t roles = planned.roles;
        // The index is taken before the push below, so it is the position this component is about
        // to get.
        if (roles & internal::kRoleGraphic)
            plan.graphics.push_back(static_cast<uint32_t>(plan.components.size()));
        plan.components.push_back(planned);
        // A RectTransform counts unless it is being destroyed; the other parts must also pass
        // live().
        if ((roles & internal::kRoleRect) && !planned.destroyPending)
            parts->rect = static_cast<RectTransform*>(&component);
        if (!planned.live()) continue;
        if (roles & internal::kRoleGroup) parts->group = static_cast<CanvasGroup*>(&component);
        if (roles & internal::kRoleControl) parts->control = static_cast<Selectable*>(&component);
        if (roles & internal::kRoleSlider) parts->slider = static_cast<Slider*>(&component);
        if (roles & internal::kRoleSafeArea) parts->safeArea = true;
    }
}

void UiSystem::Visit(Object& object, const Frame& parent) {
    internal::LayoutPlan& plan = *plan_;
    // Kept as an index because adding entries for the children can move the array and leave
    // references into it dangling.
    const size_t planAt = plan.objects.size();
    {
        internal::PlannedObject& entry = plan.objects.emplace_back();
        entry.id = object.id();
        entry.object = &object;
        entry.root = &object == &parent.canvas->object();
        entry.shown = object.activeSelf() && !object.destroyPending();
        // A hidden object is still recorded, but its components and children are not looked at.
        if (!entry.shown) return;
    }
    const size_t firstComponent = plan.components.size();
    LayoutParts parts;
    GatherParts(object, &parts);
    const bool isRoot = &object == &parent.canvas->object();
    const LayoutInputs in = internal::ReadInputs(object, parts, isRoot);
    PlannedObject& planned = plan.objects[planAt];
    planned.componentCount = static_cast<uint32_t>(plan.components.size() - firstComponent);
    planned.childCount = static_cast<uint32_t>(object.children().size());
    planned.parts = parts;
    planned.inputs = in;
    planned.inputs.placedSinceEnabled = parts.rect != nullptr;  // as this layout leaves it

    // Placement: the canvas fills the screen; a safe area takes the platform's; the rest follow
    // their anchors (or fill the parent without a RectTransform).
    RectTransform* rt = parts.rect;
    // A copy, so what this object changes reaches its own subtree and not its siblings.
    Frame frame = parent;
    glm::vec2 pivotPoint = parent.rect.centre();
    glm::vec2 scale = in.scale;
    if (isRoot) {
        frame.rect = parent.rect;
    } else if (parts.safeArea) {
        const UiRect safe = plan.safeArea;
        // The safe area is in pixels and is taken back into the parent's units: under a plain
        // scale of 2, an edge at 80 pixels becomes 40.
        frame.rect = {parent.toScreen.Inverse(safe.min), parent.toScreen.Inverse(safe.max)};
        pivotPoint = rt ? frame.rect.min + frame.rect.size() * in.pivot : frame.rect.centre();
    } else if (rt) {
        frame.rect = Place(in, parent.rect, &pivotPoint);
    }
    if (parts.control && in.pressed) scale *= in.pressedScale;
    // Scaling changes the transform and not frame.rect, so children are placed in the unscaled
    // rectangle and grow or shrink with it on screen.
    frame.toScreen = parent.toScreen.ScaledAbout(pivotPoint, scale);
    const UiRect screen = frame.toScreen.Apply(frame.rect);
    if (rt) {
        rt->rect_ = frame.rect;
        rt->screenRect_ = screen;
        rt->pivotPoint_ = pivotPoint;
        rt->parentToScreen_ = parent.toScreen;
        rt->laidOut_ = true;
    }

    if (parts.group) {
        // Groups combine downwards: alphas multiply, 0.5 inside 0.5 giving 0.25, and a group
        // cannot allow again what one above it refused. Done before the control part, so a group
        // also governs a control on its own object.
        frame.tint.a *= std::clamp(in.alpha, 0.0f, 1.0f);
        frame.interactable = frame.interactable && in.groupInteractable;
        frame.open = frame.open && in.groupOpen;
        frame.group = parts.group;
    }
    if (Selectable* control = parts.control) {
        control->groupAllows_ = frame.interactable;
        control->groupOpen_ = frame.open;
        // A screen still opening looks as it will once open: only refusals are dimmed.
        if (!in.interactable || !frame.interactable) {
            frame.tint *= in.disabledTint;
        } else if (in.pressed) {
            frame.tint *= in.pressedTint;
        }
        // Set before AddItems, so touches on this object's graphics go to this control; those of
        // descendants do too, until a nearer control replaces it.
        frame.control = control;
    }
    // Must come before the children are visited: it sets the anchors of the fill and handle, which
    // their own Visit then reads in this same layout.
    if (parts.slider) parts.slider->PlaceParts();
    // Must also come before the children: AddItems runs to the end of plan.components, which at
    // this point holds nothing after this object's own entries. It also puts a parent's items
    // ahead of its children's.
    AddItems(firstComponent, frame, screen);
    for (Object* child : object.children())
        Visit(*child, frame);
}

void UiSystem::AddItems(size_t firstComponent, const Frame& frame, const UiRect& screen) {
    const std::vector<PlannedComponent>& components = plan_->components;
    for (size_t i = firstComponent; i < components.size(); ++i) {
        const PlannedComponent& component = components[i];
        if (!component.live()) continue;
        if (component.roles & internal::kRoleGraphic) {
            auto* graphic = static_cast<Graphic*>(component.component);
            drawItems_.push_back({graphic, {frame.rect, frame.toScreen, frame.tint, frame.canvas}});
            // Added even when there is no control above, with a null one. A graphic under a group
            // that is not open is listed too, marked as such.
            if (component.raycastTarget)
                hitItems_.push_back({screen, frame.control, false, !frame.open, frame.group});
        }
        // A blocker has no area or control of its own; what counts is its place in the order among
        // the touch targets.
        if (component.roles & internal::kRoleBlocker) hitItems_.push_back({{}, nullptr, true});
    }
}

}  // namespace engine
