#pragma once

#include <memory>
#include <string>

#include "engine/resources/file_fetcher.h"

namespace engine::web {

// Fetches the listed files from `address` (relative to the page, ending in "/") into `folder`
// (the assets folder in the page's memory file system). The list is read from `listFile`; a
// missing one lists nothing.
std::unique_ptr<FileFetcher> CreatePageFetcher(const std::string& listFile,
                                               const std::string& folder,
                                               const std::string& address);

}  // namespace engine::web
