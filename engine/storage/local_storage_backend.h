#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/store_backend.h"

namespace engine {

// A browser's storage area (a page's localStorage) as the backend uses it: texts under text
// keys, each item written whole or not at all. The web platform gives the real one; tests give
// their own.
class StorageArea {
public:
    virtual ~StorageArea() = default;
    // False when the browser gives the page no storage (switched off, blocked).
    virtual bool Available() = 0;
    // The keys that start with prefix.
    virtual std::vector<std::string> KeysWithPrefix(std::string_view prefix) = 0;
    virtual std::optional<std::string> Get(std::string_view key) = 0;
    // False when the browser refused the item (storage full); the old item then stays.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual void Remove(std::string_view key) = 0;
};

// Keeps each entry as its own item under prefix + key, its value as JSON (42, "text"), so the
// saved record stays readable in a browser's tools. Save writes only the items that changed and
// removes the ones whose key is gone; each item is written whole, so a tab closed during a save
// leaves every value either old or new, never half-written.
//
// A full storage fails the save with a warning (the store keeps the changes in memory and the
// next flush tries again); a storage the browser does not give at all is warned about once, and
// the game goes on with its entries in memory. Trouble() tells which (Full, NoStorage).
//
// An item under the prefix that is not a 32-bit integer or a text (not JSON at all, or another
// kind of JSON value) is not read; its text is moved, with a warning, to a free
// "<item>.unreadable[.N]" item, so that nothing the game writes under that key replaces it.
// Those copies are never read as entries and never overwritten. When a copy cannot be written,
// the item stays as it is and this backend refuses to save (WriteFailed).
class LocalStorageBackend : public StoreBackend {
public:
    LocalStorageBackend(std::unique_ptr<StorageArea> area, std::string prefix);

    std::optional<std::map<std::string, StoreValue>> Load() override;
    bool Save(const std::map<std::string, StoreValue>& entries) override;
    std::string Describe() const override;
    StoreTrouble Trouble() const override;

    // Whether a key under the prefix is a kept-aside copy ("x.unreadable", "x.unreadable.2").
    static bool IsAsideCopy(std::string_view key);

private:
    // Moves an unreadable item's text to a free "<item>.unreadable[.N]"; false when it stays.
    bool MoveAside(const std::string& item, const std::string& text);
    std::string FreeAsideName(const std::string& item);
    bool WriteChanged(const std::map<std::string, StoreValue>& entries);
    void RemoveGone(const std::map<std::string, StoreValue>& entries);

    std::unique_ptr<StorageArea> area_;
    std::string prefix_;
    bool persists_ = true;  // false once the browser was found to give no storage
    bool warnedFull_ = false;
    bool lastSaveFull_ = false;  // the last save was refused for want of room
    bool keepsUnread_ = false;   // an unreadable item could not be moved aside: saves refused
    // What each of our items holds, as far as this backend wrote or read it.
    std::map<std::string, std::string, std::less<>> written_;
};

}  // namespace engine
