#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/file_backend.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_backend.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Quiet console; warnings and errors collected for checks.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetConsoleLogEnabled(false);
        sink_ = AddLogSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings_.emplace_back(text);
            if (level == LogLevel::Error) errors_.emplace_back(text);
        });
    }
    void TearDown() override {
        RemoveLogSink(sink_);
        SetConsoleLogEnabled(true);
    }

    std::vector<std::string> warnings_;
    std::vector<std::string> errors_;

private:
    int sink_ = 0;
};

// ---- KeyValueStore over memory ----

class MemoryStoreTest : public StorageTest {
protected:
    // Builds a store over a MemoryBackend and keeps a view of the backend.
    KeyValueStore MakeStore(std::map<std::string, StoreValue> initial = {}) {
        auto owned = std::make_unique<MemoryBackend>(std::move(initial));
        backend_ = owned.get();
        return KeyValueStore(std::move(owned));
    }
    MemoryBackend* backend_ = nullptr;
};

TEST_F(MemoryStoreTest, ReadsGiveTheFallbackForMissingKeysAndOtherTypes) {
    KeyValueStore store = MakeStore({{"coins", 120}, {"skin", std::string("red")}});
    struct Case {
        const char* key;
        int intRead;
        std::string stringRead;
    };
    const Case cases[] = {
        {"coins", 120, "fallback"},  // an integer read as text
        {"skin", -1, "red"},         // a text read as integer
        {"missing", -1, "fallback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.intRead);
        EXPECT_EQ(store.GetString(c.key, "fallback"), c.stringRead);
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST_F(MemoryStoreTest, SetReplacesTheValueAndItsType) {
    KeyValueStore store = MakeStore();
    store.SetInt("level", 3);
    store.SetString("level", "three");
    EXPECT_EQ(store.GetInt("level", -1), -1);
    EXPECT_EQ(store.GetString("level"), "three");
}

TEST_F(MemoryStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    KeyValueStore store = MakeStore({{"a", 1}, {"b", std::string("x")}});
    EXPECT_TRUE(store.HasKey("a"));
    store.DeleteKey("a");
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(backend_->LastSaved().empty());
}

TEST_F(MemoryStoreTest, OnlyFlushWritesAndOnlyWhenSomethingChanged) {
    KeyValueStore store = MakeStore({{"coins", 5}});
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(backend_->SaveAttempts(), 0);  // nothing changed since loading

    store.SetInt("coins", 6);
    EXPECT_EQ(backend_->SaveAttempts(), 0);  // writes stay in memory
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(backend_->SaveCount(), 1);
    EXPECT_EQ(backend_->LastSaved().at("coins"), StoreValue(6));

    store.SetInt("coins", 6);  // same value again
    store.DeleteKey("missing");
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(backend_->SaveAttempts(), 1);
}

TEST_F(MemoryStoreTest, FailedFlushKeepsDataAndRetriesLater) {
    KeyValueStore store = MakeStore();
    backend_->SetFailSaves(true);
    store.SetString("skin", "gold");
    EXPECT_FALSE(store.Flush());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr("memory"));
    EXPECT_EQ(store.GetString("skin"), "gold");
    EXPECT_TRUE(store.HasUnsavedChanges());

    backend_->SetFailSaves(false);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(backend_->LastSaved().at("skin"), StoreValue(std::string("gold")));
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(MemoryStoreTest, UnreadableBackendStartsEmptyWithAWarning) {
    auto owned = std::make_unique<MemoryBackend>(std::map<std::string, StoreValue>{{"a", 1}});
    owned->SetFailLoads(true);
    KeyValueStore store(std::move(owned));
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(warnings_.size(), 1u);
}

// ---- FileBackend ----

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A fresh folder per test, removed afterwards.
class FileStoreTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
        root_ = fs::temp_directory_path() / ("rollkick_storage_" + std::to_string(::getpid()));
        folder_ = root_ / name;
        fs::remove_all(folder_);
        file_ = folder_ / "nested" / kStoreFileName;
    }
    void TearDown() override {
        fs::remove_all(root_);
        StorageTest::TearDown();
    }

    KeyValueStore Open() const { return KeyValueStore(std::make_unique<FileBackend>(file_)); }

    fs::path root_;
    fs::path folder_;
    fs::path file_;
};

TEST_F(FileStoreTest, MissingFileStartsEmptyWithoutWarnings) {
    KeyValueStore store = Open();
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_TRUE(warnings_.empty());
    EXPECT_FALSE(fs::exists(file_));  // nothing written until a Flush with changes
}

TEST_F(FileStoreTest, RoundTripCreatesTheFolderAndKeepsTypes) {
    {
        KeyValueStore store = Open();
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("empty", "");
        store.SetString("text", "Ünïcode \"quoted\"\n{not json}");
        store.SetString("digits", "42");
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened = Open();
    EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("text"), "Ünïcode \"quoted\"\n{not json}");
    EXPECT_EQ(reopened.GetInt("digits", -1), -1);  // a text of digits stays a text
    EXPECT_EQ(reopened.Entries().size(), 5u);
    EXPECT_FALSE(fs::exists(FileBackend(file_).TemporaryFile()));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FileStoreTest, FailedWriteLeavesTheOldFileWholeAndRetries) {
    KeyValueStore store = Open();
    store.SetInt("coins", 10);
    ASSERT_TRUE(store.Flush());
    const std::string before = ReadBytes(file_);

    // A folder where the temporary file goes makes opening it fail, even for root.
    const fs::path blocker = FileBackend(file_).TemporaryFile();
    fs::create_directory(blocker);
    store.SetInt("coins", 20);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_EQ(store.GetInt("coins"), 20);
    ASSERT_FALSE(errors_.empty());
    EXPECT_THAT(errors_[0], HasSubstr(file_.string()));
    EXPECT_TRUE(fs::is_directory(blocker));  // not ours to delete

    fs::remove(blocker);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Open().GetInt("coins"), 20);
}

