/*
 * Reads the text between '<' and '>' into a Tag, or refuses it. ReadTag splits it into an optional
 * '/', a name and an optional value, then hands the value to the reader for that kind of tag. The
 * readers accept a narrow form and return false for the rest, and rich_text.cpp then shows the tag
 * as typed. A refused tag may leave the Tag partly filled, so its fields count only after true.
 */
#include "engine/text/internal/rich_tag.h"

#include <cctype>
#include <charconv>
#include <string>

#include "engine/core/number_text.h"

namespace engine::internal {

namespace {

constexpr float kMaxPixelSize = 1000.0f;
constexpr float kMaxPercent = 1000.0f;
constexpr int kMaxSprite = 9999;

// Folds the case of text alone, so lower must already be in lower case.
bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ReadColor(std::string_view value, glm::vec4* out) {
    if ((value.size() != 7 && value.size() != 9) || value[0] != '#') return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The length check leaves whole pairs of digits, so i + 1 stays in range. "#FF8000" gives 1.0,
    // 128 / 255 = 0.502 and 0.0, and alpha keeps its initial 1.
    for (size_t i = 1, c = 0; i < value.size(); i += 2, ++c) {
        const int high = HexDigit(value[i]), low = HexDigit(value[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    *out = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Plain digits with at most one decimal point: no sign, no exponent.
bool ReadPlainNumber(std::string_view text, float* out) {
    // A point needs digits on both sides: "1.5" passes, while ".5" and "5." are refused.
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    if (points > 1 || text.empty() || text == ".") return false;
    // Our own reader: the web build's standard library cannot read floating-point text.
    const std::string whole =
        (text.front() == '.' ? "0" : "") + std::string(text) + (text.back() == '.' ? "0" : "");
    double value = 0.0;
    if (!ParseNumber(whole, value)) return false;
    *out = static_cast<float>(value);
    return true;
}

// "N" pixels or "N%"; zero and huge sizes are refused.
bool ReadSize(std::string_view value, Tag* out) {
    // The '%' is cut off before the number is read: "150%" becomes the factor 1.5 with percent
    // set, "24" becomes 24 pixels.
    out->percent = !value.empty() && value.back() == '%';
    if (out->percent) value.remove_suffix(1);
    float number = 0;
    if (!ReadPlainNumber(value, &number) || number <= 0) return false;
    if (out->percent) {
        if (number > kMaxPercent) return false;
        out->size = number / 100.0f;
    } else {
        if (number > kMaxPixelSize) return false;
        out->size = number;
    }
    return true;
}

bool ReadSprite(std::string_view value, int* out) {
    if (value.empty()) return false;
    // from_chars would take a leading '-' and stop quietly at the first stray character, so
    // anything but digits is refused beforehand.
    for (char c : value) {
        if (c < '0' || c > '9') return false;
    }
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), *out);
    // Digits too long for an int make from_chars report an error and leave *out unwritten, so the
    // error is tested first.
    return error == std::errc() && *out <= kMaxSprite;
}

}  // namespace

bool ReadTag(std::string_view inside, Tag* out) {
    out->closing = !inside.empty() && inside.front() == '/';
    if (out->closing) inside.remove_prefix(1);
    const size_t equals = inside.find('=');
    // Without an '=' the position is npos, and substr then takes the whole rest as the name.
    const std::string_view name = inside.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? inside.substr(equals + 1) : std::string_view();
    if (out->closing && hasValue) return false;

    if (EqualsLower(name, "b")) {
        out->kind = TagKind::Bold;
        return !hasValue;
    }
    if (EqualsLower(name, "color")) {
        out->kind = TagKind::Color;
        // A closing tag has no value to read. An opening tag without one passes an empty view,
        // which the value readers refuse.
        return out->closing || ReadColor(value, &out->color);
    }
    if (EqualsLower(name, "size")) {
        out->kind = TagKind::Size;
        return out->closing || ReadSize(value, out);
    }
    if (EqualsLower(name, "sprite")) {
        out->kind = TagKind::Sprite;
        // A sprite stands alone: there is nothing for a closing tag to close.
        return !out->closing && ReadSprite(value, &out->sprite);
    }
    return false;
}

}  // namespace engine::internal
