#include "engine/app/engine.h"

#include "engine/animation/animation_set.h"
#include "engine/app/builtin_types.h"
#include "engine/backends/null/null_platform.h"
#include "engine/physics/physics_system.h"
#include "engine/storage/memory_backend.h"
#include "engine/text/text_loaders.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
uint64_t g_generations = 0;
}  // namespace

Engine::Engine(EngineConfig config)
    : previous_(g_current),
      generation_(++g_generations),
      random_(config.seed),
      platform_(config.platform ? std::move(config.platform) : std::make_unique<NullPlatform>()),
      store_(config.store ? std::move(config.store)
                          : std::make_unique<KeyValueStore>(std::make_unique<MemoryBackend>())),
      resources_(std::make_unique<Resources>(config.assetsFolder)),
      routines_(std::make_unique<Routines>(clock_)),
      scene_(std::make_unique<Scene>(this)) {
    Fill({scene_.get(), &clock_, routines_.get(), &input_, platform_.get(), store_.get(),
          resources_.get(), &random_, &renderSettings_, &systems_, &components_, &operations_});
    g_current = this;
    platform_->AttachClock(&clock_);
    RegisterEngineTypes(components_, operations_);
    // Templates and animation sets read through this engine's cache use its own tables.
    resources_->UseTables(components_, operations_);
    resources_->UseAnimatables(animatables_);
    RegisterTextLoaders(*resources_);
    // Animation sets live in files of their own, so many templates' animators can share one.
    resources_->RegisterLoader(".anim", &AnimationSet::LoadFile);
    resources_->AddRoot(config.generatedAssetsFolder);
    // Fetches are retried on real time: a paused game still gets its files.
    resources_->SetClock([this] { return clock_.realtime(); });
    // Physics first, so it steps before any other system in the same fixed step.
    PhysicsSystem::Of(*this);
}

template <class Call>
void Engine::ForEachSystem(Call&& call) {
    // By index: a system may add another while it runs (it is called from the next frame on).
    const size_t count = systems_.count();
    for (size_t i = 0; i < count; ++i)
        call(systems_.at(i));
}

Engine::~Engine() {
    // Routines go before the scene: a routine's locals may refer to scene objects.
    routines_.reset();
    scene_.reset();
    systems_.Clear();
    // Engines may end in any order: unlink this one wherever it sits in the chain of live ones.
    if (g_current == this) {
        g_current = previous_;
    } else {
        for (Engine* at = g_current; at; at = at->previous_) {
            if (at->previous_ == this) {
                at->previous_ = previous_;
                break;
            }
        }
    }
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::RunFrame(double realDelta) {
    input_.BeginFrame();
    resources_->Poll(resources_->BudgetFor(realDelta));
    clock_.BeginFrame(realDelta);
    RunPhysicsSteps(Clock::UsableFrameTime(realDelta) * clock_.timeScale());
    scene_->RunStartCalls();
    scene_->RunUpdateCalls();
    routines_->ResumeFrameWaiters();
    ForEachSystem([](System& system) { system.LateFrame(); });
    scene_->FlushDestroyed();
    ForEachSystem([](System& system) { system.Draw(); });
    resources_->EndFrame();
}

void Engine::RunPhysicsSteps(double scaledDelta) {
    const double step = Clock::kFixedStep;
    // A hair of tolerance, so 1/60 s frames give exactly 5 steps every 6 frames.
    constexpr double kTolerance = 1e-9;
    stepAccumulator_ += scaledDelta;
    int steps = 0;
    while (stepAccumulator_ + kTolerance >= step && steps < kMaxStepsPerFrame) {
        stepAccumulator_ -= step;
        ++steps;
        ForEachSystem([](System& system) { system.FixedStep(Clock::kFixedStep); });
        clock_.CountPhysicsStep();
        routines_->ResumePhysicsWaiters();
    }
    // A frame far too long for the step budget drops the rest instead of spiralling.
    if (steps == kMaxStepsPerFrame && stepAccumulator_ >= step) stepAccumulator_ = 0.0;
}

}  // namespace engine
