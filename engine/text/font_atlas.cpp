/*
 * Builds a font from JSON metrics and a decoded grey atlas image, then answers glyph, kerning,
 * icon and texel queries on it. FontAtlasLoading reads the two files step by step into Parts, and
 * FromParts turns them into a font or gives an error text. The readers run in a fixed order,
 * because glyphs are checked against the atlas size and icons against the glyphs. Glyphs and icons
 * end up sorted, which the binary searches in Find and Icon depend on. LoadFile and LoadFileJob
 * share the same steps, one running them at once and the other leaving the pace to its caller.
 */
#include "engine/text/font_atlas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/resources/load_job.h"
#include "engine/text/font_format.h"
#include "engine/text/internal/png_decode.h"

namespace engine {

namespace {

using nlohmann::json;

// Returns false whatever the message, so a failed check can set the error and leave in one
// statement.
bool Fail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

// A finite number within [min, max] under key.
bool ReadNumber(const json& object, const char* key, double min, double max, float* out,
                std::string* error) {
    auto value = object.find(key);
    if (value == object.end() || !value->is_number()) {
        return Fail(error, std::string("\"") + key + "\" must be a number");
    }
    const double number = value->get<double>();
    // NaN passes both range comparisons, so isfinite has to catch it.
    if (!std::isfinite(number) || number < min || number > max) {
        return Fail(error, std::string("\"") + key + "\" is out of range");
    }
    *out = static_cast<float>(number);
    return true;
}

// An integer within [min, max] under key; 3.0 counts as a floating-point number in the JSON
// library and is refused.
bool ReadInteger(const json& object, const char* key, int min, int max, int* out,
                 std::string* error) {
    auto value = object.find(key);
    if (value == object.end() || !value->is_number_integer()) {
        return Fail(error, std::string("\"") + key + "\" must be an integer");
    }
    // Read as 64 bits so that the range is checked before narrowing: 4294967301 is refused instead
    // of wrapping to 5.
    const int64_t number = value->get<int64_t>();
    if (number < min || number > max) {
        return Fail(error, std::string("\"") + key + "\" is out of range");
    }
    *out = static_cast<int>(number);
    return true;
}

// The highest code point Unicode allows.
constexpr int kMaxCodePoint = 0x10FFFF;
constexpr double kMaxMetric = 1e5;  // pixels; anything larger is a damaged file

// A code point, as an integer of either JSON kind.
bool IsCodePoint(const json& value) {
    return value.is_number_integer() && value.get<int64_t>() >= 0 &&
           value.get<int64_t>() <= kMaxCodePoint;
}

// Puts the first code in the upper 32 bits, so (65, 86) and (86, 65) get different keys. The cast
// must come before the shift: shifting a 32-bit value by 32 is undefined.
uint64_t PairKey(uint32_t first, uint32_t second) {
    return static_cast<uint64_t>(first) << 32 | second;
}

// Whether name is a plain file name: no folders, nothing that climbs out of the font's folder.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<size_t>(font_format::kMaxAtlasNameLength) ||
        name == "." || name == "..") {
        return false;
    }
    // Backslash and colon are refused too, since Windows reads them as folder and drive
    // separators. The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative
    // where char is signed and being taken for control characters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>* out) {
    return ReadWholeFile(file, out) == FileRead::kRead;
}

}  // namespace

// Takes the parts by value and moves the texels out of them. Any failure returns null with *error
// set, and the partly filled font is dropped with its pointer.
std::shared_ptr<FontAtlas> FontAtlas::FromParts(Parts parts, std::string* error) {
    if (parts.atlasWidth <= 0 || parts.atlasHeight <= 0 ||
        parts.atlasTexels.size() != static_cast<size_t>(parts.atlasWidth) * parts.atlasHeight) {
        Fail(error, "the atlas texels do not match its size");
        return nullptr;
    }
    // Shared by all atlases and atomic, so fonts made on several threads still get different
    // numbers. The first is 1, which leaves 0 to a FontAtlas not made here; a font refused later
    // uses up its number.
    static std::atomic<uint64_t> made{0};
    auto font = std::make_shared<FontAtlas>();
    font->serial_ = ++made;
    // Set before ReadMetrics, which compares the stated size with these and bounds each glyph
    // rectangle by them.
    font->atlasWidth_ = parts.atlasWidth;
    font->atlasHeight_ = parts.atlasHeight;
    font->texels_ = std::move(parts.atlasTexels);
    if (!font->ReadMetrics(parts.metrics, error)) return nullptr;
    return font;
}

