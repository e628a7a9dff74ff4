/*
 * Judges a resource path by its text alone, without asking the file system. Checks on the whole
 * path run first, then the path is cut at each slash and every piece goes through the segment
 * check. The first problem found ends the work and is the one reported.
 */
#include "engine/resources/internal/resource_path.h"

namespace engine::internal {

namespace {

bool CheckSegment(std::string_view segment, std::string* problem) {
    if (segment.empty()) {
        *problem = "it has an empty segment";
        return false;
    }
    if (segment == "..") {
        *problem = "it contains \"..\"";
        return false;
    }
    if (segment == ".") {
        *problem = "it contains \".\"";
        return false;
    }
    return true;
}

}  // namespace

bool IsSafeResourcePath(std::string_view path, std::string* problem) {
    if (path.empty()) {
        *problem = "it is empty";
        return false;
    }
    if (path.front() == '/') {
        *problem = "it is absolute";
        return false;
    }
    for (char c : path) {
        if (c == '\\') {
            *problem = "it contains a backslash";
            return false;
        }
        // Control characters (a NUL would cut the file name short).
        if (static_cast<unsigned char>(c) < 0x20) {
            *problem = "it contains a control character";
            return false;
        }
    }
    // A drive letter ("C:") would make it absolute on some systems.
    if (path.size() >= 2 && path[1] == ':') {
        *problem = "it is absolute";
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // Without another slash the length is npos - start, which substr cuts down to what is left
        // of the path.
        const std::string_view segment = path.substr(start, slash - start);
        if (!CheckSegment(segment, problem)) return false;
        if (slash == std::string_view::npos) return true;
        // A trailing slash is refused too: for "a/" start becomes 2, the path's size, and the last
        // segment is empty.
        start = slash + 1;
    }
}

}  // namespace engine::internal
