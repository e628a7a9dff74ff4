#include "engine/storage/local_storage_backend.h"

#include "engine/core/log.h"
#include "engine/storage/internal/store_json.h"

namespace engine {

LocalStorageBackend::LocalStorageBackend(std::unique_ptr<StorageArea> area, std::string prefix)
    : area_(std::move(area)), prefix_(std::move(prefix)) {}

std::string LocalStorageBackend::Describe() const {
    return "browser storage under '" + prefix_ + "'";
}

std::optional<std::map<std::string, StoreValue>> LocalStorageBackend::Load() {
    std::map<std::string, StoreValue> entries;
    persists_ = area_->Available();
    if (!persists_) {
        LogWarning(
            "the browser gives this page no storage: progress is kept only until the page "
            "closes");
        return entries;
    }
    written_.clear();
    for (const std::string& item : area_->KeysWithPrefix(prefix_)) {
        const std::optional<std::string> text = area_->Get(item);
        if (!text) continue;  // removed since the keys were listed
        std::optional<StoreValue> value = store_json::ParseValue(*text);
        if (!value) {
            LogWarning("browser storage item '" + item +
                       "' is neither a 32-bit integer nor a text; left as it is");
            continue;
        }
        const std::string key = item.substr(prefix_.size());
        written_[key] = *text;
        entries.emplace(key, std::move(*value));
    }
    return entries;
}

bool LocalStorageBackend::Save(const std::map<std::string, StoreValue>& entries) {
    if (!persists_) return true;  // nowhere to write: the entries live in the store's memory
    if (!WriteChanged(entries)) return false;
    RemoveGone(entries);
    return true;
}

bool LocalStorageBackend::WriteChanged(const std::map<std::string, StoreValue>& entries) {
    for (const auto& [key, value] : entries) {
        const std::string text = store_json::SerializeValue(value);
        const auto known = written_.find(key);
        if (known != written_.end() && known->second == text) continue;
        if (!area_->Set(prefix_ + key, text)) {
            // Once per run of refusals: every save of a full storage would say the same.
            if (!warnedFull_) {
                LogWarning("browser storage is full: '" + prefix_ + key +
                           "' was not saved; the game goes on with its progress in memory");
            }
            warnedFull_ = true;
            return false;
        }
        written_[key] = text;
    }
    warnedFull_ = false;
    return true;
}

void LocalStorageBackend::RemoveGone(const std::map<std::string, StoreValue>& entries) {
    for (auto it = written_.begin(); it != written_.end();) {
        if (entries.contains(it->first)) {
            ++it;
            continue;
        }
        area_->Remove(prefix_ + it->first);
        it = written_.erase(it);
    }
}

}  // namespace engine
