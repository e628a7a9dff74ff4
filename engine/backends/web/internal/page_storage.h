#pragma once

#include <memory>

#include "engine/storage/local_storage_backend.h"

namespace engine::web {

// The page's window.localStorage; every call is guarded, so a browser that refuses storage
// (blocked, private mode, full) answers instead of throwing.
std::unique_ptr<StorageArea> CreatePageStorageArea();

}  // namespace engine::web
