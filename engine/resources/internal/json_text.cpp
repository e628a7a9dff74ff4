#include "engine/resources/internal/json_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace engine::internal {

namespace {

using nlohmann::json;

// Deeper text goes to the general parser, which needs no call stack for nesting.
constexpr int kMostDepth = 256;
// Integers of up to 18 digits fit an int64 whatever they are; longer ones are left alone.
constexpr int kMostIntegerDigits = 18;

// Recursive descent over one text; any doubt stops it (ok_ false) and the caller falls back.
class DirectReader {
public:
    explicit DirectReader(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    // The whole text as one value, or nothing when the direct reading gave up.
    std::optional<json> ReadAll() {
        json value;
        SkipSpace();
        if (!ReadValue(value, 0)) return std::nullopt;
        SkipSpace();
        if (at_ != end_) return std::nullopt;
        return value;
    }

private:
    void SkipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }
    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    bool TakeWord(std::string_view word) {
        if (static_cast<size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    bool ReadValue(json& out, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return ReadObject(out, depth + 1);
            case '[':
                return ReadArray(out, depth + 1);
            case '"': {
                std::string text;
                if (!ReadString(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                out = true;
                return TakeWord("true");
            case 'f':
                out = false;
                return TakeWord("false");
            case 'n':
                out = nullptr;
                return TakeWord("null");
            default:
                return ReadNumber(out);
        }
    }

    bool ReadObject(json& out, int depth) {
        if (depth > kMostDepth) return false;
        ++at_;  // '{'
        out = json::object();
        SkipSpace();
        if (Take('}')) return true;
        for (;;) {
            SkipSpace();
            std::string key;
            if (!ReadString(key)) return false;
            SkipSpace();
            if (!Take(':')) return false;
            SkipSpace();
            // A repeated key keeps its last value, as the general parser does.
            json& slot = out[std::move(key)];
            if (!ReadValue(slot, depth)) return false;
            SkipSpace();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }

    bool ReadArray(json& out, int depth) {
        if (depth > kMostDepth) return false;
        ++at_;  // '['
        out = json::array();
        SkipSpace();
        if (Take(']')) return true;
        for (;;) {
            SkipSpace();
            out.emplace_back();
            if (!ReadValue(out.back(), depth)) return false;
            SkipSpace();
            if (Take(']')) return true;
            if (!Take(',')) return false;
        }
    }

    // Printable ASCII with the one-letter escapes; \u and other bytes are left to the parser.
    bool ReadString(std::string& out) {
        if (!Take('"')) return false;
        const char* start = at_;
        while (at_ != end_ && *at_ != '"' && *at_ != '\\' && IsPlain(*at_))
            ++at_;
        out.assign(start, at_);
        for (;;) {
            if (at_ == end_) return false;
            const char c = *at_++;
            if (c == '"') return true;
            if (c == '\\') {
                if (at_ == end_) return false;
                const char escaped = Unescape(*at_++);
                if (escaped == 0) return false;
                out.push_back(escaped);
            } else if (IsPlain(c)) {
                out.push_back(c);
            } else {
                return false;
            }
        }
    }
    static bool IsPlain(char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80;
    }
    static char Unescape(char c) {
        switch (c) {
            case '"':
                return '"';
            case '\\':
                return '\\';
            case '/':
                return '/';
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            default:
                return 0;
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // The JSON number grammar; integers become unsigned (or signed when negative) values and
    // the rest doubles, as the general parser types them.
    bool ReadNumber(json& out) {
        const char* start = at_;
        const bool negative = Take('-');
        if (at_ == end_ || !IsDigit(*at_)) return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && IsDigit(*at_))
                ++at_;
        }
        bool isFloat = false;
        if (at_ != end_ && *at_ == '.') {
            isFloat = true;
            ++at_;
            if (at_ == end_ || !IsDigit(*at_)) return false;
            while (at_ != end_ && IsDigit(*at_))
                ++at_;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            isFloat = true;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !IsDigit(*at_)) return false;
            while (at_ != end_ && IsDigit(*at_))
                ++at_;
        }
        const std::string_view token(start, static_cast<size_t>(at_ - start));
        return isFloat ? ReadFloat(token, out) : ReadInteger(token, negative, out);
    }

    static bool ReadInteger(std::string_view token, bool negative, json& out) {
        const std::string_view digits = negative ? token.substr(1) : token;
        if (digits.size() > kMostIntegerDigits) return false;
        uint64_t value = 0;
        for (char c : digits)
            value = value * 10 + static_cast<uint64_t>(c - '0');
        if (negative) {
            out = -static_cast<int64_t>(value);
        } else {
            out = value;
        }
        return true;
    }

    // The double nearest the decimal token, as strtod gives it. Short numbers take the exact
    // quick way: a mantissa below 2^53 and a power of ten up to 10^22 are both exact doubles,
    // so one multiplication or division rounds once, to the nearest value. The rest go to strtod.
    static bool ReadFloat(std::string_view token, json& out) {
        if (std::optional<double> quick = QuickFloat(token)) {
            out = *quick;
            return true;
        }
        char buffer[64];
        if (token.size() >= sizeof buffer) return false;
        token.copy(buffer, token.size());
        buffer[token.size()] = '\0';
        char* stop = nullptr;
        errno = 0;
        const double value = std::strtod(buffer, &stop);
        if (stop != buffer + token.size() || errno == ERANGE) return false;
        out = value;
        return true;
    }
    static std::optional<double> QuickFloat(std::string_view token) {
        constexpr uint64_t kMostExactMantissa = uint64_t{1} << 53;
        constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        size_t i = 0;
        const bool negative = token[0] == '-';
        if (negative) ++i;
        uint64_t mantissa = 0;
        int exponent = 0;
        int digits = 0;
        bool fraction = false;
        for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
            if (token[i] == '.') {
                fraction = true;
                continue;
            }
            if (++digits > 15) return std::nullopt;  // keeps the mantissa well below 2^53
            mantissa = mantissa * 10 + static_cast<uint64_t>(token[i] - '0');
            if (fraction) --exponent;
        }
        if (i < token.size()) {
            ++i;  // 'e'
            bool negativeExponent = false;
            if (token[i] == '+' || token[i] == '-') negativeExponent = token[i++] == '-';
            int written = 0;
            for (; i < token.size(); ++i) {
                written = written * 10 + (token[i] - '0');
                if (written > 1000) return std::nullopt;
            }
            exponent += negativeExponent ? -written : written;
        }
        if (mantissa >= kMostExactMantissa || exponent < -22 || exponent > 22) return std::nullopt;
        double value = static_cast<double>(mantissa);
        value = exponent < 0 ? value / kPowersOfTen[-exponent] : value * kPowersOfTen[exponent];
        return negative ? -value : value;
    }

    const char* at_;
    const char* end_;
};

}  // namespace

json ReadJsonText(std::string_view text) {
    if (std::optional<json> direct = DirectReader(text).ReadAll()) return std::move(*direct);
    // Parsed without exceptions: web builds have none.
    return json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace engine::internal
