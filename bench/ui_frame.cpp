// UI costs: a frame of a busy screen (30 controls: buttons with captions, toggles, icons,
// counters with inline coins, progress bars, a slider) with ten more screens loaded and hidden,
// drawn and not, the draw list alone, the heap allocations of the UI's own frame work, and text
// layout and rich-text parsing of the screens' kind of text.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/counted_heap.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/text/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Object;

constexpr const char* kFont = "Fonts/Rounded";

Object& AddAt(engine::Scene& scene, Object& parent, const std::string& name, glm::vec2 at,
              glm::vec2 size) {
    Object& object = scene.CreateObject(name, &parent);
    auto& rt = object.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.0f);
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return object;
}

// Eight buttons with captions, six toggles with checks, six icons, six counters, three bars
// and a slider: 30 controls, about 90 objects.
Object& BuildScreen(engine::Scene& scene, Object& canvas, const std::string& name) {
    Object& screen = AddAt(scene, canvas, name, {0, 0}, {1080, 1920});
    for (int i = 0; i < 8; ++i) {
        Object& button = AddAt(scene, screen, "Button", {40.0f + 120 * i, 100}, {110, 140});
        auto& image = button.AddComponent<engine::UiImage>();
        image.cornerRadius = 24;
        image.shadowColor = {0, 0, 0, 0.4f};
        button.AddComponent<engine::Button>();
        auto& label =
            AddAt(scene, button, "Caption", {0, 0}, {110, 140}).AddComponent<engine::Label>();
        label.text = "GO " + std::to_string(i);
        label.outlineWidth = 4;
    }
    for (int i = 0; i < 6; ++i) {
        Object& cell = AddAt(scene, screen, "Toggle", {40.0f + 160 * i, 400}, {140, 140});
        cell.AddComponent<engine::UiImage>();
        Object& check = AddAt(scene, cell, "Check", {20, 20}, {100, 100});
        check.AddComponent<engine::Label>().text = "OK";
        cell.AddComponent<engine::Toggle>().graphic = engine::ObjectRef(check);
    }
    for (int i = 0; i < 6; ++i) {
        auto& icon = AddAt(scene, screen, "Icon", {40.0f + 160 * i, 700}, {100, 100})
                         .AddComponent<engine::UiImage>();
        icon.shape = engine::ImageShape::Circle;
        icon.outlineWidth = 6;
    }
    for (int i = 0; i < 6; ++i) {
        auto& counter = AddAt(scene, screen, "Counter", {40.0f + 160 * i, 900}, {150, 80})
                            .AddComponent<engine::Label>();
        counter.text = "<color=#FFD040>" + std::to_string(1000 * i) + "</color>";
        counter.shadowColor = {0, 0, 0, 0.5f};
    }
    for (int i = 0; i < 3; ++i) {
        Object& bar = AddAt(scene, screen, "Bar", {40, 1100.0f + 100 * i}, {1000, 60});
        bar.AddComponent<engine::UiImage>().gradient = true;
        auto& fill = AddAt(scene, bar, "Fill", {0, 0}, {1000, 60}).AddComponent<engine::UiImage>();
        fill.fillMethod = engine::FillMethod::Horizontal;
        fill.SetFillAmount(0.3f * (i + 1));
    }
    Object& slider = AddAt(scene, screen, "Slider", {40, 1500}, {1000, 60});
    slider.AddComponent<engine::UiImage>();
    slider.AddComponent<engine::Slider>();
    return screen;
}

struct UiScene {
    engine::Engine host;
    Object* canvas = nullptr;
    Object* shown = nullptr;
    UiScene() {
        engine::SetConsoleLogEnabled(false);
        canvas = &host.scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>().font =
            host.resources().Load<engine::FontAtlas>(kFont);
        for (int i = 0; i < 10; ++i)
            BuildScreen(host.scene(), *canvas, "Hidden").SetActive(false);
        shown = &BuildScreen(host.scene(), *canvas, "Shown");
        host.RunFrame(1.0 / 60.0);
    }
};

