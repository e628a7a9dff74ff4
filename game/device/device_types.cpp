/*
 * Makes one component reachable by name: its type and some of its fields go into the component
 * registry, its argument-free methods into the operations table.
 */
#include "game/device/device_types.h"

#include "engine/resources/component_registry.h"
#include "engine/scene/operations.h"
#include "game/device/screen_optimizer.h"

namespace game {

void RegisterDeviceTypes(engine::ComponentRegistry& registry, engine::Operations& operations) {
    // Of the measuring state only the smoothed frame time is registered, beside the four label
    // references; the recorded screen size, the timer and the check's flags are left out.
    registry.Register<ScreenOptimizer>("ScreenOptimizer")
        .Field("deltaTime", &ScreenOptimizer::deltaTime)
        .Field("fpsText", &ScreenOptimizer::fpsText)
        .Field("avgFpsText", &ScreenOptimizer::avgFpsText)
        .Field("reso", &ScreenOptimizer::reso)
        .Field("resoAfter", &ScreenOptimizer::resoAfter);

    operations.RegisterMethod("ScreenOptimizer.CheckFPS", &ScreenOptimizer::CheckFPS);
    operations.RegisterMethod("ScreenOptimizer.ChangeResolutionTo75",
                              &ScreenOptimizer::ChangeResolutionTo75);
    operations.RegisterMethod("ScreenOptimizer.ChangeResolution50",
                              &ScreenOptimizer::ChangeResolution50);
    operations.RegisterMethod("ScreenOptimizer.ChangeResolutionNormal",
                              &ScreenOptimizer::ChangeResolutionNormal);
}

}  // namespace game
