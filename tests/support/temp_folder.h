// A folder of its own for each test, named after the test and removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

// Makes an empty folder in the system's temporary directory when built and deletes it with all its
// contents when destroyed. It has to be built while a test is running, because current_test_info()
// is null at any other time.
class TempFolder {
public:
    TempFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';  // parameterised test names
        }
        // The object's address tells apart two folders that are alive in the same test.
        path_ = std::filesystem::temp_directory_path() /
                ("rollkick_" + name + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        // Addresses come round again, so a folder left by a run that was killed is emptied first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // The name may hold subfolders, as in "a/b.txt"; ofstream does not create them.
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) const {
        Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
