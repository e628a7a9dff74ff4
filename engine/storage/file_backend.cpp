/*
 * Keeps the store's entries in one JSON file, guarded by a lock file next to it. Load and Save
 * both try for the lock first, then leave the disk work to atomic_file and the conversion to
 * store_json. Two refusal texts carry state between calls: lockRefusal_ is cleared as soon as the
 * lock is obtained, while keepRefusal_, once set, stays for the life of the object and blocks
 * every later save.
 */
#include "engine/storage/file_backend.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/internal/atomic_file.h"
#include "engine/storage/internal/store_json.h"

namespace engine {
namespace fs = std::filesystem;

FileBackend::FileBackend(fs::path file) : file_(std::move(file)) {}

std::string FileBackend::Describe() const {
    return "file " + file_.string();
}

fs::path FileBackend::LockFile() const {
    fs::path lock = file_;
    lock += ".lock";
    return lock;
}

StoreTrouble FileBackend::Trouble() const {
    // ReadOnly needs a lock refused because of another holder. A lock refused for any other
    // reason, such as a folder that cannot be created, falls through to WriteFailed, and so does a
    // file that must be kept as it is.
    if (!lockRefusal_.empty() && lock_.HeldElsewhere()) return StoreTrouble::ReadOnly;
    if (!Writable() || lastSaveFailed_) return StoreTrouble::WriteFailed;
    return StoreTrouble::None;
}

void FileBackend::TakeLock() {
    // Load and every write come through here, so a lock that was refused is tried again at the
    // next save.
    if (lock_.Held()) return;
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    std::string reason;
    if (lock_.Acquire(LockFile(), &reason)) {
        lockRefusal_.clear();
        return;
    }
    // A folder that could not be created is the cause behind the failed lock, so its message
    // replaces the one about the lock file.
    if (ec) reason = "cannot create its folder: " + ec.message();
    // Must be read before lockRefusal_ is assigned below. Repeated refusals update the text but
    // only the first one is logged.
    const bool first = lockRefusal_.empty();
    lockRefusal_ = "the save " + file_.string() + " cannot be written (" + reason +
                   "); the progress of this game is kept in memory";
    if (first) LogWarning(lockRefusal_);
}

void FileBackend::RefuseToOverwrite(const std::string& why) {
    keepRefusal_ = why;
    LogWarning(why);
}

std::optional<std::map<std::string, StoreValue>> FileBackend::Load() {
    TakeLock();
    // Temporary files are removed only under the lock; without it they may belong to a save
    // another copy is making right now. They lie beside the write target, which for a link can be
    // in another folder.
    if (lock_.Held()) {
        const int leftovers = atomic_file::RemoveTemporaries(WriteTarget());
        if (leftovers > 0) {
            LogInfo("removed " + std::to_string(leftovers) +
                    " temporary file(s) of an unfinished save of " + file_.string());
        }
    }
    const atomic_file::ReadResult read = atomic_file::ReadBounded(file_, kMaxFileBytes);
    // A missing file is an ordinary empty store, not a failure: nullopt would make KeyValueStore
    // warn that it could not read.
    if (read.status == atomic_file::ReadStatus::Missing) return std::map<std::string, StoreValue>{};
    if (read.status != atomic_file::ReadStatus::Ok) {
        SetAsideUnread(read.reason);
        return std::nullopt;
    }
    std::string reason;
    auto parsed = store_json::Parse(read.bytes, &reason);
    if (!parsed) {
        SetAsideUnread(reason);
        return std::nullopt;
    }
    if (!parsed->dropped.empty()) {
        std::string keys;
        for (const std::string& key : parsed->dropped)
            keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        LogWarning("store file " + file_.string() + ": the values of " + keys +
                   " are neither 32-bit integers nor texts; the other entries are kept");
        // A failed copy does not fail the load: the entries are still returned and only saving is
        // refused.
        if (lock_.Held() && !CopyAside(read.bytes))
            RefuseToOverwrite("the original of " + file_.string() +
                              " could not be kept aside, so it is not overwritten");
    }
    return std::move(parsed->entries);
}

void FileBackend::SetAsideUnread(const std::string& why) {
    LogWarning("store file " + file_.string() + " cannot be read (" + why + ")");
    if (!lock_.Held()) return;  // another copy of the game owns the file: not ours to move
    if (!MoveAside()) {
        RefuseToOverwrite("the unread save " + file_.string() +
                          " is kept as it is and not overwritten");
    }
}

// With "a.json.unreadable" and "a.json.unreadable.1" present the result is "a.json.unreadable.2".
// The status is taken without following links, so a link to nothing still counts as a taken name.
fs::path FileBackend::FreeAsideName() const {
    fs::path aside = file_;
    aside += ".unreadable";
    std::error_code ec;
    // Keep earlier unreadable copies too: pick the first free name.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        // Starts again from file_, because appending to the last candidate would pile up suffixes.
        aside = file_;
        aside += ".unreadable." + std::to_string(n);
    }
    return aside;
}

bool FileBackend::MoveAside() {
    const fs::path aside = FreeAsideName();
    std::error_code ec;
    fs::rename(file_, aside, ec);  // a link moves as a link: what it points to is left alone
    if (ec) {
        LogError("could not move unreadable store file " + file_.string() +
                 " aside: " + ec.message());
        return false;
    }
    LogWarning("kept unreadable store file as " + aside.string());
    return true;
}

bool FileBackend::CopyAside(const std::string& bytes) {
    const fs::path aside = FreeAsideName();
    std::string reason;
    // The name was free when it was picked. WriteNew creates exclusively, so a file that has taken
    // the name since makes the copy fail instead of being overwritten.
    if (!atomic_file::WriteNew(aside, bytes, &reason)) {
        LogError("could not keep a copy of store file " + file_.string() + " (" + reason + ")");
        return false;
    }
    LogWarning("kept the original store file as " + aside.string());
    return true;
}

fs::path FileBackend::WriteTarget() const {
    std::error_code ec;
    if (!fs::is_symlink(file_, ec)) return file_;
    // Write through the link: replacing the link itself would cut it.
    const fs::path target = fs::weakly_canonical(file_, ec);
    return ec ? file_ : target;
}

bool FileBackend::Save(const std::map<std::string, StoreValue>& entries) {
    // Remembered for Trouble, and cleared again by the next save that succeeds.
    lastSaveFailed_ = !Write(entries);
    return !lastSaveFailed_;
}

bool FileBackend::Write(const std::map<std::string, StoreValue>& entries) {
    // Has to come before the Writable check: only TakeLock can clear lockRefusal_, so checking
    // first would turn one refusal into a permanent one.
    TakeLock();
    if (!Writable()) return false;
    const fs::path target = WriteTarget();
    std::error_code ec;
    // TakeLock creates the folder of file_ itself; a link may lead to a different folder.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        LogError("could not create folder for " + target.string() + ": " + ec.message());
        return false;
    }
    std::string reason;
    if (!atomic_file::Replace(target, store_json::Serialize(entries), &reason)) {
        const std::string through =
            target == file_ ? "" : " through the link to " + target.string();
        LogError("could not save " + file_.string() + through + " (" + reason + ")");
        return false;
    }
    return true;
}

}  // namespace engine
