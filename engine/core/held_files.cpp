/*
 * Keeps whole files in one process-wide map from path to bytes, filled one file at a time or by
 * unpacking a bundle. Unpacking reads the text list at the front of the bundle to its end and
 * compares the listed sizes with the bytes that follow. Only then does it copy the files into the
 * map, so a refused bundle leaves the map as it was. Lookups go to the same map and hand back a
 * pointer to the stored bytes, not a copy.
 */
#include "engine/core/held_files.h"

#include <map>
#include <utility>

namespace engine {
namespace {

constexpr std::string_view kBundleHeader = "rollkick-files 1";

// The transparent std::less<> lets a lookup by string_view search without first building a
// std::string.
std::map<std::string, std::vector<uint8_t>, std::less<>>& Held() {
    static std::map<std::string, std::vector<uint8_t>, std::less<>> files;
    return files;
}

// The next line of text at *at (without its '\n'), or false when no '\n' is left.
bool NextLine(std::string_view text, size_t* at, std::string_view* line) {
    const size_t end = text.find('\n', *at);
    if (end == std::string_view::npos) return false;
    *line = text.substr(*at, end - *at);
    *at = end + 1;
    return true;
}

// A size written in decimal digits only, and not past `most`.
bool ReadSize(std::string_view digits, size_t most, size_t* size) {
    // Without the empty test the loop would not run and an empty size would read as 0.
    if (digits.empty() || digits.size() > 12) return false;
    size_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    if (value > most) return false;
    *size = value;
    return true;
}

struct Entry {
    std::string_view path;
    size_t size = 0;
};

}  // namespace

void HoldFile(std::string path, std::vector<uint8_t> bytes) {
    Held()[std::move(path)] = std::move(bytes);
}

// The pointer leads into the map. Holding other files does not move it, but holding this path
// again replaces the bytes it shows.
const std::vector<uint8_t>* HeldFile(std::string_view path) {
    const auto found = Held().find(path);
    return found == Held().end() ? nullptr : &found->second;
}

bool HoldBundle(std::span<const uint8_t> bundle, std::string_view folder, std::string* error) {
    const std::string_view text(reinterpret_cast<const char*>(bundle.data()), bundle.size());
    size_t at = 0;
    std::string_view line;
    if (!NextLine(text, &at, &line) || line != kBundleHeader)
        return *error = "not a bundle of files", false;
    std::vector<Entry> entries;
    size_t total = 0;
    for (;;) {
        if (!NextLine(text, &at, &line)) return *error = "the list of files has no end", false;
        if (line.empty()) break;
        // Only the first space separates, so a path may contain spaces: "12 a b.png" is size 12
        // and path "a b.png".
        const size_t space = line.find(' ');
        Entry entry;
        if (space == std::string_view::npos || space + 1 == line.size() ||
            !ReadSize(line.substr(0, space), bundle.size(), &entry.size)) {
            return *error = "a bad line in the list of files: " + std::string(line), false;
        }
        entry.path = line.substr(space + 1);
        total += entry.size;
        entries.push_back(entry);
    }
    // Here `at` is just past the empty line. Sizes 3 and 5 need exactly 8 bytes left; missing and
    // surplus bytes are both refused.
    if (total != bundle.size() - at)
        return *error = "the files' bytes do not add up to the bundle's length", false;
    for (const Entry& entry : entries) {
        const uint8_t* begin = bundle.data() + at;
        HoldFile(std::string(folder) + "/" + std::string(entry.path),
                 std::vector<uint8_t>(begin, begin + entry.size));
        at += entry.size;
    }
    return true;
}

}  // namespace engine
