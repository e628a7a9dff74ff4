// A headless engine with one canvas for the UI tests (the game's font, the test sprites): objects
// with rect transforms built in code, frames run one by one, and the pointer driven by a scripted
// list of steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/backends/null/null_platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/text_fixtures.h"

namespace engine::test {

// One step of a pointer script: press, move or release at a point, or run frames.
struct PointerStep {
    enum Kind { Down, Move, Up, Frames } kind;
    glm::vec2 at{0.0f};
    int frames = 1;
};

inline PointerStep DownAt(float x, float y) {
    return {PointerStep::Down, {x, y}};
}
inline PointerStep MoveTo(float x, float y) {
    return {PointerStep::Move, {x, y}};
}
inline PointerStep UpAt(float x, float y) {
    return {PointerStep::Up, {x, y}};
}
inline PointerStep RunFrames(int n = 1) {
    return {PointerStep::Frames, {}, n};
}

class UiFixture {
public:
    explicit UiFixture(int width = 1080, int height = 1920) {
        EngineConfig config;
        auto platform = std::make_unique<NullPlatform>(width, height);
        platform_ = platform.get();
        config.platform = std::move(platform);
        config.assetsFolder = std::string(ROLLKICK_TEST_DATA_DIR) + "/ui";
        engine_ = std::make_unique<Engine>(std::move(config));
        canvasObject_ = &scene().CreateObject("Canvas");
        canvas_ = &canvasObject_->AddComponent<Canvas>();
        canvas_->font = engine_->resources().Load<FontAtlas>(kGameFont);
        canvas_->sprites = engine_->resources().Load<SpriteTable>("UI/Sprites");
    }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    NullPlatform& platform() { return *platform_; }
    Canvas& canvas() { return *canvas_; }
    Object& canvasObject() { return *canvasObject_; }
    UiSystem& ui() { return UiSystem::Of(*engine_); }

    // A UI object under parent (the canvas when null) with its rect transform set.
    RectTransform& Add(const std::string& name, Object* parent, glm::vec2 anchorMin,
                       glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        Object& object = scene().CreateObject(name, parent ? parent : canvasObject_);
        auto& rt = object.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return rt;
    }
    // A fixed-size object with its top-left corner at a canvas point.
    RectTransform& AddAt(const std::string& name, Object* parent, glm::vec2 topLeft,
                         glm::vec2 size) {
        return Add(name, parent, {0, 0}, {0, 0}, {0, 0}, topLeft, size);
    }
    // A button with a plain image covering it.
    Button& AddButton(const std::string& name, Object* parent, glm::vec2 topLeft, glm::vec2 size) {
        Object& object = AddAt(name, parent, topLeft, size).object();
        object.AddComponent<UiImage>();
        return object.AddComponent<Button>();
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine_->RunFrame(1.0 / 60.0);
    }
    // Plays a pointer script; a Down, Move or Up is taken by the next frame run.
    void Play(const std::vector<PointerStep>& steps) {
        for (const PointerStep& step : steps) {
            switch (step.kind) {
                case PointerStep::Down:
                    engine_->input().TouchBegan(0, step.at.x, step.at.y);
                    break;
                case PointerStep::Move:
                    engine_->input().TouchMoved(0, step.at.x, step.at.y);
                    break;
                case PointerStep::Up:
                    engine_->input().TouchEnded(0, step.at.x, step.at.y);
                    break;
                case PointerStep::Frames:
                    Frame(step.frames);
                    break;
            }
        }
    }

private:
    std::unique_ptr<Engine> engine_;
    NullPlatform* platform_ = nullptr;
    Object* canvasObject_ = nullptr;
    Canvas* canvas_ = nullptr;
};

inline void ExpectRectNear(const UiRect& actual, const UiRect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance);
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance);
}

}  // namespace engine::test
