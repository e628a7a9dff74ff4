/*
 * Copies the whole entry map in and out; a Save told to fail counts as an attempt but changes
 * nothing else.
 */
#include "engine/storage/memory_backend.h"

namespace engine {

std::optional<std::map<std::string, StoreValue>> MemoryBackend::Load() {
    if (failLoads_) return std::nullopt;
    return stored_;
}

bool MemoryBackend::Save(const std::map<std::string, StoreValue>& entries) {
    ++saveAttempts_;
    if (failSaves_) return false;
    stored_ = entries;
    ++saveCount_;
    return true;
}

}  // namespace engine
