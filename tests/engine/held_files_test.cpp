// Files held in memory: the bundle the web page's data file is, and the whole-file reads and the
// resources finding a held file where the disk has none.
#include "engine/core/held_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/whole_file.h"
#include "engine/resources/resources.h"
#include "engine/resources/template.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A held but empty file gives an empty text, while a path that is not held gives "(none)", so the
// two can be told apart.
std::string HeldText(const std::string& path) {
    const std::vector<uint8_t>* held = engine::HeldFile(path);
    return held ? std::string(held->begin(), held->end()) : "(none)";
}

// A bundle is a header line, one line with size and path for each file, an empty line, and then
// the contents end to end. Only the sizes separate them: 5 bytes for the first file, none for the
// second, 6 for "second". The explicit length of 5 keeps the zero byte in the string.
TEST(HeldFilesTest, ABundleHoldsEachFileUnderTheFolder) {
    // A file with a line break and a zero byte inside, an empty one, and a path with spaces.
    const std::string bundle =
        std::string("rollkick-files 1\n5 a/one.txt\n0 empty\n6 b c/two\n\n") +
        std::string("he\nl\0", 5) + "second";
    std::string error;
    ASSERT_TRUE(engine::HoldBundle(Bytes(bundle), "/bundle_ok", &error)) << error;
    EXPECT_EQ(HeldText("/bundle_ok/a/one.txt"), std::string("he\nl\0", 5));
    EXPECT_EQ(HeldText("/bundle_ok/empty"), "");
    EXPECT_EQ(HeldText("/bundle_ok/b c/two"), "second");
    // A folder on the way to a file is not itself held, and a file is found only under its full
    // path with the folder in front.
    EXPECT_EQ(engine::HeldFile("/bundle_ok/a"), nullptr);
    EXPECT_EQ(engine::HeldFile("a/one.txt"), nullptr);
}

TEST(HeldFilesTest, ABrokenBundleHoldsNothing) {
    const struct {
        const char* why;
        std::string bundle;
    } cases[] = {
        {"empty", ""},
        {"another header", "rollkick-files 2\n1 x\n\nx"},
        {"no end to the list", "rollkick-files 1\n1 x\n"},
        {"a size that is not a number", "rollkick-files 1\n1a x\n\nxx"},
        {"a negative size", "rollkick-files 1\n-1 x\n\n"},
        {"no path", "rollkick-files 1\n1\n\nx"},
        {"no path after the space", "rollkick-files 1\n1 \n\nx"},
        {"bytes missing", "rollkick-files 1\n3 x\n\nxy"},
        {"bytes left over", "rollkick-files 1\n1 x\n\nxy"},
        {"a size past the bundle", "rollkick-files 1\n99999999999 x\n\nx"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::HoldBundle(Bytes(c.bundle), "/bundle_bad", &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        // Nothing may be held even when the list of files was readable and only the contents were
        // wrong, as with bytes missing or left over.
        EXPECT_EQ(engine::HeldFile("/bundle_bad/x"), nullptr) << c.why;
    }
}

// The second content is shorter than the first, so a tail left from the old one would show.
TEST(HeldFilesTest, HoldingAgainReplacesTheFile) {
    engine::HoldFile("/held_again/f", Bytes("first"));
    engine::HoldFile("/held_again/f", Bytes("2nd"));
    EXPECT_EQ(HeldText("/held_again/f"), "2nd");
}

TEST(HeldFilesTest, WholeFileReadsFindAHeldFileBeforeTheDisk) {
    engine::HoldFile("/held_read/no/such/folder/file.bin", Bytes(std::string("a\0b", 3)));
    // Both targets start with something in them, to show that a read replaces the old contents and
    // does not add to them.
    std::string text = "left over";
    EXPECT_EQ(engine::ReadWholeFile("/held_read/no/such/folder/file.bin", &text),
              engine::FileRead::kRead);
    EXPECT_EQ(text, std::string("a\0b", 3));
    std::vector<uint8_t> raw{9};
    EXPECT_EQ(engine::ReadWholeFile("/held_read/no/such/folder/file.bin", &raw),
              engine::FileRead::kRead);
    EXPECT_EQ(raw, (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(engine::ReadWholeFile("/held_read/no/such/folder/other.bin", &text),
              engine::FileRead::kCannotOpen);
}

TEST(HeldFilesTest, TheResourcesLoadAHeldFile) {
    // The 15 is the exact length in bytes of the JSON text that follows the empty line.
    const std::string bundle =
        "rollkick-files 1\n15 Prefabs/Held.json\n\n"
        R"({"name":"Held"})";
    std::string error;
    ASSERT_TRUE(engine::HoldBundle(Bytes(bundle), "/held_assets", &error)) << error;
    engine::Resources resources("/held_assets");
    // The name is given without its folder root and without .json; both are added before the held
    // file is looked up.
    const auto held = resources.Load<engine::Template>("Prefabs/Held");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->name(), "Held");
    EXPECT_EQ(resources.Load<engine::Template>("Prefabs/Missing"), nullptr);
}

}  // namespace
