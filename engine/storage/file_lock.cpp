/*
 * Takes and drops a non-blocking exclusive flock, with the open descriptor as the record of
 * holding it: Acquire stores it only once the lock is granted, and Release, which the destructor
 * also runs, closes it.
 */
#include "engine/storage/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileLock::~FileLock() {
    Release();
}

bool FileLock::Acquire(const std::filesystem::path& file, std::string* error) {
    if (Held()) return true;
    // Reset first, so that a failure to open is not reported as another holder found by an earlier
    // attempt.
    heldElsewhere_ = false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = std::string("cannot open lock file: ") + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        *error = errno == EWOULDBLOCK ? std::string("another copy of the game is using it")
                                      : std::string("cannot lock: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FileLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

}  // namespace engine
