// The engine: one scene with its clocks and routines, the platform services, input, storage and
// resources, and the frame loop that drives them.
//
// One frame:
//   1. input for this frame; finished asynchronous loads
//   2. clocks: real frame time, scaled = real x time scale
//   3. fixed physics steps of 0.02 s from the scaled time (at most kMaxStepsPerFrame), each
//      followed by the routines waiting for a physics step
//   4. first-active calls that are due, then every-frame calls
//   5. routines whose frame, delay or condition is due; systems' late work (tweens)
//   6. pending destructions
//   7. draw
#pragma once

#include <filesystem>
#include <memory>

#include "engine/animation/animatable.h"
#include "engine/core/frame_runner.h"
#include "engine/core/random.h"
#include "engine/core/systems.h"
#include "engine/platform/input.h"
#include "engine/platform/platform.h"
#include "engine/render/render_settings.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/operations.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "engine/time/clock.h"
#include "engine/time/routines.h"

namespace engine {

// Where this build wrote its generated assets.
#ifdef ROLLKICK_GENERATED_ASSETS_DIR
inline constexpr const char* kBuiltGeneratedAssets = ROLLKICK_GENERATED_ASSETS_DIR;
#else
inline constexpr const char* kBuiltGeneratedAssets = "";
#endif

struct EngineConfig {
    std::filesystem::path assetsFolder = "assets";
    // Searched after assetsFolder: what the build generates (the font atlas). Empty: none.
    std::filesystem::path generatedAssetsFolder = kBuiltGeneratedAssets;
    std::unique_ptr<Platform> platform;    // none: a null platform of 1080x1920
    std::unique_ptr<KeyValueStore> store;  // none: an in-memory store
    uint64_t seed = 1;
};

// Builds and owns every service, hands them to the scene and the systems as EngineServices, and
// runs the frames.
class Engine final : public EngineServices, public FrameRunner {
public:
    static constexpr int kMaxStepsPerFrame = 8;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made last and still alive (for the game's static helpers).
    static Engine* Current();
    // The float properties this engine's animation sets may drive; the process-wide registry
    // stands behind it.
    AnimatableProperties& animatables() { return animatables_; }
    // Changes each time an engine is made, so static caches can tell a new engine from an old one.
    uint64_t generation() const { return generation_; }

    // Runs one whole frame that took realDelta seconds.
    void RunFrame(double realDelta) override;

private:
    void RunPhysicsSteps(double scaledDelta);
    template <class Call>
    void ForEachSystem(Call&& call);

    Engine* previous_;
    uint64_t generation_;
    Clock clock_;
    Input input_;
    Random random_;
    RenderSettings renderSettings_;
    // The engine's own types and operations, the built-in ones registered as it is made; the
    // process-wide tables behind them.
    ComponentRegistry components_{&ComponentRegistry::Global()};
    Operations operations_{&Operations::Global()};
    AnimatableProperties animatables_{&AnimatableProperties::Global()};
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Resources> resources_;
    // Systems outlive the scene: components may still talk to them while they are freed.
    Systems systems_;
    std::unique_ptr<Routines> routines_;
    std::unique_ptr<Scene> scene_;
    double stepAccumulator_ = 0.0;
};

}  // namespace engine
