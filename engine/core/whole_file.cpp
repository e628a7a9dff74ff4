#include "engine/core/whole_file.h"

#include <cstdio>
#include <memory>

#include "engine/core/held_files.h"

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

template <class Bytes>
FileRead ReadInto(const std::filesystem::path& file, Bytes* out) {
    out->clear();
    if (const std::vector<uint8_t>* held = HeldFile(file.native())) {
        out->assign(held->begin(), held->end());
        return FileRead::kRead;
    }
#if defined(ROLLKICK_NO_FILE_SYSTEM)
    return FileRead::kCannotOpen;
#else
    FilePtr in(std::fopen(file.c_str(), "rb"));
    if (!in) return FileRead::kCannotOpen;
    // Read in blocks until the end rather than trusting a size asked first: the file may be a
    // pipe, or change under us.
    char block[16384];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in.get())) > 0) {
        out->insert(out->end(), block, block + got);
    }
    return std::ferror(in.get()) ? FileRead::kReadFailed : FileRead::kRead;
#endif
}

}  // namespace

FileRead ReadWholeFile(const std::filesystem::path& file, std::string* out) {
    return ReadInto(file, out);
}

FileRead ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>* out) {
    return ReadInto(file, out);
}

bool WriteWholeFile(const std::filesystem::path& file, const void* data, size_t size) {
#if defined(ROLLKICK_NO_FILE_SYSTEM)
    // The page keeps what it writes (the files it fetched) in memory.
    const auto* bytes = static_cast<const uint8_t*>(data);
    HoldFile(file.native(), std::vector<uint8_t>(bytes, bytes + size));
    return true;
#else
    FilePtr out(std::fopen(file.c_str(), "wb"));
    if (!out) return false;
    const bool written = std::fwrite(data, 1, size, out.get()) == size;
    // Closing flushes; a full disk may only show there.
    return std::fclose(out.release()) == 0 && written;
#endif
}

}  // namespace engine
