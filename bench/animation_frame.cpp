// Animation costs on the game's own content: a frame with N copies of the player template whose
// kickers run (eight tracks on seven parts each), against the same frame with the animators
// switched off, and loading and checking the kicker's animation set.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/animation/animation_set.h"
#include "engine/animation/animator.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/resources/template.h"
#include "game/game_setup.h"

namespace {

// N player copies side by side, their kickers in the "Run" state, animators on or off.
void RunKickers(benchmark::State& state, bool animate) {
    engine::SetConsoleLogEnabled(false);
    game::RegisterGameTypes();
    engine::EngineConfig config;
    config.assetsFolder = ROLLKICK_ASSETS_DIR;
    engine::Engine host(std::move(config));
    auto player = host.resources().Load<engine::Template>("Prefabs/Char/Player");
    if (!player) {
        state.SkipWithError("the player template did not load");
        return;
    }
    const int copies = static_cast<int>(state.range(0));
    for (int i = 0; i < copies; ++i) {
        engine::Object* copy = player->Instantiate(host.scene(), nullptr);
        const glm::vec3 at = copy->transform().localPosition();
        copy->transform().SetLocalPosition({2.0f * i, at.y, at.z});
        auto* animator = copy->GetComponentInChildren<engine::Animator>();
        animator->Play("Run");
        animator->SetEnabled(animate);
    }
    host.RunFrame(1.0 / 60.0);  // first-active calls out of the way
    for (auto _ : state)
        host.RunFrame(1.0 / 60.0);
    state.counters["kickers"] = copies;
}

void BM_FrameWithRunningKickers(benchmark::State& state) {
    RunKickers(state, true);
}
BENCHMARK(BM_FrameWithRunningKickers)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_FrameWithStillKickers(benchmark::State& state) {
    RunKickers(state, false);
}
BENCHMARK(BM_FrameWithStillKickers)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_CheckKickerAnimationSet(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    game::RegisterGameTypes();  // the operations its events call
    std::ifstream in(std::string(ROLLKICK_ASSETS_DIR) + "/Prefabs/Char/Kicker.anim");
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    for (auto _ : state) {
        std::string error;
        auto set = engine::AnimationSet::FromJson(data, &error);
        if (!set) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_CheckKickerAnimationSet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
