// Sound costs: starting a one-shot on an audio source (OpenAL on OpenAL Soft's silent driver,
// and the headless output), with the heap allocations each start makes in our code, and
// decoding the game's eleven effect clips as start-up does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/counted_heap.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/backends/openal/openal_device.h"
#include "engine/core/log.h"
#include "engine/backends/null/null_platform.h"
#include "engine/scene/object.h"

namespace {

// A windowless platform whose sound goes through OpenAL.
class OpenAlPlatform : public engine::Platform {
public:
    OpenAlPlatform() { SetAudioDevice(engine::CreateOpenAlAudioDevice()); }
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }
    void RequestResolution(int, int) override {}
    void SetTargetFrameRate(int) override {}
    void SetSleepTimeout(int) override {}
    void SetMultiTouchEnabled(bool) override {}
    void Quit() override {}

protected:
    void DoVibrate(int) override {}
};

std::shared_ptr<engine::AudioClip> HalfSecondClip() {
    return std::make_shared<engine::AudioClip>(22050, 1, std::vector<int16_t>(11025, 1000));
}

void PlayOneShots(benchmark::State& state, std::unique_ptr<engine::Platform> platform) {
    engine::SetConsoleLogEnabled(false);
    engine::EngineConfig config;
    config.platform = std::move(platform);
    engine::Engine host(std::move(config));
    auto& source = host.scene().CreateObject("Speaker").AddComponent<engine::AudioSource>();
    const std::shared_ptr<engine::AudioClip> clip = HalfSecondClip();
    source.PrepareClip(clip);
    const long long before = bench::HeapAllocations();
    for (auto _ : state)
        source.PlayOneShot(clip);
    state.counters["allocations/start"] = benchmark::Counter(
        double(bench::HeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_PlayOneShotOpenAl(benchmark::State& state) {
    PlayOneShots(state, std::make_unique<OpenAlPlatform>());
}
BENCHMARK(BM_PlayOneShotOpenAl);

void BM_PlayOneShotHeadless(benchmark::State& state) {
    PlayOneShots(state, std::make_unique<engine::NullPlatform>());
}
BENCHMARK(BM_PlayOneShotHeadless);

void BM_DecodeEveryEffectClip(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(ROLLKICK_ASSETS) / "Audio/SFX")) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t frames = 0;
    for (auto _ : state) {
        for (const auto& bytes : files) {
            std::string error;
            auto clip = engine::AudioClip::FromOgg(bytes, &error);
            frames += clip ? clip->frameCount() : 0;
        }
    }
    state.counters["clips"] = double(files.size());
    benchmark::DoNotOptimize(frames);
}
BENCHMARK(BM_DecodeEveryEffectClip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // OpenAL Soft's silent driver unless told otherwise: the figures are the engine's, not a
    // sound card's.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
