/*
 * Reads a text list into a set of file names, where repeated lines merge, and percent-encodes
 * paths for use in addresses.
 */
#include "engine/backends/web/fetch_list.h"

namespace engine::web {

std::set<std::string> ReadFetchList(std::string_view text) {
    std::set<std::string> files;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end runs to the end of the text, and the step past it then
        // ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) files.emplace(line);
        start = end + 1;
    }
    return files;
}

std::string EncodeAddressPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        // Unsigned, because a negative char would index outside kHex. A space, 0x20, becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace engine::web
