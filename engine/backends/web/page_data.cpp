// The page's data file, handed over by its script (web/data_file.js) and held in memory.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/web/web_platform.h"
#include "engine/core/held_files.h"
#include "engine/core/log.h"

namespace {

// The data file's length in bytes, or -1 when the page holds none.
EM_JS(int, rk_page_data_size, (), { return Module['dataFile'] ? Module['dataFile'].length : -1; });

// Copies the data file into the game's memory at `to` and lets the script's copy go.
EM_JS(void, rk_take_page_data, (uint8_t * to), {
    HEAPU8.set(Module['dataFile'], to);
    Module['dataFile'] = null;
});

}  // namespace

namespace engine {

bool WebPlatform::HoldPageData(const std::string& assetsFolder) {
    const int size = rk_page_data_size();
    if (size < 0) {
        LogError("the page's data file is missing");
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0) rk_take_page_data(bytes.data());
    std::string error;
    if (!HoldBundle(bytes, assetsFolder, &error)) {
        LogError("the page's data file: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
