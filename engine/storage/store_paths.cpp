#include "engine/storage/store_paths.h"

#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kGameFolderName = "rollkick";

// The variable's value when it is set and absolute (the XDG rules ignore relative paths).
const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return nullptr;
    return value;
}

}  // namespace

std::filesystem::path DefaultStoreFolder() {
    if (const char* dataHome = AbsoluteEnv("XDG_DATA_HOME")) {
        return std::filesystem::path(dataHome) / kGameFolderName;
    }
    if (const char* home = AbsoluteEnv("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / kGameFolderName;
    }
    return std::filesystem::path(kGameFolderName);
}

std::filesystem::path DefaultStoreFile() {
    return DefaultStoreFolder() / kStoreFileName;
}

}  // namespace engine
