#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and crash-safe whole-file replacement, used by FileBackend.
namespace engine::atomic_file {

// Writes contents to temporary, syncs it, renames it over target and syncs the folder. On any
// failure target is left as it was, the temporary file is removed (if this call created it),
// and the reason is put in *error.
bool Replace(const std::filesystem::path& target, const std::filesystem::path& temporary,
             std::string_view contents, std::string* error);

// The whole file's bytes; nullopt with the reason in *error when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string* error);

}  // namespace engine::atomic_file
