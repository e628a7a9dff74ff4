// UI system: canvases, the frame hooks and the draw list. Layout is in ui_layout.cpp, the
// pointer in ui_pointer.cpp.
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/ui/canvas.h"

namespace engine {

UiSystem::UiSystem(Engine& engine) : engine_(&engine) {}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(Engine& engine) {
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
    UpdateLayout();
    HandlePointer();
}

void UiSystem::Draw() {
    FrameDrawList();
}

const UiDrawList& UiSystem::FrameDrawList() {
    if (builtFrame_ != engine_->clock().frameCount()) BuildDrawList();
    return drawList_;
}

const UiDrawList& UiSystem::BuildDrawList() {
    builtFrame_ = engine_->clock().frameCount();
    UpdateLayout();
    Platform& platform = engine_->platform();
    drawList_.Clear({platform.ScreenWidth(), platform.ScreenHeight()});
    for (const DrawItem& item : drawItems_)
        item.graphic->AppendDraw(item.context, drawList_);
    return drawList_;
}

}  // namespace engine
