// OBJ reader: positions, normals and faces; every (position, normal) pair becomes one vertex.
#include "engine/render/internal/obj_reader.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/number_text.h"

namespace engine::render::detail {
namespace {

// Meshes past this many vertices are refused: far beyond anything a phone scene needs.
constexpr size_t kMaxVertices = 1u << 20;

// The words are views into the line, so they last only as long as its text. A carriage return
// counts as a blank, which lets files with CRLF line ends read the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        // Trailing blanks leave an empty stretch at the end, which is no word.
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Through the engine's number reader: the web build's standard library has no floating-point
// from_chars.
bool ParseFloat(std::string_view text, float* out) {
    double value = 0.0;
    if (!ParseNumber(text, value)) return false;
    *out = static_cast<float>(value);
    // Checked after narrowing: 1e39 is finite as a double but not as a float.
    return std::isfinite(*out);
}

// "x y z" after the keyword.
bool ParseVector(const std::vector<std::string_view>& words, glm::vec3* out) {
    if (words.size() < 4 || words.size() > 5) return false;  // a fourth value (w) is ignored
    for (int i = 0; i < 3; ++i) {
        if (!ParseFloat(words[i + 1], &(*out)[i])) return false;
    }
    return true;
}

// A 1-based index, or negative counting back from the last one read; -1 for none.
bool ParseIndex(std::string_view text, size_t count, long* out) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return false;
    // With 8 read so far, 1 gives 0, 8 gives 7 and -1 gives 7, while 9 and -9 fall outside and are
    // refused.
    const long resolved = value > 0 ? value - 1 : static_cast<long>(count) + value;
    if (resolved < 0 || resolved >= static_cast<long>(count)) return false;
    *out = resolved;
    return true;
}

// The key that decides which face corners share a vertex. A corner without a normal keeps -1, so
// it never merges with one at the same position that names a normal.
struct Corner {
    long position = -1;
    long normal = -1;
    bool operator<(const Corner& other) const {
        return std::pair(position, normal) < std::pair(other.position, other.normal);
    }
};

// "p", "p/t", "p//n" or "p/t/n".
bool ParseCorner(std::string_view text, size_t positions, size_t normals, Corner* out) {
    const size_t slash = text.find('/');
    if (!ParseIndex(text.substr(0, slash), positions, &out->position)) return false;
    if (slash == std::string_view::npos) return true;
    const size_t second = text.find('/', slash + 1);
    // The texture index is not parsed, but something must follow the slash: "3/4" passes and "3/"
    // does not.
    if (second == std::string_view::npos) return slash + 1 < text.size();  // p/t: t unused
    if (second + 1 == text.size()) return false;
    return ParseIndex(text.substr(second + 1), normals, &out->normal);
}

// Takes the text through Line in file order, then Finish once, which moves the mesh out. Indices
// are resolved against what has been read so far, so a face can only use positions and normals
// from lines above it.
class ObjBuilder {
public:
    bool Line(std::string_view line, std::string* error) {
        // Without a '#', find gives npos and the whole line is kept.
        const std::vector<std::string_view> words = Words(line.substr(0, line.find('#')));
        if (words.empty()) return true;
        glm::vec3 value{0.0f};
        if (words[0] == "v") {
            // The comma expression stores the message and then returns false.
            if (!ParseVector(words, &value)) return *error = "bad vertex", false;
            positions_.push_back(value);
        } else if (words[0] == "vn") {
            if (!ParseVector(words, &value)) return *error = "bad normal", false;
            normals_.push_back(value);
        } else if (words[0] == "f") {
            return Face(words, error);
        }
        // Other keywords, such as "vt", "g" or "usemtl", are skipped without an error.
        return true;
    }

