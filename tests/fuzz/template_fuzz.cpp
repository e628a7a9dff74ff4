// Random object templates: JSON text parsed and checked by Template::FromJson against the game's
// registered component types, with the asset paths they name loaded from the shipped assets.
// Stops on a crash, and on a template accepted with no objects or an error given without text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/template.h"
#include "game/game_setup.h"

namespace {

// The largest shipped template (a stage) is about 40 KB.
constexpr size_t kMaxInputBytes = 64 * 1024;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "template_fuzz: %s\n", what);
    std::abort();
}

engine::Resources& Assets() {
    static engine::Resources resources{std::filesystem::path(ROLLKICK_ASSETS_DIR)};
    return resources;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetConsoleLogEnabled(false);
    game::RegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return -1;
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    const std::shared_ptr<engine::Template> loaded =
        engine::Template::FromJson(json, Assets(), &error);
    if (loaded && loaded->objectCount() == 0) Fail("a template with no objects was accepted");
    if (!loaded && error.empty()) Fail("a template was refused without a reason");
    // Templates the input names stay cached otherwise, and every input would see the last ones.
    Assets().ClearCache();
    return 0;
}