bool FontAtlas::ReadMetrics(const json& metrics, std::string* error) {
    if (!metrics.is_object()) return Fail(error, "the metrics must be a JSON object");
    int version = 0, width = 0, height = 0, onEdge = 0;
    if (!ReadInteger(metrics, "version", 0, 1 << 20, &version, error)) return false;
    if (version != font_format::kVersion) {
        return Fail(error, "format version " + std::to_string(version) + " is not " +
                               std::to_string(font_format::kVersion));
    }
    if (!ReadInteger(metrics, "atlasWidth", 1, font_format::kMaxAtlasSize, &width, error) ||
        !ReadInteger(metrics, "atlasHeight", 1, font_format::kMaxAtlasSize, &height, error) ||
        !ReadInteger(metrics, "onEdge", 0, 255, &onEdge, error)) {
        return false;
    }
    // Glyph rectangles are given in texels, so metrics baked for an image of another size would
    // cut out the wrong areas.
    if (width != atlasWidth_ || height != atlasHeight_) {
        return Fail(error, "the atlas image is " + std::to_string(atlasWidth_) + "x" +
                               std::to_string(atlasHeight_) + ", the metrics say " +
                               std::to_string(width) + "x" + std::to_string(height));
    }
    if (onEdge != font_format::kOnEdge) return Fail(error, "\"onEdge\" must be 128");
    if (!ReadNumber(metrics, "size", 1, 4096, &size_, error) ||
        !ReadNumber(metrics, "spread", 1, 256, &spread_, error) ||
        !ReadNumber(metrics, "ascender", -kMaxMetric, kMaxMetric, &ascender_, error) ||
        !ReadNumber(metrics, "descender", -kMaxMetric, kMaxMetric, &descender_, error) ||
        !ReadNumber(metrics, "lineHeight", 0.001, kMaxMetric, &lineHeight_, error)) {
        return false;
    }
    auto glyphs = metrics.find("glyphs");
    auto kerning = metrics.find("kerning");
    auto icons = metrics.find("icons");
    if (glyphs == metrics.end()) return Fail(error, "\"glyphs\" is missing");
    // Kerning and icons may be absent, glyphs may not. Icons must come after glyphs, because
    // ReadIcons looks up each code with Find, which needs the sorted list and the ASCII index.
    return ReadGlyphs(*glyphs, error) &&
           (kerning == metrics.end() || ReadKerning(*kerning, error)) &&
           (icons == metrics.end() || ReadIcons(*icons, error));
}

// Checks and converts each entry, then sorts the list, refuses duplicates and builds the ASCII
// index. An empty array is accepted; GlyphFor then gives the empty glyph for every code.
bool FontAtlas::ReadGlyphs(const json& list, std::string* error) {
    if (!list.is_array()) return Fail(error, "\"glyphs\" must be an array");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string at = "glyph " + std::to_string(i) + ": ";
        if (!entry.is_object()) return Fail(error, at + "must be an object");
        int code = 0, x = 0, y = 0, w = 0, h = 0;
        Glyph glyph;
        // The readers name only the key, so on failure the entry's position is put in front, as
        // in: glyph 3: "advance" must be a number.
        if (!ReadInteger(entry, "code", 0, kMaxCodePoint, &code, error) ||
            !ReadNumber(entry, "advance", -kMaxMetric, kMaxMetric, &glyph.advance, error) ||
            !ReadNumber(entry, "bearingX", -kMaxMetric, kMaxMetric, &glyph.bearingX, error) ||
            !ReadNumber(entry, "bearingY", -kMaxMetric, kMaxMetric, &glyph.bearingY, error) ||
            !ReadInteger(entry, "width", 0, atlasWidth_, &w, error) ||
            !ReadInteger(entry, "height", 0, atlasHeight_, &h, error) ||
            !ReadInteger(entry, "atlasX", 0, atlasWidth_, &x, error) ||
            !ReadInteger(entry, "atlasY", 0, atlasHeight_, &y, error)) {
            *error = at + *error;
            return false;
        }
        // Each number fits the atlas by itself, but the sum may not: with a width of 256, atlasX
        // 250 and width 10 would end at 260.
        if (x + w > atlasWidth_ || y + h > atlasHeight_) {
            return Fail(error, at + "its rectangle leaves the atlas");
        }
        glyph.code = static_cast<uint32_t>(code);
        glyph.width = static_cast<float>(w);
        glyph.height = static_cast<float>(h);
        // Texel edges as fractions of the atlas: with a width of 256, atlasX 64 and width 32 give
        // u from 0.25 to 0.375.
        glyph.uvMin = {static_cast<float>(x) / atlasWidth_, static_cast<float>(y) / atlasHeight_};
        glyph.uvMax = {static_cast<float>(x + w) / atlasWidth_,
                       static_cast<float>(y + h) / atlasHeight_};
        glyphs_.push_back(glyph);
    }
    // Find searches by code, and the duplicate check below needs equal codes side by side.
    std::sort(glyphs_.begin(), glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    for (size_t i = 1; i < glyphs_.size(); ++i) {
        if (glyphs_[i].code == glyphs_[i - 1].code) {
            return Fail(error, "code point " + std::to_string(glyphs_[i].code) + " appears twice");
        }
    }
    // A direct table for codes 0 to 127, where -1 means no glyph. The loop can stop at the first
    // code from 128 up because the list is sorted; sorting or inserting glyphs afterwards would
    // make these indices wrong.
    asciiIndex_.assign(128, -1);
    for (size_t i = 0; i < glyphs_.size() && glyphs_[i].code < 128; ++i)
        asciiIndex_[glyphs_[i].code] = static_cast<int>(i);
    return true;
}

