// UI system: canvases, the frame hooks and the draw list. Layout is in ui_layout.cpp (and
// whether it is due in ui_layout_check.cpp), the pointer in ui_pointer.cpp.
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/scene/engine_services.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/internal/layout_plan.h"

namespace engine {

UiSystem::UiSystem(EngineServices& engine)
    : engine_(&engine), plan_(std::make_unique<internal::LayoutPlan>()) {}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(EngineServices& engine) {
    if (UiSystem* system = engine.GetSystem<UiSystem>()) return *system;
    return engine.AddSystem<UiSystem>(engine);
}

void UiSystem::AddCanvas(Canvas& canvas) {
    const Ref<Canvas> ref(&canvas);
    if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end()) {
        canvases_.push_back(ref);
    }
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, Ref<Canvas>(&canvas));
}

void UiSystem::LateFrame() {
    // What the frame's updates and routines moved counts for this frame's touches, and for the
    // late systems after this one (tweens read screen positions).
    EnsureLayout();
    HandlePointer();
    drawStepChecked_ = UINT64_MAX;
}

void UiSystem::Draw() {
    // What handlers, tweens and destructions changed since shows in this frame's drawing and
    // in the positions the next frame's updates read. The list itself waits for someone to
    // draw it. A renderer drawing earlier in this step has checked already, and nothing but
    // drawing has run since.
    const uint64_t frame = engine_->clock().frameCount();
    if (drawStepChecked_ == frame) return;
    drawStepChecked_ = frame;
    EnsureLayout();
}

const UiDrawList& UiSystem::FrameDrawList() {
    if (builtFrame_ == engine_->clock().frameCount()) return drawList_;
    builtFrame_ = engine_->clock().frameCount();
    EnsureLayout();
    RefreshDrawList();
    return drawList_;
}

const UiDrawList& UiSystem::DrawStepList() {
    const uint64_t frame = engine_->clock().frameCount();
    if (builtFrame_ == frame) return drawList_;
    // The UI's own drawing step, if it came first in this step, has checked the layout, and
    // only the drawing of other systems has run since.
    if (drawStepChecked_ != frame) {
        drawStepChecked_ = frame;
        EnsureLayout();
    }
    builtFrame_ = frame;
    RefreshDrawList();
    return drawList_;
}

const UiDrawList& UiSystem::BuildDrawList() {
    builtFrame_ = engine_->clock().frameCount();
    UpdateLayout();
    for (const DrawItem& item : drawItems_)
        item.graphic->ForgetKeptDraw();
    RefreshDrawList();
    return drawList_;
}

bool UiSystem::DrawListCurrent(glm::ivec2 screenSize) const {
    if (listLayout_ != layoutCount_ || drawList_.screenSize() != screenSize) return false;
    for (const DrawItem& item : drawItems_) {
        if (!item.graphic->KeptDrawCurrent(item.context)) return false;
    }
    return true;
}

void UiSystem::RefreshDrawList() {
    const Platform& platform = engine_->platform();
    const glm::ivec2 screenSize(platform.ScreenWidth(), platform.ScreenHeight());
    // A frame where nothing that feeds the list changed keeps it as it is; otherwise it is put
    // together again from each graphic's quads, made afresh only for the graphics that changed.
    if (DrawListCurrent(screenSize)) return;
    drawList_.Clear(screenSize);
    for (const DrawItem& item : drawItems_)
        item.graphic->AppendKeptDraw(item.context, drawList_);
    listLayout_ = layoutCount_;
}

}  // namespace engine
