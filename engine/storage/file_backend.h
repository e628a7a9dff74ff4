#pragma once

#include <filesystem>

#include "engine/storage/store_backend.h"
#include "engine/storage/store_paths.h"

namespace engine {

// Keeps the entries in one JSON object file ({"coins": 120, "skin": "red"}).
// Save replaces the file atomically (temporary file, sync, rename, folder sync), so a crash or a
// failed write leaves the previous file whole. A file that cannot be read is moved aside to
// "<name>.unreadable" (never deleted) and the store starts empty.
class FileBackend : public StoreBackend {
public:
    explicit FileBackend(std::filesystem::path file);

    std::optional<std::map<std::string, StoreValue>> Load() override;
    bool Save(const std::map<std::string, StoreValue>& entries) override;
    std::string Describe() const override;

    const std::filesystem::path& File() const { return file_; }
    // Where Save writes before renaming over File().
    std::filesystem::path TemporaryFile() const;

private:
    // Renames an unreadable file to a free "<name>.unreadable[.N]" name next to it.
    void MoveAside() const;

    std::filesystem::path file_;
};

}  // namespace engine
