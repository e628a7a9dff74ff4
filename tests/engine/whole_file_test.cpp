// Whole-file reads and writes: the content byte for byte, and each way they can fail.
#include "engine/core/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests running side by side do not share files.
    // Clearing it first removes what an interrupted run left behind; a missing folder is no error
    // for remove_all.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("whole_file_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

// Bytes with zeros and every value, longer than one block of reading.
std::string Content(size_t size) {
    // The i / 7 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is 36, and so is byte 16384. A block that was repeated or put in the wrong place would
    // therefore show.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}

TEST_F(WholeFileTest, WhatIsWrittenReadsBackWhole) {
    // Covers an empty file, a single byte, and sizes up to 40000.
    for (size_t size : {size_t{0}, size_t{1}, size_t{16384}, size_t{40000}}) {
        const fs::path file = folder_ / "data.bin";
        const std::string bytes = Content(size);
        ASSERT_TRUE(engine::WriteWholeFile(file, bytes.data(), bytes.size())) << size;
        // Filled beforehand, as is `raw` below, to prove that reading replaces the content instead
        // of appending, even for an empty file.
        std::string text = "left over";
        EXPECT_EQ(engine::ReadWholeFile(file, &text), engine::FileRead::kRead) << size;
        EXPECT_EQ(text, bytes) << size;
        std::vector<uint8_t> raw{1, 2, 3};
        EXPECT_EQ(engine::ReadWholeFile(file, &raw), engine::FileRead::kRead) << size;
        EXPECT_EQ(std::string(raw.begin(), raw.end()), bytes) << size;
    }
}

TEST_F(WholeFileTest, WritingReplacesALongerFile) {
    const fs::path file = folder_ / "data.bin";
    const std::string longer = Content(5000);
    ASSERT_TRUE(engine::WriteWholeFile(file, longer.data(), longer.size()));
    // Without truncation the file would keep 4997 old bytes after "abc".
    ASSERT_TRUE(engine::WriteWholeFile(file, "abc", 3));
    std::string text;
    EXPECT_EQ(engine::ReadWholeFile(file, &text), engine::FileRead::kRead);
    EXPECT_EQ(text, "abc");
}

TEST_F(WholeFileTest, FailuresAreToldApart) {
    std::string text = "left over";
    EXPECT_EQ(engine::ReadWholeFile(folder_ / "missing.bin", &text), engine::FileRead::kCannotOpen);
    // A failed read also empties the output, so no old text can pass for file content.
    EXPECT_EQ(text, "");
    // A folder opens on Linux, but reading it fails.
    text = "left over";
    EXPECT_EQ(engine::ReadWholeFile(folder_, &text), engine::FileRead::kReadFailed);
    EXPECT_EQ(text, "");
    // Writing does not create missing parent folders.
    EXPECT_FALSE(engine::WriteWholeFile(folder_ / "no" / "such" / "folder.bin", "abc", 3));
    EXPECT_FALSE(engine::WriteWholeFile(folder_, "abc", 3));
}

}  // namespace
