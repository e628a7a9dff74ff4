// Engine costs: one frame with 1,000 objects that each run an every-frame component and 100
// routines waiting on timers, instantiating a 500-object template, refusing a prop of 50,000
// components, building and removing the largest template allowed, reading the largest stage's
// JSON text, and loading and placing that stage with the game's own types.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/internal/json_text.h"
#include "engine/resources/template.h"
#include "game/game_setup.h"

namespace {

// Turns its object a little every frame, the way a spinning pickup would.
class Spinner : public engine::Component {
public:
    ENGINE_COMPONENT(Spinner, engine::Component)
    float speed = 1.0f;

protected:
    void OnUpdate() override {
        engine::Transform& t = transform();
        glm::vec3 position = t.localPosition();
        position.y += speed * engine().clock().deltaTime();
        t.SetLocalPosition(position);
    }
};

engine::Routine Waiter(double seconds) {
    for (;;)
        co_await engine::WaitSeconds(seconds);
}

void BM_FrameWith1000ObjectsAnd100Routines(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    engine::Engine host;
    engine::Scene& scene = host.scene();
    for (int i = 0; i < 1000; ++i)
        scene.CreateObject("Spinner" + std::to_string(i)).AddComponent<Spinner>();
    engine::Object& holder = scene.CreateObject("Routines");
    Spinner& owner = holder.AddComponent<Spinner>();
    for (int i = 0; i < 100; ++i)
        owner.StartRoutine(Waiter(1000.0 + i));
    host.RunFrame(1.0 / 60.0);  // first-active calls out of the way
    for (auto _ : state)
        host.RunFrame(1.0 / 60.0);
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_FrameWith1000ObjectsAnd100Routines)->Unit(benchmark::kMicrosecond);

// A template of 500 objects: a root with 499 children, each with a component and a field.
std::filesystem::path WriteBigTemplate() {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 499; ++i) {
        children.push_back(
            {{"name", "Piece" + std::to_string(i)},
             {"position", {i % 10, i / 100, i % 7}},
             {"components", {{{"type", "BenchSpinner"}, {"fields", {{"speed", 0.5 + i}}}}}}});
    }
    nlohmann::json root = {{"name", "Big"}, {"children", children}};
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "rollkick-bench-assets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Big.json") << root.dump();
    return folder;
}

void BM_Instantiate500ObjectTemplate(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    engine::ComponentRegistry::Global()
        .Register<Spinner>("BenchSpinner")
        .Field("speed", &Spinner::speed);
    engine::EngineConfig config;
    config.assetsFolder = WriteBigTemplate();
    engine::Engine host(std::move(config));
    auto big = host.resources().Load<engine::Template>("Big");
    if (!big) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        engine::Object* copy = big->Instantiate(host.scene(), nullptr);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        host.scene().Destroy(*copy);
        host.scene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate500ObjectTemplate)->Unit(benchmark::kMicrosecond);

// A prop carrying 50,000 components on its one object: refused as soon as its size is seen.
void BM_Refuse50000ComponentProp(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    engine::ComponentRegistry::Global().Register<Spinner>("BenchSpinner");
    engine::Engine host;
    const nlohmann::json prop = {{"name", "Prop"},
                                 {"components", nlohmann::json(50000, {{"type", "BenchSpinner"}})}};
    for (auto _ : state) {
        std::string error;
        auto refused = engine::Template::FromJson(prop, host.resources(), &error);
        if (refused) state.SkipWithError("the prop was not refused");
        benchmark::DoNotOptimize(refused);
    }
}
BENCHMARK(BM_Refuse50000ComponentProp)->Unit(benchmark::kMicrosecond);

// The most components a template may hold, 64 on each object: built, given a frame, removed.
void BM_BuildAndRemoveLargestTemplate(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    engine::ComponentRegistry::Global().Register<Spinner>("BenchSpinner");
    engine::Engine host;
    const size_t each = engine::kMostComponentsPerObject;
    const nlohmann::json components(each, {{"type", "BenchSpinner"}});
    nlohmann::json children = nlohmann::json::array();
    for (size_t i = 1; i < engine::kMostTemplateComponents / each; ++i)
        children.push_back({{"name", "Piece"}, {"components", components}});
    const nlohmann::json data = {
        {"name", "Big"}, {"components", components}, {"children", children}};
    std::string error;
    auto big = engine::Template::FromJson(data, host.resources(), &error);
    if (!big) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        engine::Object* copy = big->Instantiate(host.scene(), nullptr);
        host.RunFrame(1.0 / 60.0);
        host.scene().Destroy(*copy);
        host.scene().FlushDestroyed();
    }
    state.counters["components"] =
        static_cast<double>(engine::kMostTemplateComponents / each * each);
}
BENCHMARK(BM_BuildAndRemoveLargestTemplate)->Unit(benchmark::kMillisecond);

// The text of the largest shipped stage, read into a json value: by the direct reader templates
// load with (arg 1) and by the general parser (arg 0).
void BM_ReadLargestStageJson(benchmark::State& state) {
    std::string text;
    engine::ReadWholeFile(
        std::filesystem::path(ROLLKICK_ASSETS_DIR) / "Prefabs/Stages/Stage41.json", &text);
    const bool direct = state.range(0) == 1;
    for (auto _ : state) {
        nlohmann::json value = direct ? engine::internal::ReadJsonText(text)
                                      : nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) state.SkipWithError("the stage is not valid JSON");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLargestStageJson)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The largest shipped stage, already read into a json value, checked and converted into a
// template with the game's types (the assets it names are cached after the first load).
void BM_LoadLargestStage(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    game::RegisterGameTypes();
    engine::EngineConfig config;
    config.assetsFolder = ROLLKICK_ASSETS_DIR;
    engine::Engine host(std::move(config));
    std::string text;
    engine::ReadWholeFile(
        std::filesystem::path(ROLLKICK_ASSETS_DIR) / "Prefabs/Stages/Stage41.json", &text);
    const nlohmann::json data = engine::internal::ReadJsonText(text);
    for (auto _ : state) {
        std::string error;
        auto stage = engine::Template::FromJson(data, host.resources(), &error);
        if (!stage) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(stage);
    }
}
BENCHMARK(BM_LoadLargestStage)->Unit(benchmark::kMicrosecond);

// A copy of the largest shipped stage placed in a scene (taken away again, untimed).
void BM_InstantiateLargestStage(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    game::RegisterGameTypes();
    engine::EngineConfig config;
    config.assetsFolder = ROLLKICK_ASSETS_DIR;
    engine::Engine host(std::move(config));
    auto stage = host.resources().Load<engine::Template>("Prefabs/Stages/Stage41");
    if (!stage) {
        state.SkipWithError("the stage did not load");
        return;
    }
    for (auto _ : state) {
        engine::Object* copy = stage->Instantiate(host.scene(), nullptr);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        host.scene().Destroy(*copy);
        host.scene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateLargestStage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
