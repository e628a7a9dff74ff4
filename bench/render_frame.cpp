// The renderer's costs in play, on headless EGL (Mesa's software GL here): one frame of play at
// phone resolution (the ball rolling down level 1 in its shipped looks, several hundred meshes;
// logic, physics and drawing) measured on the main thread, the same frame counted by the null
// backend (the engine's own work without any GL), the time from nothing to the first drawn frame,
// and resident memory in play. GL frames are finished outside the timing: software GL rasterises on
// other threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/backends/gl/gl_backend.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/storage/memory_backend.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Keeps the ball rolling forward and the camera following it, as play does.
class Roller : public engine::Component {
public:
    ENGINE_COMPONENT(Roller, engine::Component)
    engine::Camera* camera = nullptr;

protected:
    void OnUpdate() override {
        if (auto* body = object().GetComponent<engine::Rigidbody>()) {
            glm::vec3 velocity = body->velocity();
            velocity.z = 6.0f;
            body->SetVelocity(velocity);
        }
        if (camera) {
            const glm::vec3 ball = transform().position();
            camera->transform().SetLocalPosition({0.0f, ball.y + 5.5f, ball.z - 5.0f});
        }
    }
};

struct Play {
    std::unique_ptr<engine::Engine> engine;
    game::GameManager* manager = nullptr;
};

// Level 1 started and built as the game does, then set rolling.
Play StartPlay() {
    engine::SetConsoleLogEnabled(false);
    game::ScenarioOptions options;
    options.assetsFolder = ROLLKICK_ASSETS;
    options.width = kWidth;
    options.height = kHeight;
    Play play;
    play.engine = game::StartHeadlessGame(options, std::make_unique<engine::KeyValueStore>(
                                                       std::make_unique<engine::MemoryBackend>()));
    play.manager = game::GameManager::Instance();
    play.manager->StartRoutine(play.manager->Preload());
    for (int i = 0; i < 30; ++i)
        play.engine->RunFrame(kFrame);
    engine::Object* ball = play.manager->Player.get();
    if (ball) ball->AddComponent<Roller>().camera = play.manager->cam.get();
    return play;
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

void Report(benchmark::State& state, engine::Engine& engine) {
    const engine::FrameStats& frame = engine::Renderer::Of(engine).lastFrame();
    state.counters["drawCalls"] = frame.drawCalls;
    state.counters["triangles"] = static_cast<double>(frame.triangles);
    state.counters["residentMB"] = ResidentMegabytes();
}

// Level 1 started again, outside the timing, from a fresh engine.
void Restart(benchmark::State& state, Play& play) {
    state.PauseTiming();
    play = Play{};
    play = StartPlay();
    state.ResumeTiming();
}

// A frame of play counted by the null backend: logic, physics and building the frame, with no
// GL at all, while the ball rolls down the track. When it reaches the finish the level starts
// again, so every timed frame is one of the run itself. Runs first, so its resident memory is
// the engine's own.
void BM_PlayFrameCounted(benchmark::State& state) {
    Play play = StartPlay();
    for (int i = 0; i < 5; ++i)
        play.engine->RunFrame(kFrame);
    for (auto _ : state) {
        play.engine->RunFrame(kFrame);
        if (play.manager->Progress() >= 1.0f) Restart(state, play);
    }
    Report(state, *play.engine);
    state.SetLabel("engine only, rolling");
}
BENCHMARK(BM_PlayFrameCounted)->Unit(benchmark::kMicrosecond);

// The ten seconds after the ball reaches the finish, counted the same way: the walls break and
// their bricks fly and fall, the costliest stretch for the physics.
void BM_FinishFrameCounted(benchmark::State& state) {
    constexpr int kFinishFrames = 600;
    auto toFinish = [](Play& play) {
        while (play.manager->Progress() < 1.0f)
            play.engine->RunFrame(kFrame);
    };
    Play play = StartPlay();
    toFinish(play);
    int frames = 0;
    for (auto _ : state) {
        play.engine->RunFrame(kFrame);
        if (++frames < kFinishFrames) continue;
        state.PauseTiming();
        play = Play{};
        play = StartPlay();
        toFinish(play);
        state.ResumeTiming();
        frames = 0;
    }
    Report(state, *play.engine);
    state.SetLabel("engine only, after the finish");
}
BENCHMARK(BM_FinishFrameCounted)->Unit(benchmark::kMicrosecond);

// A frame of play drawn with GL: main-thread time, each frame finished outside the timing.
void BM_PlayFrameDrawnWithGl(benchmark::State& state) {
    Play play = StartPlay();
    std::unique_ptr<engine::RenderBackend> gl = engine::CreateHeadlessGlBackend();
    if (!gl->CanReadPixels()) {
        state.SkipWithError("no headless GL");
        return;
    }
    engine::RenderBackend& backend = *gl;
    engine::Renderer::Of(*play.engine).SetBackend(std::move(gl));
    for (int i = 0; i < 5; ++i)
        play.engine->RunFrame(kFrame);  // uploads and first-frame work out of the way
    backend.Finish();
    for (auto _ : state) {
        play.engine->RunFrame(kFrame);
        state.PauseTiming();
        backend.Finish();
        state.ResumeTiming();
    }
    Report(state, *play.engine);
    state.SetLabel("main thread, software GL included");
}
BENCHMARK(BM_PlayFrameDrawnWithGl)->Unit(benchmark::kMillisecond)->Iterations(120);

// The same frame with GL including the software rasteriser's time: what llvmpipe costs.
void BM_PlayFrameDrawnAndFinishedWithGl(benchmark::State& state) {
    Play play = StartPlay();
    std::unique_ptr<engine::RenderBackend> gl = engine::CreateHeadlessGlBackend();
    if (!gl->CanReadPixels()) {
        state.SkipWithError("no headless GL");
        return;
    }
    engine::RenderBackend& backend = *gl;
    engine::Renderer::Of(*play.engine).SetBackend(std::move(gl));
    for (int i = 0; i < 5; ++i)
        play.engine->RunFrame(kFrame);
    for (auto _ : state) {
        play.engine->RunFrame(kFrame);
        backend.Finish();
    }
    Report(state, *play.engine);
    state.SetLabel("until the software rasteriser is done");
}
BENCHMARK(BM_PlayFrameDrawnAndFinishedWithGl)->Unit(benchmark::kMillisecond)->Iterations(60);

// From nothing to the first frame on screen: the engine, the GL context and its programs, the
// game scene, and one frame drawn and finished.
void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game::ScenarioOptions options;
        options.assetsFolder = ROLLKICK_ASSETS;
        options.width = kWidth;
        options.height = kHeight;
        auto host = game::StartHeadlessGame(
            options,
            std::make_unique<engine::KeyValueStore>(std::make_unique<engine::MemoryBackend>()));
        std::unique_ptr<engine::RenderBackend> gl = engine::CreateHeadlessGlBackend();
        engine::RenderBackend& backend = *gl;
        engine::Renderer::Of(*host).SetBackend(std::move(gl));
        host->RunFrame(kFrame);
        backend.Finish();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
