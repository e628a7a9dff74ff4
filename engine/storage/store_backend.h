#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/storage/store_trouble.h"

namespace engine {

// A stored value: an integer or a text.
using StoreValue = std::variant<int, std::string>;

// Where a KeyValueStore keeps its entries between runs (a file, the browser, memory in tests).
class StoreBackend {
public:
    virtual ~StoreBackend() = default;

    // Reads every entry; nullopt when the stored data exists but cannot be read.
    virtual std::optional<std::map<std::string, StoreValue>> Load() = 0;
    // Replaces the stored entries with these; false when nothing was written.
    virtual bool Save(const std::map<std::string, StoreValue>& entries) = 0;
    // Human-readable location for log messages ("file /home/x/prefs.json").
    virtual std::string Describe() const = 0;
    // What the last Load or Save found standing in the way of saving; None while saves land.
    virtual StoreTrouble Trouble() const { return StoreTrouble::None; }
};

}  // namespace engine
