/*
 * Serves typed reads and writes from a map in memory and hands a full copy of it to the backend on
 * Flush. The constructor fills the map once; after that, changes set dirty_ only when the map
 * really differs, and Flush leaves the backend alone while dirty_ is clear. The backend's trouble
 * is noted after the load and after each attempted save.
 */
#include "engine/storage/key_value_store.h"

#include "engine/core/log.h"

namespace engine {

KeyValueStore::KeyValueStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    auto loaded = backend_->Load();
    // Asked after Load, which is where a backend such as FileBackend finds out about its lock, and
    // before the early return, so that a failed load is recorded too.
    NoteTrouble(backend_->Trouble());
    if (!loaded) {
        LogWarning("key-value store: could not read " + backend_->Describe() + "; starting empty");
        return;
    }
    entries_.insert(loaded->begin(), loaded->end());
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return entries_.contains(key);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string(fallback);
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const int* number = std::get_if<int>(&it->second);
    return number ? *number : fallback;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void KeyValueStore::Set(std::string_view key, StoreValue value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), std::move(value));
    } else if (it->second != value) {
        // The comparison covers the type as well as the value, so replacing the integer 5 with the
        // text "5" counts as a change.
        it->second = std::move(value);
    } else {
        return;  // same value: nothing new to write
    }
    dirty_ = true;
}

void KeyValueStore::NoteTrouble(StoreTrouble trouble) {
    trouble_ = trouble;
    // After a failed save and then a good one, trouble_ is back to None while firstTrouble_ still
    // says WriteFailed.
    if (firstTrouble_ == StoreTrouble::None) firstTrouble_ = trouble;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    dirty_ = true;
}

bool KeyValueStore::Flush() {
    if (!dirty_) return true;
    // Save takes a map with the default ordering, a different type from EntryMap, so the entries
    // have to be copied over.
    const std::map<std::string, StoreValue> snapshot(entries_.begin(), entries_.end());
    const bool saved = backend_->Save(snapshot);
    const StoreTrouble found = backend_->Trouble();
    // A backend that failed without saying why failed to write.
    NoteTrouble(!saved && found == StoreTrouble::None ? StoreTrouble::WriteFailed : found);
    if (!saved) {
        LogError("key-value store: could not write " + backend_->Describe() +
                 "; changes kept in memory");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
