#include "engine/core/whole_file.h"

#include <cstdio>
#include <memory>

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

template <class Bytes>
FileRead ReadInto(const std::filesystem::path& file, Bytes* out) {
    out->clear();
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
}

}  // namespace

FileRead ReadWholeFile(const std::filesystem::path& file, std::string* out) {
    return ReadInto(file, out);
}

FileRead ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>* out) {
    return ReadInto(file, out);
}

bool WriteWholeFile(const std::filesystem::path& file, const void* data, size_t size) {
    FilePtr out(std::fopen(file.c_str(), "wb"));
    if (!out) return false;
    const bool written = std::fwrite(data, 1, size, out.get()) == size;
    // Closing flushes; a full disk may only show there.
    return std::fclose(out.release()) == 0 && written;
}

}  // namespace engine
