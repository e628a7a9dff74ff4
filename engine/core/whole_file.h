// Reading and writing a file in one piece with the C library's files, which cost the web page
// far less than the standard streams and their locales. A file held in memory (held_files.h)
// is read before the disk is looked at; a build without a file system (ROLLKICK_NO_FILE_SYSTEM,
// the web page) has only those, and its writes hold the file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

enum class FileRead {
    kRead,        // the whole file is in *out
    kCannotOpen,  // *out is empty
    kReadFailed,  // opened, but a read failed part way: *out holds what came before
};

// Replaces *out with the whole content of the file.
FileRead ReadWholeFile(const std::filesystem::path& file, std::string* out);
FileRead ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>* out);

// Writes the bytes as the file's whole content (made or emptied first); false when that failed.
bool WriteWholeFile(const std::filesystem::path& file, const void* data, size_t size);

}  // namespace engine