    bool Finish(MeshData* out, std::string* error) {
        // Positions alone make no mesh, so empty text ends here too.
        if (data_.indices.empty()) return *error = "no faces", false;
        SmoothMissingNormals();
        data_.ComputeBounds();
        *out = std::move(data_);
        return true;
    }

private:
    bool Face(const std::vector<std::string_view>& words, std::string* error) {
        if (words.size() < 4) return *error = "a face needs three corners", false;
        std::vector<uint32_t> corners;
        for (size_t i = 1; i < words.size(); ++i) {
            Corner corner;
            if (!ParseCorner(words[i], positions_.size(), normals_.size(), &corner))
                return *error = "bad face corner '" + std::string(words[i]) + "'", false;
            // The 0 is a placeholder until the new vertex's index is known. A corner met before
            // reuses its vertex, so a cube with 8 positions and one normal per side gets 24
            // vertices, not 36.
            auto [found, added] = vertexOf_.try_emplace(corner, 0u);
            if (added) {
                if (data_.vertices.size() >= kMaxVertices)
                    return *error = "too many vertices", false;
                found->second = static_cast<uint32_t>(data_.vertices.size());
                const glm::vec3 normal =
                    corner.normal >= 0 ? normals_[corner.normal] : glm::vec3(0);
                data_.vertices.push_back({positions_[corner.position], normal});
                // Kept in step with the vertices, one flag for each, as SmoothMissingNormals reads
                // both by the same index.
                needsNormal_.push_back(corner.normal < 0);
            }
            corners.push_back(found->second);
        }
        // A fan around the first corner: corners 0 1 2 3 become triangles 0 1 2 and 0 2 3, so n
        // corners give n - 2 triangles.
        for (size_t i = 1; i + 1 < corners.size(); ++i)
            data_.indices.insert(data_.indices.end(), {corners[0], corners[i], corners[i + 1]});
        return true;
    }

    // Vertices without a normal of their own get the area-weighted normals of the faces at
    // their position.
    void SmoothMissingNormals() {
        // Keyed by coordinates rather than vertex index, so vertices at one place smooth together
        // even when they came from separate "v" lines. Faces that have normals of their own add to
        // the sums too.
        std::map<std::tuple<float, float, float>, glm::vec3> sums;
        auto key = [](const glm::vec3& p) { return std::tuple(p.x, p.y, p.z); };
        for (size_t t = 0; t + 2 < data_.indices.size(); t += 3) {
            const glm::vec3& a = data_.vertices[data_.indices[t]].position;
            const glm::vec3& b = data_.vertices[data_.indices[t + 1]].position;
            const glm::vec3& c = data_.vertices[data_.indices[t + 2]].position;
            // The cross product is twice the triangle's area long, which gives larger faces more
            // weight; the factor of two goes when the sum is normalised.
            const glm::vec3 area = glm::cross(b - a, c - a);
            for (const glm::vec3* p : {&a, &b, &c})
                sums[key(*p)] += area;
        }
        for (size_t i = 0; i < data_.vertices.size(); ++i) {
            MeshVertex& vertex = data_.vertices[i];
            glm::vec3 n = needsNormal_[i] ? sums[key(vertex.position)] : vertex.normal;
            const float length = glm::length(n);
            // Normals from the file are brought to unit length here as well. Where the sum cancels
            // out or the faces have no area, the normal points up instead of dividing by zero.
            vertex.normal = length > 1e-12f ? n / length : glm::vec3(0, 1, 0);
        }
    }

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::map<Corner, uint32_t> vertexOf_;
    std::vector<bool> needsNormal_;
    MeshData data_;
};

}  // namespace

// Stops at the first bad line and puts its number before the message. out is written only on
// success, and error only on failure.
bool ReadObj(std::string_view text, MeshData* out, std::string* error) {
    ObjBuilder builder;
    int number = 1;
    // The <= lets empty text, or the end after a last newline, pass as one blank line, which Line
    // accepts. The last line sets at to size + 1, which ends the loop.
    for (size_t at = 0; at <= text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (!builder.Line(text.substr(at, end - at), error)) {
            *error = "line " + std::to_string(number) + ": " + *error;
            return false;
        }
        at = end + 1;
    }
    return builder.Finish(out, error);
}

}  // namespace engine::render::detail
