#include "engine/storage/internal/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // rename
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::atomic_file {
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

// Writes, syncs and closes the open temporary file.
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
void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool Replace(const std::filesystem::path& target, const std::filesystem::path& temporary,
             std::string_view contents, std::string* error) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Reason("open temporary file");  // nothing created, so nothing to clean up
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

std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot open";
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        *error = "read failed";
        return std::nullopt;
    }
    return bytes.str();
}

}  // namespace engine::atomic_file
