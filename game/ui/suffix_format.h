#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Short display text for a 32-bit number: up to three digits before the point, up to two after
// it (truncated, never rounded), and a suffix for the power of a thousand: "", K, M, B, T, then
// generated lowercase suffixes a..z without k, then aa..az, ba..bz and so on.
// 1500 -> "1.5K", 1000000 -> "1M", -999 -> "-999". Static only; main thread only.
class SuffixFormat {
public:
    SuffixFormat() = delete;

    // Display text of num. The most negative int32 is formatted from its 64-bit magnitude, so
    // it reads "-2.14B" like its neighbours.
    static std::string FormatWithSuffix(int32_t num);

    // Suffix for index groups of three digits beyond the first (0 = "", 1 = "K", 30 = "aa").
    // Indexes below 0 or beyond the last two-letter block (zz) are rejected with a warning and
    // give "".
    static std::string SuffixAt(int index);

    // Highest index SuffixAt accepts: the end of the block whose prefix letter is z.
    static constexpr int kLastSuffixIndex = 29 + 26 * 26;

private:
    friend class SuffixFormatTestAccess;

    // Abbreviates a text of decimal digits (no sign); the sign comes from negative_.
    static std::string FormatNumberWithSuffix(std::string_view digits);
    // The suffix at suffixId, growing the list as needed.
    static const std::string& GetSuffixForNumber(int32_t suffixId);
    // The five base suffixes: "", K, M, B, T.
    static std::vector<std::string> CreateFirstSuffix();
    // Appends generated blocks until suffixIndex is a valid index of suffixes.
    static void IncreaseSuffixList(std::vector<std::string>& suffixes, int32_t suffixIndex);

    static inline std::vector<std::string> suffixList_;
    static inline int32_t generationCount_ = 0;  // generated blocks appended so far
    static inline bool negative_ = false;        // sign of the number being formatted
};

}  // namespace game