void ReportDrawList(benchmark::State& state, const engine::UiDrawList& list) {
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
    state.counters["vertexKB"] =
        static_cast<double>(list.vertices().size() * sizeof(engine::UiVertex)) / 1024.0;
}

void BM_UiFrameBusyScreen(benchmark::State& state) {
    UiScene ui;
    if (!ui.canvas->GetComponent<engine::Canvas>()->font) {
        state.SkipWithError("the baked font is missing");
        return;
    }
    for (auto _ : state)
        ui.host.RunFrame(1.0 / 60.0);
    ReportDrawList(state, engine::UiSystem::Of(ui.host).drawList());
}
BENCHMARK(BM_UiFrameBusyScreen)->Unit(benchmark::kMicrosecond);

// A frame of the busy screen that is drawn: the UI's frame work and the frame's draw list, as a
// renderer asks for it. counting:1 changes one counter's text every frame, as a score does.
void BM_UiDrawnFrame(benchmark::State& state) {
    UiScene ui;
    engine::UiSystem& system = engine::UiSystem::Of(ui.host);
    engine::Label* counter = nullptr;
    for (Object* child : ui.shown->children()) {
        if (child->name() == "Counter") counter = child->GetComponent<engine::Label>();
    }
    const bool counting = state.range(0) == 1;
    int score = 0;
    for (auto _ : state) {
        if (counting) counter->text = std::to_string(++score % 1000);
        ui.host.RunFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(system.FrameDrawList().quadCount());
    }
    ReportDrawList(state, system.drawList());
}
BENCHMARK(BM_UiDrawnFrame)->Arg(0)->Arg(1)->ArgName("counting")->Unit(benchmark::kMicrosecond);

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    UiScene ui;
    engine::UiSystem& system = engine::UiSystem::Of(ui.host);
    for (auto _ : state)
        benchmark::DoNotOptimize(system.BuildDrawList().quadCount());
    ReportDrawList(state, system.drawList());
}
BENCHMARK(BM_UiLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// Heap allocations in the UI's part of a frame where nothing changes (its late work and its
// drawing step); rebuilt:1 also lays everything out again and builds the draw list, as a frame
// where something changed and a renderer draws does.
void BM_UiSteadyFrameAllocations(benchmark::State& state) {
    UiScene ui;
    engine::UiSystem& system = engine::UiSystem::Of(ui.host);
    const bool rebuilt = state.range(0) == 1;
    system.BuildDrawList();  // the first list and the labels' text layouts: not steady yet
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        system.LateFrame();
        system.Draw();
        if (rebuilt) benchmark::DoNotOptimize(system.BuildDrawList().quadCount());
        allocations += bench::HeapAllocations() - before;
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiSteadyFrameAllocations)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("rebuilt")
    ->Unit(benchmark::kMicrosecond);

void BM_TextLayout(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    engine::Engine host;
    auto font = host.resources().Load<engine::FontAtlas>(kFont);
    if (!font) {
        state.SkipWithError("the baked font is missing");
        return;
    }
    const engine::RichText text = engine::RichText::Parse(
        state.range(0) == 0 ? "<b>LEVEL COMPLETE</b>"
                            : "Drag your finger left and right to steer the ball. Pick up props "
                              "to grow, and kick it through the walls at the finish!");
    engine::TextStyle style;
    style.size = 90;
    style.autoShrink = true;
    style.minSize = 30;
    style.horizontal = engine::HorizontalAlign::Center;
    style.vertical = engine::VerticalAlign::Middle;
    for (auto _ : state) {
        engine::TextLayout layout = engine::LayoutText(*font, text, style, {{0, 0}, {900, 300}});
        benchmark::DoNotOptimize(layout.quads.data());
    }
}
BENCHMARK(BM_TextLayout)->Arg(0)->Arg(1)->ArgName("paragraph")->Unit(benchmark::kMicrosecond);

void BM_RichTextParse(benchmark::State& state) {
    const std::string text = "<sprite=0> <color=#FFD040><b>1250</b></color> <size=80%>coins</size>";
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::RichText::Parse(text).runs.size());
}
BENCHMARK(BM_RichTextParse)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
