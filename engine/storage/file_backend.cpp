#include "engine/storage/file_backend.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/internal/atomic_file.h"
#include "engine/storage/internal/store_json.h"

namespace engine {
namespace fs = std::filesystem;

FileBackend::FileBackend(fs::path file) : file_(std::move(file)) {}

std::string FileBackend::Describe() const {
    return "file " + file_.string();
}

fs::path FileBackend::TemporaryFile() const {
    fs::path temporary = file_;
    temporary += ".tmp";
    return temporary;
}

std::optional<std::map<std::string, StoreValue>> FileBackend::Load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return std::map<std::string, StoreValue>{};  // first run

    std::string reason;
    std::optional<std::string> text = atomic_file::ReadAll(file_, &reason);
    if (!text) {
        LogWarning("store file " + file_.string() + " cannot be read (" + reason + ")");
        return std::nullopt;
    }
    auto entries = store_json::Parse(*text, &reason);
    if (!entries) {
        LogWarning("store file " + file_.string() + " is unreadable (" + reason + ")");
        MoveAside();
        return std::nullopt;
    }
    return entries;
}

void FileBackend::MoveAside() const {
    fs::path aside = file_;
    aside += ".unreadable";
    std::error_code ec;
    // Keep earlier unreadable copies too: pick the first free name.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".unreadable." + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    if (ec) {
        LogError("could not move unreadable store file " + file_.string() +
                 " aside: " + ec.message());
        return;
    }
    LogWarning("kept unreadable store file as " + aside.string());
}

bool FileBackend::Save(const std::map<std::string, StoreValue>& entries) {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        LogError("could not create folder for " + file_.string() + ": " + ec.message());
        return false;
    }
    std::string reason;
    if (!atomic_file::Replace(file_, TemporaryFile(), store_json::Serialize(entries), &reason)) {
        LogError("could not save " + file_.string() + " (" + reason + ")");
        return false;
    }
    return true;
}

}  // namespace engine
