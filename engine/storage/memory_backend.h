#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/storage/store_backend.h"

namespace engine {

// A backend that keeps its data in memory, for tests: can be told to fail, and tells what was
// saved last and how often.
class MemoryBackend : public StoreBackend {
public:
    MemoryBackend() = default;
    explicit MemoryBackend(std::map<std::string, StoreValue> initial)
        : stored_(std::move(initial)) {}

    std::optional<std::map<std::string, StoreValue>> Load() override;
    bool Save(const std::map<std::string, StoreValue>& entries) override;
    std::string Describe() const override { return "memory"; }

    // While set, Save returns false and keeps the old data.
    void SetFailSaves(bool fail) { failSaves_ = fail; }
    // While set, Load reports the data as unreadable.
    void SetFailLoads(bool fail) { failLoads_ = fail; }

    // The entries of the last successful Save (or the initial data).
    const std::map<std::string, StoreValue>& LastSaved() const { return stored_; }
    // Number of successful saves.
    int SaveCount() const { return saveCount_; }
    // Number of save attempts, failed ones included.
    int SaveAttempts() const { return saveAttempts_; }

private:
    std::map<std::string, StoreValue> stored_;
    bool failSaves_ = false;
    bool failLoads_ = false;
    int saveCount_ = 0;
    int saveAttempts_ = 0;
};

}  // namespace engine
