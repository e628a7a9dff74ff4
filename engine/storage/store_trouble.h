#pragma once

namespace engine {

// What keeps a store's entries from outlasting this run.
enum class StoreTrouble {
    None,         // saves land
    NoStorage,    // the platform gives no storage at all (switched off or blocked)
    Full,         // the storage refused a write (out of room)
    WriteFailed,  // a write failed or is refused (folder not writable, disk error, ...)
    ReadOnly,     // another copy of the game holds the save: this one only reads it
};

// A short name for logs and dumps: "none", "no-storage", "full", "write-failed", "read-only".
constexpr const char* StoreTroubleName(StoreTrouble trouble) {
    switch (trouble) {
        case StoreTrouble::None:
            return "none";
        case StoreTrouble::NoStorage:
            return "no-storage";
        case StoreTrouble::Full:
            return "full";
        case StoreTrouble::WriteFailed:
            return "write-failed";
        case StoreTrouble::ReadOnly:
            return "read-only";
    }
    return "none";
}

}  // namespace engine
