/*
 * Shortens a number to at most three leading digits, two decimals and a suffix. FormatWithSuffix
 * stores the sign in negative_ and passes on bare digits, so it must run before
 * FormatNumberWithSuffix. The suffix list is shared static state that is built on first use and
 * only ever grows.
 */
#include "game/ui/suffix_format.h"

#include "engine/core/log.h"

namespace game {
namespace {

constexpr size_t kDigitsPerGroup = 3;
constexpr size_t kDecimals = 2;

// Drops trailing zeros, then a trailing point; the point shields the integer part's zeros.
void TrimFraction(std::string& text) {
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    while (!text.empty() && text.back() == '.')
        text.pop_back();
}

}  // namespace

std::string SuffixFormat::FormatWithSuffix(int32_t num) {
    // Widen first: the negation of INT32_MIN does not fit in 32 bits.
    int64_t value = num;
    negative_ = value < 0;
    if (negative_) value = -value;
    return FormatNumberWithSuffix(std::to_string(value));
}

std::string SuffixFormat::FormatNumberWithSuffix(std::string_view digits) {
    const std::string sign = negative_ ? "-" : "";
    if (digits.size() <= kDigitsPerGroup) return sign + std::string(digits);

    const size_t extraDigits = digits.size() - 1;
    // Gives 1 to 3 leading digits. For 123456, extraDigits is 5, so leading is 5 % 3 + 1 = 3 and
    // the suffix index is 5 / 3 = 1: "123.45K".
    const size_t leading = extraDigits % kDigitsPerGroup + 1;
    std::string text(digits.substr(0, leading));
    text += '.';
    text += digits.substr(leading, kDecimals);
    // For 1000000 the text is "1.00" here; the zeros go, then the point, leaving "1".
    TrimFraction(text);
    return sign + text + GetSuffixForNumber(static_cast<int32_t>(extraDigits / kDigitsPerGroup));
}

std::string SuffixFormat::SuffixAt(int index) {
    if (index < 0 || index > kLastSuffixIndex) {
        engine::LogWarning("SuffixFormat: no suffix for index " + std::to_string(index));
        return "";
    }
    return GetSuffixForNumber(index);
}

// The reference points into suffixList_, whose strings may move when it grows, so both callers
// copy the text at once.
const std::string& SuffixFormat::GetSuffixForNumber(int32_t suffixId) {
    if (suffixList_.empty()) suffixList_ = CreateFirstSuffix();
    if (static_cast<int32_t>(suffixList_.size()) - 1 < suffixId) {
        IncreaseSuffixList(suffixList_, suffixId);
    }
    return suffixList_[static_cast<size_t>(suffixId)];
}

std::vector<std::string> SuffixFormat::CreateFirstSuffix() {
    return {"", "K", "M", "B", "T"};
}

void SuffixFormat::IncreaseSuffixList(std::vector<std::string>& suffixes, int32_t suffixIndex) {
    while (static_cast<int32_t>(suffixes.size()) - 1 < suffixIndex) {
        if (generationCount_ == 0) {
            // One-letter block; k is left out because "K" already means thousands.
            for (char letter = 'a'; letter <= 'z'; ++letter) {
                if (letter != 'k') suffixes.emplace_back(1, letter);
            }
        } else {
            // Block 1 has the prefix a and block 26 the prefix z; the limit in SuffixAt keeps the
            // count from going further.
            const char prefix = static_cast<char>('a' + generationCount_ - 1);
            for (char letter = 'a'; letter <= 'z'; ++letter) {
                suffixes.push_back(std::string{prefix, letter});
            }
        }
        ++generationCount_;
    }
}

}  // namespace game
