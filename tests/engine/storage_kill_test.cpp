// Saves killed at random moments: what is left is always a whole save holding every value that
// was reported saved, and the next start removes whatever the killed save left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/file_backend.h"
#include "engine/storage/key_value_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Saves an ever larger counter (with some bulk, so a save takes a while) and reports each one
// that Flush said was written down the pipe, until it is killed.
[[noreturn]] void SaveForever(const fs::path& file, int reportFd) {
    KeyValueStore store(std::make_unique<FileBackend>(file));
    const std::string bulk(4000, 'x');
    for (int value = store.GetInt("counter") + 1;; ++value) {
        store.SetInt("counter", value);
        store.SetString("bulk", bulk + std::to_string(value));
        if (store.Flush() && ::write(reportFd, &value, sizeof value) != sizeof value) ::_exit(3);
    }
}

// The last counter the child reported saved before it died (0 for none).
int LastReported(int readFd) {
    int last = 0;
    int value = 0;
    while (::read(readFd, &value, sizeof value) == sizeof value)
        last = value;
    return last;
}

int TemporaryFilesIn(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos) ++count;
    return count;
}

TEST(StorageKillTest, AKilledSaveNeverLeavesAnUnreadableSaveOrLosesAValue) {
    const fs::path folder =
        fs::temp_directory_path() / ("rollkick_kills_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / kStoreFileName;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    int warnings = 0;
    SetConsoleLogEnabled(false);
    const int sink = AddLogSink([&warnings](LogLevel level, std::string_view) {
        if (level != LogLevel::Info) ++warnings;
    });

    constexpr int kKills = 200;
    int acknowledged = 0, saves = 0, leftBehind = 0, lost = 0, unreadable = 0;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(file, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(1000 + delayUs(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const int reported = LastReported(fds[0]);
        ::close(fds[0]);

        if (TemporaryFilesIn(folder) > 0) ++leftBehind;
        warnings = 0;
        KeyValueStore reopened(std::make_unique<FileBackend>(file));
        if (warnings > 0 || (reported > 0 && !reopened.HasKey("counter"))) ++unreadable;
        if (reopened.GetInt("counter") < reported) ++lost;
        saves += std::max(0, reported - acknowledged);
        acknowledged = std::max(acknowledged, reported);
        EXPECT_EQ(TemporaryFilesIn(folder), 0) << "round " << round;
    }
    RemoveLogSink(sink);
    SetConsoleLogEnabled(true);
    std::printf(
        "kills: %d, saves reported written before them: %d, kills that left a temporary file: %d "
        "(all "
        "removed at the next start), unreadable saves: %d, values lost: %d\n",
        kKills, saves, leftBehind, unreadable, lost);
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(acknowledged, 0);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
