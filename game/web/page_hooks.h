// What the page learns from the game: the moment the first frame is drawn (the page takes its
// loading text away and registers its service worker), and, in the test build of the page
// (page_test_hook.h) when its address has a `test` parameter, a hook for browser tests,
// window.rollkick:
//   dump()              the scenario runner's dump, plus `controls`: path -> {x, y, width,
//                       height} in CSS pixels of the page for every shown control
//   set(name, value)    writes a value as the scenario runner's `set` does
//   call(name, ...args) runs a registered operation as the runner's `call` does:
//                       {ok, result, error}
//   registered(name)    whether a component type or an operation of that name exists
//   frame()             the number of frames run so far
//   frames()            frames since the last call: count, mean work ms (the game's own frame,
//                       drawing calls included), mean ms between frames
//   antialiasing(n)     sets the renderer's samples per pixel (1 = off); returns it
//   audio()             the Web Audio contexts' states
//   firstFrameMs        time from navigation to the first drawn frame
//   menuMs              time from navigation to the main menu shown (the start-up's end)
#pragma once

namespace engine {
class Engine;
}

namespace game::web {

// Before the scene is placed, so the first dump carries start-up's warnings.
void InstallPageHooks(engine::Engine& engine);
// After each frame, with what the frame took in milliseconds.
void AfterFrame(engine::Engine& engine, double workMs);

}  // namespace game::web
