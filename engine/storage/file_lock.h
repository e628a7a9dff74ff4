#pragma once

#include <filesystem>
#include <string>

namespace engine {

// An advisory lock held on a file for as long as this object lives, so that two copies of the
// game sharing one save folder do not both write to it. The lock file itself stays behind.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on file without waiting; false (with the reason) when another holder has
    // it or the file cannot be made. Taking a lock already held here is a no-op.
    bool Acquire(const std::filesystem::path& file, std::string* error);
    bool Held() const { return fd_ >= 0; }
    // Whether the last Acquire failed because another holder has the lock (rather than the
    // file not being there to lock).
    bool HeldElsewhere() const { return heldElsewhere_; }
    void Release();

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace engine
