#include "engine/resources/resources.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/resources/audio_clip.h"
#include "engine/resources/internal/resource_path.h"
#include "engine/resources/template.h"
#include "engine/text/font_atlas.h"
#include "engine/text/sprite_table.h"

namespace engine {

namespace {

// Logs and returns false when the path fails the guard.
bool GuardPath(std::string_view path) {
    std::string problem;
    if (internal::IsSafeResourcePath(path, &problem)) return true;
    LogWarning("resource path '" + std::string(path) + "' rejected: " + problem);
    return false;
}

bool IsRegularFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace

Resources::Resources(std::filesystem::path root) {
    roots_.push_back(std::move(root));
    RegisterLoader(".json", &Template::LoadFile);
    RegisterLoader(".wav", &AudioClip::LoadFile);
    RegisterLoader(".ogg", &AudioClip::LoadOggFile);
    RegisterLoader(".font", &FontAtlas::LoadFile);
    RegisterLoader(".sprites", &SpriteTable::LoadFile);
}

Resources::~Resources() = default;

void Resources::AddRoot(std::filesystem::path root) {
    if (root.empty() || std::find(roots_.begin(), roots_.end(), root) != roots_.end()) return;
    roots_.push_back(std::move(root));
}

void Resources::RegisterLoader(std::string extension, Loader loader) {
    for (LoaderEntry& entry : loaders_) {
        if (entry.extension == extension) {
            entry.load = std::move(loader);
            return;
        }
    }
    loaders_.push_back({std::move(extension), std::move(loader)});
}

std::shared_ptr<Resource> Resources::LoadAny(std::string_view path) {
    if (!GuardPath(path)) return nullptr;
    return LoadChecked(std::string(path));
}

std::shared_ptr<Resource> Resources::LoadChecked(const std::string& path) {
    if (auto cached = cache_.find(path); cached != cache_.end()) return cached->second;
    // A template that names itself (directly or through others) would never finish loading.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        LogWarning("resource '" + path + "' refers to itself while loading");
        return nullptr;
    }
    for (const std::filesystem::path& root : roots_) {
        for (const LoaderEntry& entry : loaders_) {
            const std::filesystem::path file = root / (path + entry.extension);
            if (!IsRegularFile(file)) continue;
            loading_.push_back(path);
            std::shared_ptr<Resource> loaded = entry.load ? entry.load(file, path, *this) : nullptr;
            loading_.pop_back();
            if (!loaded) return nullptr;
            loaded->path_ = path;
            cache_[path] = loaded;
            return loaded;
        }
    }
    return nullptr;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>(std::string(path));
    request->rejected_ = !GuardPath(path);
    pending_.push_back(request);
    return request;
}

void Resources::Poll() {
    // Requests issued while these complete (by loaders) wait for the next frame.
    std::vector<std::shared_ptr<ResourceRequest>> due = std::move(pending_);
    pending_.clear();
    for (const auto& request : due) {
        if (!request->rejected_) request->asset_ = LoadChecked(request->path_);
        request->done_ = true;
    }
}

void Resources::ClearCache() {
    cache_.clear();
}

}  // namespace engine
