// The direct JSON reader must give exactly what the general parser gives, values and their
// number kinds alike, and refuse exactly what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/whole_file.h"
#include "engine/resources/internal/json_text.h"

namespace {

using nlohmann::json;

// Same value, and every number of the same kind (unsigned, signed or floating).
void ExpectSameKinds(const json& a, const json& b, const std::string& where) {
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (const auto& item : a.items()) {
            ASSERT_TRUE(b.contains(item.key())) << where << "/" << item.key();
            ExpectSameKinds(item.value(), b[item.key()], where + "/" + item.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (size_t i = 0; i < a.size(); ++i)
            ExpectSameKinds(a[i], b[i], where + "/" + std::to_string(i));
    } else if (a.is_number_float()) {
        // Bit for bit, so -0.0 and 0.0 are told apart.
        EXPECT_EQ(std::signbit(a.get<double>()), std::signbit(b.get<double>())) << where;
        EXPECT_EQ(a.get<double>(), b.get<double>()) << where;
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

void ExpectLikeParser(const std::string& text) {
    const json expected = json::parse(text, nullptr, false);
    const json read = engine::internal::ReadJsonText(text);
    ASSERT_EQ(expected.is_discarded(), read.is_discarded()) << text;
    if (!expected.is_discarded()) ExpectSameKinds(expected, read, text);
}

TEST(JsonText, ReadsValuesAsTheParserDoes) {
    const char* cases[] = {
        "{}",
        "[]",
        " \t\r\n{ } ",
        "true",
        "false",
        "null",
        "\"\"",
        R"({"name": "Stage1", "position": [0, -0.5, 1.0], "active": false, "id": null})",
        R"({"a": 1, "a": 2})",                              // the last of a repeated key
        R"(["\"\\\/\b\f\n\r\t", "plain ~ text"])",          // one-letter escapes
        R"(["\u00e9", "caf\u00e9", "\ud83d\ude00", "é"])",  // \u and UTF-8: the parser's
        "[0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 123456789012345678]",
        "[99999999999999999999, -99999999999999999999]",  // too long for an integer
        "[0.0, -0.0, 1.5, -2.25, 0.1, 1e3, 1E-3, 2.5e+2, 6.02214076e23, 1e-400]",
        "[0.30000000000000004, 3.141592653589793238462643383279]",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]"
        "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
        "\xEF\xBB\xBF{\"bom\": 1}",  // a byte order mark first
    };
    for (const char* text : cases)
        ExpectLikeParser(text);
    ExpectLikeParser(std::string(300, '[') + std::string(300, ']'));  // deeper than read directly
}

// Decimals of every length around the quick conversion's limits (15 digits, 10^22), each
// rounded to the same double strtod gives.
TEST(JsonText, RoundsDecimalsAsTheParserDoes) {
    std::string text = "[";
    uint64_t digits = 1;
    for (int length = 1; length <= 17; ++length) {
        digits = digits * 10 + static_cast<uint64_t>(length % 10);
        for (int point = 0; point <= length; ++point) {
            std::string number = std::to_string(digits);
            number.insert(number.size() - static_cast<size_t>(point), ".");
            if (number.front() == '.') number.insert(0, "0");
            if (number.back() == '.') number += "5";
            for (const char* exponent : {"", "e-7", "e21", "e-23", "e23", "E+3"})
                text += number + exponent + ",-" + number + exponent + ",";
        }
    }
    text += "0.1]";
    ExpectLikeParser(text);
}

TEST(JsonText, RefusesWhatTheParserRefuses) {
    const char* cases[] = {
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a: 1}",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[-]",
        "[+1]",
        "[1e400]",
        "[tru]",
        "[nul]",
        "\"open",
        "\"bad \\x escape\"",
        "\"tab\tinside\"",
        "{} {}",
        "[1] x",
        "'single'",
        "[1 2]",
        "{\"a\":}",
        "[\"\xff\"]",
        "/* comment */ {}",
    };
    for (const char* text : cases)
        ExpectLikeParser(text);
}

TEST(JsonText, ReadsEveryShippedAssetAsTheParserDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ROLLKICK_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::string text;
        ASSERT_EQ(engine::ReadWholeFile(entry.path(), &text), engine::FileRead::kRead)
            << entry.path();
        const json expected = json::parse(text, nullptr, false);
        const json read = engine::internal::ReadJsonText(text);
        // The dump shows every number in full, floating ones told from integers.
        EXPECT_EQ(expected.dump(), read.dump()) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);  // the assets folder was found
}

}  // namespace