struct UnreadableCase {
    const char* name;
    const char* contents;
};

class UnreadableFileTest : public FileStoreTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    fs::create_directories(file_.parent_path());
    WriteBytes(file_, GetParam().contents);

    KeyValueStore store = Open();
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(warnings_.empty());
    EXPECT_FALSE(fs::exists(file_));
    fs::path aside = file_;
    aside += ".unreadable";
    EXPECT_EQ(ReadBytes(aside), GetParam().contents);

    store.SetInt("coins", 1);  // a fresh file replaces it
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(Open().GetInt("coins"), 1);
}

INSTANTIATE_TEST_SUITE_P(Contents, UnreadableFileTest,
                         ::testing::Values(UnreadableCase{"Truncated", "{\"coins\": 1"},
                                           UnreadableCase{"Empty", ""},
                                           UnreadableCase{"Array", "[1, 2]"},
                                           UnreadableCase{"Float", "{\"coins\": 1.5}"},
                                           UnreadableCase{"Bool", "{\"sound\": true}"},
                                           UnreadableCase{"Null", "{\"skin\": null}"},
                                           UnreadableCase{"Nested", "{\"skin\": {\"id\": 1}}"},
                                           UnreadableCase{"TooLarge", "{\"coins\": 3000000000}"},
                                           UnreadableCase{"TooSmall", "{\"coins\": -3000000000}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, EarlierUnreadableCopiesAreNotOverwritten) {
    fs::create_directories(file_.parent_path());
    fs::path firstAside = file_;
    firstAside += ".unreadable";
    WriteBytes(firstAside, "older");
    WriteBytes(file_, "newer");

    Open();
    fs::path secondAside = file_;
    secondAside += ".unreadable.1";
    EXPECT_EQ(ReadBytes(firstAside), "older");
    EXPECT_EQ(ReadBytes(secondAside), "newer");
}

// ---- Default folder ----

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultStoreFolderTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/rollkick"},
        {nullptr, "/home/p", "/home/p/.local/share/rollkick"},
        {"", "/home/p", "/home/p/.local/share/rollkick"},
        {"relative/dir", "/home/p", "/home/p/.local/share/rollkick"},
        {nullptr, nullptr, "rollkick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultStoreFolder(), fs::path(c.expected));
        EXPECT_EQ(DefaultStoreFile(), fs::path(c.expected) / "prefs.json");
    }
}

}  // namespace
}  // namespace engine
