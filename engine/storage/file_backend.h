#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/storage/file_lock.h"
#include "engine/storage/store_backend.h"
#include "engine/storage/store_paths.h"

namespace engine {

// Keeps the entries in one JSON object file ({"coins": 120, "skin": "red"}).
//
// Save replaces the file atomically (a new temporary file under a unique name, created
// exclusively and never through a link, synced, renamed over the file, folder synced), so a
// crash or a failed write leaves the previous file whole; temporary files left by a killed save
// are removed at the next Load. A save file that is a link is written through: the file it
// points to is replaced.
//
// Nothing that was not read is ever overwritten:
// - a file that cannot be read at all (not JSON, no permission, not a regular file, over
//   kMaxFileBytes) is moved aside to a free "<name>.unreadable[.N]" name and the store starts
//   empty; when it cannot be moved either, this backend refuses to save;
// - a file with some values that are neither 32-bit integers nor texts keeps the others, and a
//   copy of its text goes to a free "<name>.unreadable[.N]" name before anything replaces it.
// Earlier ".unreadable" copies are never overwritten.
//
// The backend holds a lock ("<name>.lock") while it lives; a second backend on the same file
// (another copy of the game sharing the folder) reads it but refuses to save. Trouble() tells
// which: ReadOnly for that second backend, WriteFailed when the folder or the lock cannot be
// made, the unread file must be kept as it is, or the last save failed.
class FileBackend : public StoreBackend {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    explicit FileBackend(std::filesystem::path file);

    std::optional<std::map<std::string, StoreValue>> Load() override;
    bool Save(const std::map<std::string, StoreValue>& entries) override;
    std::string Describe() const override;
    StoreTrouble Trouble() const override;

    const std::filesystem::path& File() const { return file_; }
    // The lock file next to File().
    std::filesystem::path LockFile() const;
    // Whether Save may write; when not, why not.
    bool Writable() const { return lockRefusal_.empty() && keepRefusal_.empty(); }
    const std::string& WhyNotWritable() const {
        return keepRefusal_.empty() ? lockRefusal_ : keepRefusal_;
    }

private:
    // Takes the folder's lock, or refuses saves while another holder has it.
    void TakeLock();
    // Saves the entries; false when nothing was written.
    bool Write(const std::map<std::string, StoreValue>& entries);
    // What Save replaces: the file, or the file a link at its path points to.
    std::filesystem::path WriteTarget() const;
    // Handles a file that could not be read: moved aside, or saves refused.
    void SetAsideUnread(const std::string& why);
    // Renames the file to a free "<name>.unreadable[.N]" name next to it.
    bool MoveAside();
    // Writes a copy of bytes to a free "<name>.unreadable[.N]" name next to the file.
    bool CopyAside(const std::string& bytes);
    std::filesystem::path FreeAsideName() const;
    void RefuseToOverwrite(const std::string& why);

    std::filesystem::path file_;
    FileLock lock_;
    std::string lockRefusal_;  // why the lock is not ours, while it is not
    std::string keepRefusal_;  // why the file on disk must be kept as it is
    bool lastSaveFailed_ = false;
};

}  // namespace engine
