// The page players download has no test hook: `?test` in its address changes nothing.
#include "game/web/page_test_hook.h"

namespace game::web {

void InstallTestHook(engine::Engine&) {}

void TestHookAfterFrame(double) {}

}  // namespace game::web
