/*
 * Checks the key-value store first over a memory backend, for its rules on types, changes and
 * failed saves, and then over real files, for what happens to damaged, locked, linked or
 * unwritable saves. Both groups share a fixture that collects warnings and errors, so a test can
 * tell a quiet success from a reported problem. The file tests get a folder of their own and
 * provoke real failures by lowering the process's file size limit or by running a body in a child
 * process. A store over a file keeps other stores from writing while it lives, so the scopes in
 * which stores are opened and dropped matter. The last test checks how the default folder follows
 * the environment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    // The sink writes into this fixture's vectors, so it has to be removed again in TearDown
    // before the fixture is destroyed.
    void SetUp() override {
        SetConsoleLogEnabled(false);
        sink_ = AddLogSink([this](LogLevel level, std::string_view text) {
            // Warnings and errors are kept apart because the tests expect them for different
            // things: warnings for trouble while opening, errors for a failed save. Info messages
            // are dropped.
            if (level == LogLevel::Warning) warnings_.emplace_back(text);
            if (level == LogLevel::Error) errors_.emplace_back(text);
        });
    }
    void TearDown() override {
        RemoveLogSink(sink_);
        // The console switch outlives the fixture, so leaving it off would silence the tests that
        // run afterwards.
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
        // Taken before the move, since owned is null afterwards. The backend itself stays at the
        // same address when its ownership passes to the store.
        backend_ = owned.get();
        return KeyValueStore(std::move(owned));
    }
    // Not owned: valid only while the store from the latest MakeStore lives, and null before the
    // first call.
    MemoryBackend* backend_ = nullptr;
};

TEST_F(MemoryStoreTest, ReadsGiveTheFallbackForMissingKeysAndOtherTypes) {
    KeyValueStore store = MakeStore({{"coins", 120}, {"skin", std::string("red")}});
    struct Case {
        const char* key;
        int intRead;
        std::string stringRead;
    };
    // Reading a value as the wrong type gives the fallback, just as a missing key does; nothing is
    // converted.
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
    // Without a fallback argument the result is 0 or the empty text, so only HasKey can tell a
    // stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST_F(MemoryStoreTest, SetReplacesTheValueAndItsType) {
    KeyValueStore store = MakeStore();
    store.SetInt("level", 3);
    store.SetString("level", "three");
    // A key holds one value of one type, so the earlier 3 is gone and not merely hidden behind the
    // text.
    EXPECT_EQ(store.GetInt("level", -1), -1);
    EXPECT_EQ(store.GetString("level"), "three");
}

TEST_F(MemoryStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    KeyValueStore store = MakeStore({{"a", 1}, {"b", std::string("x")}});
    EXPECT_TRUE(store.HasKey("a"));
    store.DeleteKey("a");
    // Deleting a key that does not exist is allowed and does nothing.
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    // Emptying the store counts as a change, so this Flush does write, and what it writes is an
    // empty map.
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(backend_->LastSaved().empty());
}

TEST_F(MemoryStoreTest, OnlyFlushWritesAndOnlyWhenSomethingChanged) {
    KeyValueStore store = MakeStore({{"coins", 5}});
    // With nothing to write, Flush still reports success, so false can be read as a failed save.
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
    // Still the one attempt from before: setting an equal value or deleting a missing key does not
    // mark the store as changed.
    EXPECT_EQ(backend_->SaveAttempts(), 1);
}

TEST_F(MemoryStoreTest, FailedFlushKeepsDataAndRetriesLater) {
    KeyValueStore store = MakeStore();
    backend_->SetFailSaves(true);
    store.SetString("skin", "gold");
    EXPECT_FALSE(store.Flush());
    ASSERT_EQ(errors_.size(), 1u);
    // The message names the backend that failed; for the file backend the same place holds the
    // path.
    EXPECT_THAT(errors_[0], HasSubstr("memory"));
    EXPECT_EQ(store.GetString("skin"), "gold");
    EXPECT_TRUE(store.HasUnsavedChanges());
    // A backend that gives no reason failed to write.
    EXPECT_EQ(store.trouble(), StoreTrouble::WriteFailed);

    backend_->SetFailSaves(false);
    // No Set call is needed before the retry, because the failed Flush left the change marked as
    // unsaved.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.trouble(), StoreTrouble::None);
    // trouble follows the latest state and clears after a good save, while firstTrouble keeps the
    // first problem seen.
    EXPECT_EQ(store.firstTrouble(), StoreTrouble::WriteFailed);
    EXPECT_EQ(backend_->LastSaved().at("skin"), StoreValue(std::string("gold")));
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(MemoryStoreTest, UnreadableBackendStartsEmptyWithAWarning) {
    auto owned = std::make_unique<MemoryBackend>(std::map<std::string, StoreValue>{{"a", 1}});
    // Set before the store takes the backend, because the values are read while the store is being
    // built. MakeStore would leave no moment to do this.
    owned->SetFailLoads(true);
    KeyValueStore store(std::move(owned));
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(warnings_.size(), 1u);
}

// ---- FileBackend ----

std::string ReadBytes(const fs::path& file) {
    // Binary mode keeps the bytes exactly as they are on disk. A file that cannot be opened gives
    // an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces earlier contents. The temporary stream closes at the end of the statement, so the bytes
// are in the file when the function returns. It does not create folders, so callers make the
// parent first.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Holds every file this process writes to at most a few bytes while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_IGN);  // a write over the limit fails instead of ending us
        rlimit limited = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    // A copy would put the old limit back when it died, while the first object still counted on
    // the low one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

// Runs body in a child process as the unprivileged user "nobody" when we are root (root reads
// any file), else as ourselves; returns body's result, or -1 when the child failed.
int RunAsOtherUser(const std::function<int()>& body) {
    // The child works on a copy of this process's memory, so nothing it logs or changes in the
    // fixture reaches the parent; only its exit status does.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after giving up root the process may no longer change it.
        // The child leaves through _exit, so it does not run the test program's own exit handlers
        // or flush its copied output buffers. 100 lies outside the results the bodies here return.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    // A child ended by a signal has no exit status, so a crash in the body also gives -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    // An exit status carries only eight bits, so a body must return a value from 0 to 255.
    return WEXITSTATUS(status);
}

// A fresh folder per test, removed afterwards.
class FileStoreTest : public StorageTest {
protected:
    void SetUp() override {
        // The base goes first, so the messages are being collected before anything opens a store.
        StorageTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
        // The process id keeps test programs running at the same time out of each other's folders.
        root_ = fs::temp_directory_path() / ("rollkick_storage_" + std::to_string(::getpid()));
        folder_ = root_ / name;
        fs::remove_all(folder_);
        // Neither the test's folder nor "nested" is created here. Tests that put something at the
        // save's path make the folder themselves; the others rely on the store to do it.
        file_ = folder_ / "nested" / kStoreFileName;
    }
    void TearDown() override {
        fs::remove_all(root_);
        StorageTest::TearDown();
    }

    // Every call builds a new backend, so a store opened while an earlier one still lives acts as
    // a second copy of the game.
    KeyValueStore Open() const { return KeyValueStore(std::make_unique<FileBackend>(file_)); }

    // "prefs.json.unreadable", or with n > 0 "prefs.json.unreadable.n".
    fs::path Aside(int n = 0) const {
        fs::path aside = file_;
        // += extends the file name itself, where / would add another path component.
        aside += ".unreadable";
        if (n > 0) aside += "." + std::to_string(n);
        return aside;
    }
    // The names in the save's folder.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        // The order of a directory listing is unspecified, which is why the tests compare it with
        // UnorderedElementsAre.
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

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
        // The inner scope ends this store before the reopening. If it still lived, the second
        // store would warn that another copy is running, and the check for no warnings would fail.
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
    // GetString would give "" for a missing key too, so HasKey is what shows that the empty text
    // was saved.
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("text"), "Ünïcode \"quoted\"\n{not json}");
    EXPECT_EQ(reopened.GetInt("digits", -1), -1);  // a text of digits stays a text
    EXPECT_EQ(reopened.Entries().size(), 5u);
    // The lock file stays beside the save after the store has gone, but no temporary file does.
    EXPECT_THAT(Listing(), ::testing::UnorderedElementsAre("prefs.json", "prefs.json.lock"));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FileStoreTest, FailedWriteLeavesTheOldFileWholeAndRetries) {
    KeyValueStore store = Open();
    store.SetInt("coins", 10);
    ASSERT_TRUE(store.Flush());
    const std::string before = ReadBytes(file_);

    {
        // A disk that takes no more than a few bytes per file; root is held to it too.
        FileSizeLimit full(4);
        // Any JSON text holding this key is longer than four bytes, so the write must fail part
        // way. The new value stays in memory all the same.
        store.SetInt("coins", 20);
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(store.trouble(), StoreTrouble::WriteFailed);
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_EQ(store.GetInt("coins"), 20);
    ASSERT_FALSE(errors_.empty());
    EXPECT_THAT(errors_[0], HasSubstr(file_.string()));
    EXPECT_THAT(Listing(), ::testing::UnorderedElementsAre("prefs.json", "prefs.json.lock"));

    // The limit was lifted at the end of the block, and the value 20 is still waiting from the
    // failed attempt.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.trouble(), StoreTrouble::None);
    EXPECT_EQ(KeyValueStore(std::make_unique<FileBackend>(file_)).GetInt("coins"), 20);
}

// Where the save's folder cannot be written, the store says so from the start and keeps what
// the game sets in memory. A folder without write permission holds nobody back who is root,
// so that case runs as another user; a folder whose place is taken by a file holds back all.
TEST_F(FileStoreTest, AnUnwritableSaveFolderIsTroubleFromTheStartAndValuesStayInMemory) {
    struct Case {
        const char* name;
        bool readOnlyFolder;  // else a regular file stands where the folder should be
    };
    for (const Case& c : {Case{"read-only folder", true}, Case{"file in the way", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        if (c.readOnlyFolder) {
            fs::create_directories(file_.parent_path());
            WriteBytes(file_, "{\"coins\": 3}");
            // Others keep read and execute rights, so the child running as another user can still
            // enter the folder and read the save; it just cannot create files there.
            fs::permissions(file_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                                     fs::perms::others_read |
                                                     fs::perms::others_exec);
        } else {
            // A regular file now stands at the name "nested", so no folder can be made there, not
            // even by root.
            WriteBytes(file_.parent_path(), "not a folder");
        }
        // Checks made with EXPECT in the child would be lost, so each failed step returns its own
        // number from 1 to 5, and 0 means that all of them held.
        const int result = RunAsOtherUser([&] {
            KeyValueStore store = Open();
            if (store.trouble() != StoreTrouble::WriteFailed) return 1;
            // A read-only folder does not stop the existing save from being read, so its 3 is
            // there. With a file in the way there is no save to read.
            if (store.GetInt("coins") != (c.readOnlyFolder ? 3 : 0)) return 2;
            store.SetInt("coins", 7);
            if (store.Flush()) return 3;
            if (store.GetInt("coins") != 7 || !store.HasUnsavedChanges()) return 4;
            return store.trouble() == StoreTrouble::WriteFailed ? 0 : 5;
        });
        EXPECT_EQ(result, 0);
        if (c.readOnlyFolder) {
            EXPECT_EQ(ReadBytes(file_), "{\"coins\": 3}");
            // Without write permission on the folder, remove_all could not delete what is in it
            // when the tests run as an ordinary user.
            fs::permissions(file_.parent_path(), fs::perms::owner_all);
        }
    }
}

// Used by two suites: contents is the whole file for UnreadableFileTest, but a single JSON value
// for BadValueTest.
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
    // The damaged file is moved and not rewritten, so its bytes have to match exactly.
    EXPECT_EQ(ReadBytes(Aside()), GetParam().contents);

    store.SetInt("coins", 1);  // a fresh file replaces it
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadBytes(Aside()), GetParam().contents);
}

// "Array" and "Number" are valid JSON but no object at the top, so parsing alone is not enough to
// accept a save. The bytes ff and fe never occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(Contents, UnreadableFileTest,
                         ::testing::Values(UnreadableCase{"Truncated", "{\"coins\": 1"},
                                           UnreadableCase{"Empty", ""},
                                           UnreadableCase{"Text", "coins=1"},
                                           UnreadableCase{"Array", "[1, 2]"},
                                           UnreadableCase{"Number", "12345"},
                                           UnreadableCase{"BadUtf8", "{\"s\": \"\xff\xfe\"}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One value that is no 32-bit integer or text: it goes, the others stay, the original is kept.
class BadValueTest : public FileStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(BadValueTest, IsDroppedAloneAndTheOriginalIsKeptAside) {
    fs::create_directories(file_.parent_path());
    // The bad value sits between two good ones, so for example {"coins": 120, "bad": 1.5, "skin":
    // "red"} shows that reading goes on after the drop.
    const std::string original =
        std::string("{\"coins\": 120, \"bad\": ") + GetParam().contents + ", \"skin\": \"red\"}";
    WriteBytes(file_, original);

    KeyValueStore store = Open();
    EXPECT_EQ(store.GetInt("coins"), 120);
    EXPECT_EQ(store.GetString("skin"), "red");
    EXPECT_FALSE(store.HasKey("bad"));
    ASSERT_FALSE(warnings_.empty());
    EXPECT_THAT(warnings_[0], HasSubstr("\"bad\""));
    EXPECT_EQ(ReadBytes(file_), original);  // untouched until the next save
    // Here the save is copied aside instead of moved, since the rest of it is still in use.
    EXPECT_EQ(ReadBytes(Aside()), original);

    store.SetInt("coins", 121);
    ASSERT_TRUE(store.Flush());
    KeyValueStore reopened = Open();
    EXPECT_EQ(reopened.GetInt("coins"), 121);
    EXPECT_EQ(reopened.GetString("skin"), "red");
    EXPECT_EQ(ReadBytes(Aside()), original);
}

// 2147483648 is INT_MAX + 1: it must be dropped, not wrapped round to a negative number. A float
// is dropped as well, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(UnreadableCase{"Float", "1.5"}, UnreadableCase{"Bool", "true"},
                      UnreadableCase{"Null", "null"}, UnreadableCase{"Nested", "{\"id\": 1}"},
                      UnreadableCase{"List", "[1]"}, UnreadableCase{"JustOverInt", "2147483648"},
                      UnreadableCase{"TooLarge", "3000000000"},
                      UnreadableCase{"TooSmall", "-3000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, EarlierUnreadableCopiesAreNeverOverwritten) {
    fs::create_directories(file_.parent_path());
    WriteBytes(Aside(), "older");
    WriteBytes(file_, "newer");
    // The plain name is already taken by "older", so this file goes to the copy numbered 1. The
    // store is a temporary that ends with the statement, which leaves the path free for the next
    // Open.
    Open();
    WriteBytes(file_, "{\"a\": 1, \"b\": null}");
    // This text is only partly bad, yet its copy follows the same numbering and gets 2.
    Open();

    EXPECT_EQ(ReadBytes(Aside()), "older");
    EXPECT_EQ(ReadBytes(Aside(1)), "newer");
    EXPECT_EQ(ReadBytes(Aside(2)), "{\"a\": 1, \"b\": null}");
}

// Things at the save's path that are no file to read: never read, never waited on, kept aside.
TEST_F(FileStoreTest, WhatIsNoRegularFileOrTooLargeIsRefusedAndKeptAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    // Opening a pipe for reading normally waits for a writer, and the two devices never reach an
    // end, so the kind of file has to be checked before any plain read.
    const Case cases[] = {
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"link to /dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"2 MB file",
         [](const fs::path& p) {
             // 2 << 20 is 2,097,152 characters. The text is valid JSON, so its size is the only
             // reason to refuse it.
             WriteBytes(p, "{\"a\": \"" + std::string(2 << 20, 'x') + "\"}");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(file_.parent_path());
        c.plant(file_);
        // Each round has to produce a warning of its own, not pass on one left from the round
        // before.
        warnings_.clear();

        KeyValueStore store = Open();  // returns at once, whatever the path holds
        EXPECT_TRUE(store.Entries().empty());
        EXPECT_FALSE(warnings_.empty());
        // symlink_status looks at the link itself, so a link that was moved aside counts as kept,
        // whatever it points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(Aside())));
        store.SetInt("coins", 3);
        ASSERT_TRUE(store.Flush());
        // The new save has to be a real file at this path; data written through a leftover link
        // would not pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        EXPECT_EQ(Open().GetInt("coins"), 3);
    }
}

TEST_F(FileStoreTest, AFileThatCannotBeOpenedIsNeverOverwritten) {
    fs::create_directories(file_.parent_path());
    const std::string progress = "{\"coins\": 5000}";
    WriteBytes(file_, progress);
    fs::permissions(file_, fs::perms::none);
    struct Case {
        const char* name;
        fs::perms folder;
        bool movedAside;
    };
    // The order matters: the moved file is put back after the first case so that the second starts
    // from the same save. The first case opens the folder to everyone, as the child may run as
    // another user.
    const Case cases[] = {
        {"folder writable: moved aside", fs::perms::all, true},
        {"folder read-only: kept, saving refused",
         fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
             fs::perms::others_exec,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(file_.parent_path(), c.folder);
        // Run as a player without rights over the file: root reads anything.
        const int status = RunAsOtherUser([this] {
            KeyValueStore store(std::make_unique<FileBackend>(file_));
            store.SetInt("coins", 100);  // the start-up's save of defaults
            const bool saved = store.Flush();
            // 1 means saved, 2 means the save was refused, and 3 means the values in memory were
            // wrong, whatever Flush said.
            return store.Entries().size() == 1 && store.GetInt("coins") == 100 ? (saved ? 1 : 2)
                                                                               : 3;
        });
        const fs::path kept = c.movedAside ? Aside() : file_;
        // The file still has no permissions, so an ordinary user running the tests could not read
        // it back without this.
        fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadBytes(kept), progress);
        EXPECT_EQ(status, c.movedAside ? 1 : 2);
        if (c.movedAside) {
            // The rename replaces the small save the child wrote with the 5000 coins, and the next
            // line takes all permissions away again.
            fs::rename(Aside(), file_);
            fs::permissions(file_, fs::perms::none);
        }
    }
    fs::permissions(file_.parent_path(), fs::perms::all);
}

TEST_F(FileStoreTest, ALinkPlantedAsTheTemporaryFileIsNeverWrittenThrough) {
    fs::create_directories(file_.parent_path());
    // Outside the save's own folder, so only a write that follows the link could change it.
    const fs::path victim = folder_ / "victim.txt";
    WriteBytes(victim, "precious");
    fs::path oldTemporary = file_;
    oldTemporary += ".tmp";
    fs::create_symlink(victim, oldTemporary);

    KeyValueStore store = Open();  // the planted link goes with the leftovers
    store.SetInt("coins", 7);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_EQ(Open().GetInt("coins"), 7);
}

TEST_F(FileStoreTest, LeftoverTemporaryFilesAreRemovedAtTheNextStart) {
    fs::create_directories(file_.parent_path());
    WriteBytes(file_, "{\"coins\": 9}");
    // The suffixes cover the bare ".tmp" and longer names with numbers. Their contents are cut
    // short, so taking one for the save would not give the 9 coins.
    for (const char* leftover : {".tmp", ".tmp.4242.0.77", ".tmp.1.2.3"}) {
        fs::path path = file_;
        path += leftover;
        WriteBytes(path, "{\"coins\"");
    }
    // A folder whose name fits the pattern stays: the clean-up removes files only.
    fs::path folderNamedLikeOne = file_;
    folderNamedLikeOne += ".tmp.dir";
    fs::create_directory(folderNamedLikeOne);

    KeyValueStore store = Open();
    EXPECT_EQ(store.GetInt("coins"), 9);
    EXPECT_THAT(Listing(), ::testing::UnorderedElementsAre("prefs.json", "prefs.json.lock",
                                                           "prefs.json.tmp.dir"));
}

TEST_F(FileStoreTest, ASecondCopyOfTheGameReadsButDoesNotWrite) {
    KeyValueStore first = Open();
    first.SetInt("coins", 1);
    ASSERT_TRUE(first.Flush());

    auto secondBackend = std::make_unique<FileBackend>(file_);
    // Kept so the backend can still be asked after the store has taken it; valid only while
    // secondStore lives.
    const FileBackend* second = secondBackend.get();
    KeyValueStore secondStore(std::move(secondBackend));
    EXPECT_EQ(secondStore.GetInt("coins"), 1);
    EXPECT_FALSE(second->Writable());
    EXPECT_THAT(second->WhyNotWritable(), HasSubstr("another copy"));
    EXPECT_EQ(secondStore.trouble(), StoreTrouble::ReadOnly);
    // Opening the second copy must not cost the first one its right to write.
    EXPECT_EQ(first.trouble(), StoreTrouble::None);
    ASSERT_FALSE(warnings_.empty());
    secondStore.SetInt("coins", 999);
    EXPECT_FALSE(secondStore.Flush());

    first.SetInt("coins", 2);
    ASSERT_TRUE(first.Flush());
    // The first copy's save holds only its own values; nothing from the refused Flush has slipped
    // into the file.
    EXPECT_EQ(ReadBytes(file_).find("999"), std::string::npos);
}

TEST_F(FileStoreTest, TheSecondCopyTakesOverOnceTheFirstHasGone) {
    // Held by pointer so that the first copy can be ended in the middle of the test.
    auto first = std::make_unique<KeyValueStore>(std::make_unique<FileBackend>(file_));
    KeyValueStore second = Open();
    second.SetInt("coins", 5);
    EXPECT_FALSE(second.Flush());
    EXPECT_EQ(second.trouble(), StoreTrouble::ReadOnly);
    first.reset();
    // The right to write is tried again at each such Flush, not settled once at opening, so the 5
    // set earlier is saved without setting it again.
    EXPECT_TRUE(second.Flush());
    EXPECT_EQ(second.trouble(), StoreTrouble::None);
    EXPECT_EQ(Open().GetInt("coins"), 5);
}

TEST_F(FileStoreTest, ASaveThatIsALinkIsWrittenThrough) {
    const fs::path elsewhere = folder_ / "synced" / "real.json";
    fs::create_directories(elsewhere.parent_path());
    fs::create_directories(file_.parent_path());
    WriteBytes(elsewhere, "{\"coins\": 1}");
    fs::create_symlink(elsewhere, file_);

    {
        // The store has to be gone before the save is opened again below, or the second Open would
        // add a warning.
        KeyValueStore store = Open();
        EXPECT_EQ(store.GetInt("coins"), 1);
        store.SetInt("coins", 2);
        ASSERT_TRUE(store.Flush());
    }
    // Renaming a new file over the link's own path would have left a regular file here and the old
    // contents in the other folder.
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(Open().GetInt("coins"), 2);
    EXPECT_THAT(ReadBytes(elsewhere), HasSubstr("2"));
    EXPECT_THAT(warnings_, ::testing::IsEmpty());
}

// ---- Default folder ----

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer hold once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        // Null removes the variable, while "" sets it to empty; the cases below need both.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is removed again instead of being
    // set to an empty text.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultStoreFolderTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An XDG_DATA_HOME that is empty or relative is treated as if it were not set. With neither
    // variable the result is a relative path, which lies under the working directory.
    const Case cases[] = {
        {"/data", "/home/p", "/data/rollkick"},
        {nullptr, "/home/p", "/home/p/.local/share/rollkick"},
        {"", "/home/p", "/home/p/.local/share/rollkick"},
        {"relative/dir", "/home/p", "/home/p/.local/share/rollkick"},
        {nullptr, nullptr, "rollkick"},
    };
    for (const Case& c : cases) {
        // The expected path labels the case because it is never null, while the other two fields
        // can be.
        SCOPED_TRACE(c.expected);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultStoreFolder(), fs::path(c.expected));
        EXPECT_EQ(DefaultStoreFile(), fs::path(c.expected) / "prefs.json");
    }
}

}  // namespace
}  // namespace engine