// Each entry is a triple such as [65, 86, -1.5]. Codes need not have a glyph, and when a pair is
// listed twice the later amount replaces the earlier.
bool FontAtlas::ReadKerning(const json& list, std::string* error) {
    if (!list.is_array()) return Fail(error, "\"kerning\" must be an array");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& pair = list[i];
        if (!pair.is_array() || pair.size() != 3 || !IsCodePoint(pair[0]) ||
            !IsCodePoint(pair[1]) || !pair[2].is_number() ||
            !std::isfinite(pair[2].get<double>()) ||
            std::fabs(pair[2].get<double>()) > kMaxMetric) {
            return Fail(error, "kerning " + std::to_string(i) +
                                   ": must be [first code, second code, amount]");
        }
        kerning_[PairKey(pair[0].get<uint32_t>(), pair[1].get<uint32_t>())] = pair[2].get<float>();
    }
    return true;
}

bool FontAtlas::ReadIcons(const json& map, std::string* error) {
    if (!map.is_object()) return Fail(error, "\"icons\" must be an object of names and codes");
    for (const auto& item : map.items()) {
        if (!IsCodePoint(item.value())) {
            return Fail(error, "icon '" + item.key() + "' must be a code point");
        }
        const uint32_t code = item.value().get<uint32_t>();
        // Makes sure that a code returned by Icon can be found in this font.
        if (!Find(code)) {
            return Fail(error, "icon '" + item.key() + "' names a code point with no glyph");
        }
        icons_.emplace_back(item.key(), code);
    }
    // Pairs sort by name first, the order Icon searches in.
    std::sort(icons_.begin(), icons_.end());
    return true;
}

// The pointer goes into glyphs_, so it is valid only while the font lives.
const Glyph* FontAtlas::Find(uint32_t code) const {
    // The table answers alone for the codes it covers, a missing glyph included. The test uses its
    // size, so a font with no table yet falls through to the search instead of reading past the
    // end.
    if (code < asciiIndex_.size()) {
        const int index = asciiIndex_[code];
        return index >= 0 ? &glyphs_[index] : nullptr;
    }
    auto found = std::lower_bound(glyphs_.begin(), glyphs_.end(), code,
                                  [](const Glyph& glyph, uint32_t c) { return glyph.code < c; });
    // lower_bound gives the first glyph whose code is not smaller, which may be a later one: the
    // code must still match.
    return found != glyphs_.end() && found->code == code ? &*found : nullptr;
}

const Glyph& FontAtlas::GlyphFor(uint32_t code) const {
    if (const Glyph* glyph = Find(code)) return *glyph;
    if (const Glyph* question = Find('?')) return *question;
    // Its sizes and advance are zero, so nothing is drawn and the pen stays put. Returning the
    // member keeps the reference valid as long as the font.
    return empty_;
}

float FontAtlas::Kerning(uint32_t first, uint32_t second) const {
    auto found = kerning_.find(PairKey(first, second));
    return found == kerning_.end() ? 0.0f : found->second;
}

std::optional<uint32_t> FontAtlas::Icon(std::string_view name) const {
    // Compares the stored names with the view directly, without building a string for each lookup.
    auto found = std::lower_bound(icons_.begin(), icons_.end(), name,
                                  [](const std::pair<std::string, uint32_t>& icon,
                                     std::string_view n) { return icon.first < n; });
    if (found == icons_.end() || found->first != name) return std::nullopt;
    return found->second;
}

