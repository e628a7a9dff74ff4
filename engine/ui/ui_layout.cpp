// UI layout: every active canvas's subtree, parents first, into screen rectangles, drawing
// order and touch targets. See rect_transform.h for the placement rules.
#include <algorithm>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// A component that takes part: not being destroyed, and enabled.
template <class T>
T* Live(Component* component) {
    if (component->destroyPending() || !component->enabled()) return nullptr;
    return dynamic_cast<T*>(component);
}

bool UnderAnotherCanvas(const Canvas& canvas) {
    for (const Object* at = canvas.object().parent(); at; at = at->parent()) {
        if (const Canvas* outer = at->GetComponent<Canvas>(); outer && outer->isActiveAndEnabled())
            return true;
    }
    return false;
}

// The rectangle the anchors, pivot, position and size delta give inside parent; *pivotPoint
// is where the pivot lands.
UiRect Place(const RectTransform& rt, const UiRect& parent, glm::vec2* pivotPoint) {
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

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (canvas && canvas->isActiveAndEnabled() && !UnderAnotherCanvas(*canvas)) {
            roots.push_back(canvas);
        }
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return roots;
}

void UiSystem::UpdateLayout() {
    drawItems_.clear();
    hitItems_.clear();
    const Platform& platform = engine_->platform();
    const glm::vec2 screen(platform.ScreenWidth(), platform.ScreenHeight());
    for (Canvas* canvas : RootCanvases())
        LayOutCanvas(*canvas, screen);
}

UiRect UiSystem::SafeAreaOnScreen() const {
    const Platform& platform = engine_->platform();
    const ScreenInsets insets = platform.SafeAreaInsets();
    return {{insets.left, insets.top},
            {platform.ScreenWidth() - insets.right, platform.ScreenHeight() - insets.bottom}};
}

void UiSystem::LayOutCanvas(Canvas& canvas, glm::vec2 screen) {
    const float scale = canvas.ScaleFor(screen);
    canvas.scaleFactor_ = scale;
    canvas.size_ = screen / scale;
    Frame root;
    root.rect = {{0.0f, 0.0f}, canvas.size_};
    root.toScreen = {glm::vec2(scale), glm::vec2(0.0f)};
    root.canvas = &canvas;
    Visit(canvas.object(), root);
}

void UiSystem::Visit(Object& object, const Frame& parent) {
    if (!object.activeSelf() || object.destroyPending()) return;
    const bool isRoot = &object == &parent.canvas->object();
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    Selectable* control = nullptr;
    Slider* slider = nullptr;
    bool safeArea = false;
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        if (auto* r = dynamic_cast<RectTransform*>(component); r && !r->destroyPending()) rt = r;
        if (auto* g = Live<CanvasGroup>(component)) group = g;
        if (auto* s = Live<Selectable>(component)) control = s;
        if (auto* s = Live<Slider>(component)) slider = s;
        if (Live<SafeArea>(component)) safeArea = true;
    }

    // Placement: the canvas fills the screen; a safe area takes the platform's; the rest follow
    // their anchors (or fill the parent without a RectTransform).
    Frame frame = parent;
    glm::vec2 pivotPoint = parent.rect.centre();
    glm::vec2 scale = isRoot ? glm::vec2(1.0f) : glm::vec2(object.transform().localScale);
    if (isRoot) {
        frame.rect = parent.rect;
    } else if (safeArea) {
        const UiRect safe = SafeAreaOnScreen();
        frame.rect = {parent.toScreen.Inverse(safe.min), parent.toScreen.Inverse(safe.max)};
        pivotPoint = rt ? frame.rect.min + frame.rect.size() * rt->pivot : frame.rect.centre();
    } else if (rt) {
        frame.rect = Place(*rt, parent.rect, &pivotPoint);
    }
    if (control && control->pressed()) scale *= control->pressedScale;
    frame.toScreen = parent.toScreen.ScaledAbout(pivotPoint, scale);
    const UiRect screen = frame.toScreen.Apply(frame.rect);
    if (rt) {
        rt->rect_ = frame.rect;
        rt->screenRect_ = screen;
        rt->pivotPoint_ = pivotPoint;
        rt->parentToScreen_ = parent.toScreen;
        rt->laidOut_ = true;
    }

    if (group) {
        frame.tint.a *= std::clamp(group->alpha, 0.0f, 1.0f);
        frame.interactable = frame.interactable && group->interactable;
        frame.open = frame.open && group->open();
        frame.group = group;
    }
    if (control) {
        control->groupAllows_ = frame.interactable;
        control->groupOpen_ = frame.open;
        // A screen still opening looks as it will once open: only refusals are dimmed.
        if (!control->interactable || !frame.interactable) {
            frame.tint *= control->disabledTint;
        } else if (control->pressed()) {
            frame.tint *= control->pressedTint;
        }
        frame.control = control;
    }
    if (slider) slider->PlaceParts();
    AddItems(object, frame, screen);
    for (Object* child : object.children())
        Visit(*child, frame);
}

void UiSystem::AddItems(Object& object, const Frame& frame, const UiRect& screen) {
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        if (auto* graphic = Live<Graphic>(component)) {
            drawItems_.push_back({graphic, {frame.rect, frame.toScreen, frame.tint, frame.canvas}});
            if (graphic->raycastTarget)
                hitItems_.push_back({screen, frame.control, false, !frame.open, frame.group});
        }
        if (Live<InputBlocker>(component)) hitItems_.push_back({{}, nullptr, true});
    }
}

}  // namespace engine
