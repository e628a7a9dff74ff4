#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/store_backend.h"

namespace engine {

// Persistent integers and texts under text keys. Reads and writes work on memory; only Flush
// writes to the backend. Construction loads whatever the backend holds.
class KeyValueStore {
public:
    using EntryMap = std::map<std::string, StoreValue, std::less<>>;

    explicit KeyValueStore(std::unique_ptr<StoreBackend> backend);

    bool HasKey(std::string_view key) const;
    // The text under key; fallback when missing or when the key holds an integer.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    // The integer under key; fallback when missing or when the key holds a text.
    int GetInt(std::string_view key, int fallback = 0) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the entries when something changed since the last successful write. On failure
    // logs an error and returns false; the entries stay in memory and the next Flush retries.
    bool Flush();
    // True when there are changes that Flush has not written yet.
    bool HasUnsavedChanges() const { return dirty_; }

    // What keeps the entries from being saved, as of the load or the last Flush that wrote:
    // None while saves land (a storage that recovers clears it).
    StoreTrouble trouble() const { return trouble_; }
    // The first trouble this store met (None while it never met one); it stays, so that a
    // failure the storage got over is still known.
    StoreTrouble firstTrouble() const { return firstTrouble_; }

    const EntryMap& Entries() const { return entries_; }

private:
    void Set(std::string_view key, StoreValue value);
    void NoteTrouble(StoreTrouble trouble);

    std::unique_ptr<StoreBackend> backend_;
    EntryMap entries_;
    bool dirty_ = false;
    StoreTrouble trouble_ = StoreTrouble::None;
    StoreTrouble firstTrouble_ = StoreTrouble::None;
};

}  // namespace engine