// Blends the four texels around uv. With a width of 4, u = 0.5 gives x = 1.5: texels 1 and 2 count
// half each.
float FontAtlas::Sample(glm::vec2 uv) const {
    // Texel centres sit at half-texel offsets, as on the GPU with linear filtering.
    const float x = std::clamp(uv.x, 0.0f, 1.0f) * atlasWidth_ - 0.5f;
    const float y = std::clamp(uv.y, 0.0f, 1.0f) * atlasHeight_ - 0.5f;
    // floor, not a plain cast: u = 0 gives x = -0.5, which must become texel -1 with fraction 0.5.
    // A cast would round to 0 and leave a negative fraction.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // Indices beyond the border repeat the edge texel, so x0 = -1 and x0 + 1 = atlasWidth_ are
    // both fine to ask for.
    auto at = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, atlasWidth_ - 1);
        ty = std::clamp(ty, 0, atlasHeight_ - 1);
        return texels_[static_cast<size_t>(ty) * atlasWidth_ + tx] / 255.0f;
    };
    // Blend along x in the upper and the lower row, then between the two rows along y.
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

namespace {

// A font read from its files in three steps (the metrics, the atlas image, the font made of
// them), so that a load under a frame budget can spread them over frames; the first problem
// found is logged once, with the font's name.
class FontAtlasLoading : public LoadJob {
public:
    FontAtlasLoading(std::filesystem::path file, std::string_view resourcePath)
        : file_(std::move(file)), resourcePath_(resourcePath) {}

    // Does one piece of work and returns true when there are no more steps. A failure ends the
    // steps at once; success or failure is told only by Finish.
    bool Step() override {
        if (failed_) return true;
        switch (next_++) {
            case 0:
                failed_ = !ReadMetricsFile();
                // False after good metrics, which asks for another call to decode the image.
                return failed_;
            case 1:
                failed_ = !DecodeAtlas();
                return true;
            default:
                return true;
        }
    }

    // Makes the font, which is the third piece of work, and logs the error of whichever step
    // failed. Call it once, after Step returned true: it moves parts_ away.
    std::shared_ptr<Resource> Finish() override {
        std::shared_ptr<FontAtlas> font;
        if (!failed_) font = FontAtlas::FromParts(std::move(parts_), &error_);
        if (!font) {
            LogWarning("font '" + resourcePath_ + "' (" + file_.string() + "): " + error_);
            return nullptr;
        }
        return font;
    }

private:
    bool ReadMetricsFile() {
        std::string text;  // a file that cannot be opened reads as empty: not a JSON object
        ReadWholeFile(file_, &text);
        // As a view, like every JSON text the game parses: the web build keeps one parser.
        parts_.metrics = json::parse(std::string_view(text), nullptr, false);
        // Parsing runs with exceptions off, so broken JSON comes back as a discarded value.
        if (parts_.metrics.is_discarded() || !parts_.metrics.is_object())
            return Fail(&error_, "not a JSON object");
        auto atlas = parts_.metrics.find("atlas");
        if (atlas == parts_.metrics.end() || !atlas->is_string() ||
            !IsPlainFileName(atlas->get_ref<const std::string&>())) {
            return Fail(&error_, "\"atlas\" must be the plain name of a file next to the font");
        }
        // The image is looked for beside the font file, not in the working folder.
        atlasFile_ = file_.parent_path() / atlas->get<std::string>();
        return true;
    }

    // Needs atlasFile_ from ReadMetricsFile, so it can only be the second step.
    bool DecodeAtlas() {
        std::vector<uint8_t> png;
        if (!ReadFileBytes(atlasFile_, &png))
            return Fail(&error_, "cannot read " + atlasFile_.string());
        internal::GreyImage image;
        if (!internal::DecodeGreyPng(png, &image, &error_)) {
            // The decoder's message gets the image's path in front, since the warning in Finish
            // names only the font file.
            error_ = atlasFile_.string() + ": " + error_;
            return false;
        }
        parts_.atlasWidth = image.width;
        parts_.atlasHeight = image.height;
        parts_.atlasTexels = std::move(image.texels);
        return true;
    }

    std::filesystem::path file_;
    std::string resourcePath_;
    std::filesystem::path atlasFile_;
    FontAtlas::Parts parts_;
    // The number of the step to run next.
    int next_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace

std::shared_ptr<Resource> FontAtlas::LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources&) {
    // Runs the steps back to back, so both ways of loading check and report alike.
    FontAtlasLoading loading(file, resourcePath);
    while (!loading.Step()) {
    }
    return loading.Finish();
}

std::unique_ptr<LoadJob> FontAtlas::LoadFileJob(const std::filesystem::path& file,
                                                std::string_view resourcePath, Resources&) {
    // Nothing is read until the first Step. The job keeps its own copies of both paths, so the
    // caller's may go away before it runs.
    return std::make_unique<FontAtlasLoading>(file, resourcePath);
}

}  // namespace engine
