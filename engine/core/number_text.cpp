#include "engine/core/number_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// The C library's decimal point under the program's C locale: "." unless someone set another.
std::string_view LocalePoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && *point ? point : ".";
}

// printf's %g, as streams write numbers, with the locale's decimal point turned to a dot. (The
// web build's standard library has no floating-point to_chars/from_chars.)
std::string GeneralText(double value, int digits) {
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    std::string text(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    const std::string_view point = LocalePoint();
    if (point != ".") {
        if (const size_t at = text.find(point); at != std::string::npos) {
            text.replace(at, point.size(), ".");
        }
    }
    return text;
}

template <class T>
std::string Shortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::string text;
    for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
        text = GeneralText(static_cast<double>(value), digits);
        double back = 0.0;
        if (ParseNumber(text, back) && static_cast<T>(back) == value) break;
    }
    return text;
}

}  // namespace

std::string ShortestText(double value) {
    return Shortest(value);
}
std::string ShortestText(float value) {
    return Shortest(value);
}

bool ParseNumber(std::string_view text, double& out) {
    if (text == "NaN") return out = std::numeric_limits<double>::quiet_NaN(), true;
    if (text == "Infinity") return out = std::numeric_limits<double>::infinity(), true;
    if (text == "-Infinity") return out = -std::numeric_limits<double>::infinity(), true;
    if (text.empty() || text.find_first_not_of("0123456789.eE-+") != std::string_view::npos)
        return false;
    std::string local(text);
    const std::string_view point = LocalePoint();
    if (point != ".") {
        if (const size_t at = local.find('.'); at != std::string::npos) local.replace(at, 1, point);
    }
    char* end = nullptr;
    const double value = std::strtod(local.c_str(), &end);
    // The whole text must be the number; one too large for a double is refused, as a stream
    // refuses it.
    if (end != local.c_str() + local.size() || std::isinf(value)) return false;
    out = value;
    return true;
}

}  // namespace engine
