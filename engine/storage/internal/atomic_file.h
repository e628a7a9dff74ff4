#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Bounded whole-file reads and crash-safe whole-file replacement, used by FileBackend.
namespace engine::atomic_file {

// What a bounded read found.
enum class ReadStatus {
    Ok,          // bytes holds the whole file
    Missing,     // nothing at the path (or a link to nothing)
    CannotOpen,  // there, but it could not be opened (no permission, ...)
    NotRegular,  // a folder, a device, a pipe, ...: never read
    TooLarge,    // over the size limit: never read
    ReadFailed,  // opened, but reading it failed
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string reason;  // for the log, when status is not Ok
};

// Reads the file at path (following links) when it is a regular file of at most maxBytes.
// Never blocks on a pipe and never reads more than maxBytes + 1 bytes.
ReadResult ReadBounded(const std::filesystem::path& file, std::size_t maxBytes);

// Writes contents to a new temporary file next to target (created exclusively under a unique
// name, never through a link), syncs it, renames it over target and syncs the folder. On any
// failure target is left as it was, the temporary file is removed, and the reason is put in
// *error.
bool Replace(const std::filesystem::path& target, std::string_view contents, std::string* error);

// Creates file exclusively (never through a link, never over anything) with contents, synced.
bool WriteNew(const std::filesystem::path& file, std::string_view contents, std::string* error);

// The start of every temporary file name Replace uses for target ("prefs.json.tmp").
std::string TemporaryPrefix(const std::filesystem::path& target);

// Removes temporary files of target left by a save that was killed (files and links only);
// returns how many went.
int RemoveTemporaries(const std::filesystem::path& target);

}  // namespace engine::atomic_file
