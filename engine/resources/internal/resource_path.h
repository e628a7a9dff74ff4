// The guard every resource path passes before it touches the file system.
#pragma once

#include <string>
#include <string_view>

namespace engine::internal {

// Whether path stays inside the assets folder: relative, '/'-separated, no empty, "." or ".."
// segments, no backslashes or control characters. Sets *problem when it does not.
bool IsSafeResourcePath(std::string_view path, std::string* problem);

}  // namespace engine::internal
