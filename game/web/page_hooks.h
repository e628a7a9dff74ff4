// What the page learns from the game: the moment the first frame is drawn (the page takes its
// loading screen away), and, when the page's address has a `test` parameter, a hook for browser
// tests: window.rollkick.dump() gives the scenario runner's dump, window.rollkick.set(name,
// value) writes a value as the scenario runner's `set` does.
#pragma once

namespace engine {
class Engine;
}

namespace game::web {

// Before the scene is placed, so the first dump carries start-up's warnings.
void InstallPageHooks(engine::Engine& engine);
// After each frame.
void AfterFrame(engine::Engine& engine);

}  // namespace game::web
