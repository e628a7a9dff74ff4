#include "engine/storage/internal/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>  // rename
#include <cstring>
#include <system_error>

namespace engine::atomic_file {
namespace fs = std::filesystem;
namespace {

std::string Reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view contents) {
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Writes, syncs and closes the open file.
bool WriteSyncedAndClose(int fd, std::string_view contents, std::string* error) {
    bool ok = WriteAll(fd, contents);
    if (!ok) *error = Reason("write temporary file");
    if (ok && ::fsync(fd) != 0) {
        *error = Reason("sync temporary file");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *error = Reason("close temporary file");
        ok = false;
    }
    return ok;
}

// Makes the rename itself durable. Failure only weakens crash safety, so it is not an error.
void SyncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Opens a file that did not exist before; a link or anything else already there is refused.
int CreateExclusive(const fs::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// A name no other save (of this process or another) is using at the same moment.
fs::path UniqueTemporary(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path name = target;
    name += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." +
            std::to_string(static_cast<unsigned long long>(ticks) % 1000000ULL);
    return name;
}

// Reads at most limit bytes from fd; false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string* out) {
    char buffer[16384];
    while (out->size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - out->size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        out->append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

ReadResult ReadBounded(const fs::path& file, std::size_t maxBytes) {
    ReadResult result;
    // Non-blocking, so that a pipe planted at the path cannot hold the game up.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::CannotOpen;
        result.reason = Reason("open");
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = ReadStatus::NotRegular;
        result.reason = "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.reason =
            std::to_string(info.st_size) + " bytes, over the limit of " + std::to_string(maxBytes);
    } else if (!ReadUpTo(fd, maxBytes + 1, &result.bytes)) {
        result.status = ReadStatus::ReadFailed;
        result.reason = Reason("read");
    } else if (result.bytes.size() > maxBytes) {  // grew while being read
        result.status = ReadStatus::TooLarge;
        result.reason = "over the limit of " + std::to_string(maxBytes) + " bytes";
        result.bytes.clear();
    } else {
        result.status = ReadStatus::Ok;
    }
    ::close(fd);
    return result;
}

bool Replace(const fs::path& target, std::string_view contents, std::string* error) {
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = UniqueTemporary(target);
        fd = CreateExclusive(temporary);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *error = Reason("create temporary file");  // nothing created, so nothing to clean up
        return false;
    }
    if (!WriteSyncedAndClose(fd, contents, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        *error = Reason("rename temporary file");
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

bool WriteNew(const fs::path& file, std::string_view contents, std::string* error) {
    const int fd = CreateExclusive(file);
    if (fd < 0) {
        *error = Reason("create");
        return false;
    }
    if (!WriteSyncedAndClose(fd, contents, error)) {
        ::unlink(file.c_str());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

std::string TemporaryPrefix(const fs::path& target) {
    return target.filename().string() + ".tmp";
}

int RemoveTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code statError;
        const fs::file_status status = it->symlink_status(statError);
        // Folders are not ours to remove, whatever their name.
        if (statError || !(fs::is_regular_file(status) || fs::is_symlink(status))) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace engine::atomic_file
