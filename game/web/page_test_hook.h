// The page's hook for browser tests, window.rollkick (its calls are listed in page_hooks.h).
// Only the test build of the page (build/web-test) links page_test_hook.cpp; the page players
// download links page_no_test_hook.cpp, so none of the hook's code (the scenario runner's
// dump among it) is in their WebAssembly or script.
#pragma once

namespace engine {
class Engine;
}

namespace game::web {

// Installs window.rollkick when the page's address has a `test` parameter.
void InstallTestHook(engine::Engine& engine);
// Counts a frame for frames() and notes when the main menu first shows (menuMs).
void TestHookAfterFrame(double workMs);

}  // namespace game::web
