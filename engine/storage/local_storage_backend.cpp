/*
 * Loads and saves key/value entries as separate items of a storage area, all under one prefix.
 * Load comes first: it finds out whether storage exists, moves unreadable items aside and records
 * in written_ the raw text of what it read. Save compares the entries with that record, sets only
 * items whose text differs, then removes items whose key is gone. The flags set on the way decide
 * whether later saves go through and what Trouble reports.
 */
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
    // Asked again at each Load; Save and Trouble rely on this answer until the next one.
    persists_ = area_->Available();
    if (!persists_) {
        LogWarning(
            "the browser gives this page no storage: progress is kept only until the page "
            "closes");
        return entries;
    }
    written_.clear();
    keepsUnread_ = false;
    // The keys are a list made beforehand, so moving items aside inside the loop does not disturb
    // it.
    for (const std::string& item : area_->KeysWithPrefix(prefix_)) {
        const std::string key = item.substr(prefix_.size());
        if (IsAsideCopy(key)) continue;  // kept for the player, not the game's
        const std::optional<std::string> text = area_->Get(item);
        if (!text) continue;  // removed since the keys were listed
        std::optional<StoreValue> value = store_json::ParseValue(*text);
        if (!value) {
            LogWarning("browser storage item '" + item +
                       "' is neither a 32-bit integer nor a text; not read");
            if (!MoveAside(item, *text)) keepsUnread_ = true;
            continue;
        }
        // The text as read, not reserialised: if SerializeValue spells the same value differently,
        // the next save writes the item once more.
        written_[key] = *text;
        entries.emplace(key, std::move(*value));
    }
    return entries;
}

StoreTrouble LocalStorageBackend::Trouble() const {
    // The order matters: Save returns early in the first two cases without updating lastSaveFull_,
    // so that flag may then be out of date.
    if (!persists_) return StoreTrouble::NoStorage;
    if (keepsUnread_) return StoreTrouble::WriteFailed;
    if (lastSaveFull_) return StoreTrouble::Full;
    return StoreTrouble::None;
}

bool LocalStorageBackend::IsAsideCopy(std::string_view key) {
    constexpr std::string_view kMark = ".unreadable";
    // The last mark decides. "x.unreadable.12" leaves ".12", a dot and digits, so it is a copy;
    // "x.unreadable." and "x.unreadable.2b" are not, nor is a bare ".unreadable" with no key
    // before it.
    const std::size_t at = key.rfind(kMark);
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view rest = key.substr(at + kMark.size());
    if (rest.empty()) return true;
    if (rest.size() < 2 || rest.front() != '.') return false;
    return rest.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

std::string LocalStorageBackend::FreeAsideName(const std::string& item) {
    std::string aside = item + ".unreadable";
    // Keep earlier copies too: the first free name.
    for (int n = 1; area_->Get(aside); ++n)
        aside = item + ".unreadable." + std::to_string(n);
    return aside;
}

bool LocalStorageBackend::MoveAside(const std::string& item, const std::string& text) {
    const std::string aside = FreeAsideName(item);
    if (!area_->Set(aside, text)) {
        LogError("could not keep unreadable browser storage item '" + item +
                 "' aside; it is kept as it is and nothing is saved");
        return false;
    }
    // Only after the copy was written: removing first would lose the text if Set were refused.
    area_->Remove(item);
    LogWarning("kept unreadable browser storage item '" + item + "' as '" + aside + "'");
    return true;
}

bool LocalStorageBackend::Save(const std::map<std::string, StoreValue>& entries) {
    if (!persists_) return true;  // nowhere to write: the entries live in the store's memory
    // Only another Load can clear this flag.
    if (keepsUnread_) return false;
    lastSaveFull_ = !WriteChanged(entries);
    if (lastSaveFull_) return false;
    // Reached only when every write landed, so a refused save removes nothing.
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
        // Recorded item by item: after a refusal, the next save skips what already landed and goes
        // on from the refused key.
        written_[key] = text;
    }
    warnedFull_ = false;
    return true;
}

void LocalStorageBackend::RemoveGone(const std::map<std::string, StoreValue>& entries) {
    // Walks written_, not the storage, so copies set aside are left alone; erase returns the next
    // valid iterator.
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
