// The game's scene with its screens, for the screen controller's tests: the start-up run to its
// end or frame by frame, the screens at hand, and an assets folder like the game's with one
// screen template missing or replaced.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/sim/scenario_ui.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace game::test {

// A copy of the game's assets made of links, with one screen template left out or given other
// content; removed with the object.
class AssetsVariant {
public:
    // screen: a template name under Prefabs/UI; content: its text (empty: the file is left out).
    AssetsVariant(const std::string& screen, const std::string& content) {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() /
                ("rollkick_screens_" + screen + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Prefabs" / "UI");
        for (const auto& entry : fs::directory_iterator(kAssets)) {
            if (entry.path().filename() != "Prefabs")
                fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(kAssets / "Prefabs")) {
            if (entry.path().filename() != "UI")
                fs::create_directory_symlink(entry.path(),
                                             root_ / "Prefabs" / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(kAssets / "Prefabs" / "UI")) {
            const fs::path to = root_ / "Prefabs" / "UI" / entry.path().filename();
            if (entry.path().filename() == screen + ".json") continue;
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), to);
            else
                fs::create_symlink(entry.path(), to);
        }
        if (!content.empty())
            std::ofstream(root_ / "Prefabs" / "UI" / (screen + ".json")) << content;
    }
    ~AssetsVariant() { std::filesystem::remove_all(root_); }
    const std::filesystem::path& path() const { return root_; }

private:
    std::filesystem::path root_;
};

class ScreensFixture : public GameFixture {
protected:
    UIManager& screens() { return *UIManager::Instance(); }
    // The start-up to its end (the main menu shown).
    void StartUp() {
        LoadScene();
        ASSERT_TRUE(RunUntil([&] { return screens().startupDone(); }, 600));
    }
    bool Shown(const engine::ObjectRef& screen) { return screen && screen->activeSelf(); }
    float Bar() {
        UILoading* loading = screens().uiLoading.get();
        engine::Slider* bar = loading ? loading->loadingBar.get() : nullptr;
        return bar ? bar->value() : -1.0f;
    }
    double Realtime() { return engine().clock().realtime(); }
    // Frames until the condition holds; the real seconds that took (-1 if it never did).
    double RealSecondsUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        const double from = Realtime();
        return RunUntil(condition, maxFrames) ? Realtime() - from : -1.0;
    }
    void PressBack() { engine().input().BackPressed(); }
    // A finger's tap on the control at a path, as the runner's `tap` does (two frames).
    void Tap(const std::string& path) {
        engine::Selectable* control = FindControl(engine(), path);
        ASSERT_NE(control, nullptr) << path;
        const glm::vec2 at =
            control->object().GetComponent<engine::RectTransform>()->screenRect().centre();
        engine().input().TouchBegan(0, at.x, at.y);
        RunFrames(1);
        engine().input().TouchEnded(0, at.x, at.y);
        RunFrames(1);
    }
};

}  // namespace game::test
