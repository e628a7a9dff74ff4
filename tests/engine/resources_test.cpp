// Asset loading: cache, asynchronous requests, files fetched on demand, the resource-path
// guard and WAV clips.
#include <gtest/gtest.h>

#include "tests/support/fake_fetcher.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/audio_clip.h"
#include "engine/resources/fetch_retry.h"
#include "engine/resources/resources.h"
#include "engine/resources/template.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(ROLLKICK_TEST_DATA_DIR) / "resources";

using WarningCapture = test_support::LogCapture;

using test_support::FakeFetcher;
using test_support::TempFolder;

// A plain asset kind for loader tests: the file's text.
class TextAsset : public Resource {
public:
    ENGINE_RESOURCE(TextAsset, Resource)
    explicit TextAsset(std::string text) : text(std::move(text)) {}
    std::string text;
};

// Registers a ".txt" loader that counts the files it reads.
void AddTextLoader(Resources& resources, int* loads) {
    resources.RegisterLoader(".txt", [loads](const fs::path& file, std::string_view, Resources&) {
        ++*loads;
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_shared<TextAsset>(text);
    });
}

TEST(Resources, SyncLoadIsCachedByPathUntilCleared) {
    TempFolder folder;
    folder.Write("Texts/Hello.txt", "hello");
    Resources resources(folder.path());
    int loads = 0;
    AddTextLoader(resources, &loads);
    WarningCapture log;

    auto first = resources.Load<TextAsset>("Texts/Hello");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "hello");
    EXPECT_EQ(first->path(), "Texts/Hello");
    EXPECT_EQ(resources.Load<TextAsset>("Texts/Hello"), first);
    EXPECT_EQ(resources.LoadAny("Texts/Hello"), first);
    EXPECT_EQ(loads, 1);

    resources.ClearCache();
    auto reloaded = resources.Load<TextAsset>("Texts/Hello");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(loads, 2);

    // Missing, or of another kind: none, quietly.
    EXPECT_EQ(resources.Load<TextAsset>("Texts/Missing"), nullptr);
    EXPECT_EQ(resources.Load<AudioClip>("Texts/Hello"), nullptr);
    EXPECT_TRUE(log.messages.empty());
}

TEST(Resources, ExtensionsAreTriedInRegistrationOrder) {
    TempFolder folder;
    folder.Write("Both.json", R"({"name": "FromJson"})");
    folder.Write("Both.txt", "from text");
    folder.Write("OnlyText.txt", "only");
    Resources resources(folder.path());
    int loads = 0;
    AddTextLoader(resources, &loads);

    // ".json" was registered first (by default), so it wins over ".txt".
    auto both = resources.Load<Template>("Both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->name(), "FromJson");
    ASSERT_NE(resources.Load<TextAsset>("OnlyText"), nullptr);

    // Registering ".json" again replaces its loader but keeps its place.
    resources.RegisterLoader(".json", [](const fs::path&, std::string_view, Resources&) {
        return std::make_shared<TextAsset>("json replaced");
    });
    resources.ClearCache();
    auto replaced = resources.Load<TextAsset>("Both");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->text, "json replaced");
}

TEST(Resources, LaterRootsAreSearchedWhenEarlierOnesLackThePath) {
    TempFolder assets, generated;
    assets.Write("Both.txt", "from assets");
    generated.Write("Both.txt", "from generated");
    generated.Write("Generated/Only.txt", "generated only");
    Resources resources(assets.path());
    resources.AddRoot(generated.path());
    resources.AddRoot(generated.path());  // twice is once
    resources.AddRoot({});                // none is ignored
    int loads = 0;
    AddTextLoader(resources, &loads);

    EXPECT_EQ(resources.roots().size(), 2u);
    EXPECT_EQ(resources.Load<TextAsset>("Both")->text, "from assets");
    ASSERT_NE(resources.Load<TextAsset>("Generated/Only"), nullptr);
    EXPECT_EQ(resources.Load<TextAsset>("Generated/Only")->text, "generated only");
    EXPECT_EQ(resources.Load<TextAsset>("Nowhere"), nullptr);
    // The guard still applies before any root is tried.
    WarningCapture log;
    EXPECT_EQ(resources.Load<TextAsset>("../Both"), nullptr);
    EXPECT_EQ(log.messages.size(), 1u);
}

// A Poll with a budget stops once the work it did (on the work clock, which each load here
// moves on by 5 ms) reaches it, keeps the rest in order for the next Poll, and always completes
// one; the frame's budget is the share of the frame time, never under the least.
TEST(Resources, PollBudgetSpreadsLoadsOverFramesInOrder) {
    TempFolder folder;
    for (const char* name : {"A", "B", "C", "D", "E"})
        folder.Write(std::string("Texts/") + name + ".txt", name);
    Resources resources(folder.path());
    double now = 0.0;
    resources.SetWorkClock([&now] { return now; });
    std::string order;
    resources.RegisterLoader(".txt", [&](const fs::path& file, std::string_view, Resources&) {
        now += 0.005;
        order += file.stem().string();
        return std::make_shared<TextAsset>(file.stem().string());
    });
    std::vector<std::shared_ptr<ResourceRequest>> requests;
    for (const char* name : {"A", "B", "C", "D", "E"})
        requests.push_back(resources.LoadAsync(std::string("Texts/") + name));
    auto doneCount = [&] {
        return std::count_if(requests.begin(), requests.end(), [](auto& r) { return r->done(); });
    };

    struct Step {
        double budget;
        long done;  // requests done after this Poll
    };
    // 8 ms: two loads (5 ms, then 10 ms >= 8); 0: one all the same; none: all that are left.
    const Step steps[] = {{0.008, 2}, {0.0, 3}, {Resources::kNoBudget, 5}};
    for (const Step& step : steps) {
        resources.Poll(step.budget);
        EXPECT_EQ(doneCount(), step.done) << "budget " << step.budget;
    }
    EXPECT_EQ(order, "ABCDE");
    EXPECT_EQ(requests[4]->As<TextAsset>()->text, "E");

    EXPECT_EQ(resources.BudgetFor(0.1), Resources::kNoBudget);
    resources.SetLoadShare(0.5, 0.008);
    EXPECT_DOUBLE_EQ(resources.BudgetFor(0.1), 0.05);
    EXPECT_DOUBLE_EQ(resources.BudgetFor(1.0 / 120.0), 0.008);
    resources.SetLoadShare(0.5, 0.008, 0.010);
    EXPECT_DOUBLE_EQ(resources.BudgetFor(0.1), 0.010) << "a long frame gets the most";
    EXPECT_DOUBLE_EQ(resources.BudgetFor(0.018), 0.009);
    EXPECT_DOUBLE_EQ(resources.BudgetFor(1.0 / 120.0), 0.008);
}

// The share is of the time the last frame left idle: a frame busy for most of its interval
// earns the next one only the least, one busy for little of it earns up to the most.
TEST(Resources, TheLoadShareIsOfTheTimeTheLastFrameLeftIdle) {
    TempFolder folder;
    Resources resources(folder.path());
    double now = 1.0;
    resources.SetWorkClock([&now] { return now; });
    resources.SetLoadShare(0.5, 0.008, 0.040);
    struct Case {
        double busy, interval, budget;
    };
    const Case cases[] = {
        {0.010, 0.100, 0.040},     // 10 frames a second, little work: the most
        {0.030, 0.090, 0.030},     // half of 60 ms idle
        {0.090, 0.100, 0.008},     // a long frame: the least
        {0.020, 1.0 / 60, 0.008},  // busier than the interval: the least
    };
    for (const Case& c : cases) {
        resources.Poll(0.0);
        now += c.busy;
        resources.EndFrame();
        EXPECT_NEAR(resources.BudgetFor(c.interval), c.budget, 1e-12)
            << "busy " << c.busy << " of " << c.interval;
    }
}

// The rest of a frame's work asks whether the budget its Poll got is spent, counted from that
// Poll's start; a Poll without a budget never spends one.
TEST(Resources, TheFrameBudgetIsSpentOnceTheWorkSinceThePollReachesIt) {
    TempFolder folder;
    Resources resources(folder.path());
    double now = 1.0;  // steps that add up exactly
    resources.SetWorkClock([&now] { return now; });
    EXPECT_FALSE(resources.FrameBudgetSpent()) << "before any Poll";
    resources.Poll(0.5);
    now += 0.25;
    EXPECT_FALSE(resources.FrameBudgetSpent());
    now += 0.25;
    EXPECT_TRUE(resources.FrameBudgetSpent());
    resources.Poll(0.5);
    EXPECT_FALSE(resources.FrameBudgetSpent()) << "a new frame, a new budget";
    resources.Poll(Resources::kNoBudget);
    now += 10.0;
    EXPECT_FALSE(resources.FrameBudgetSpent());
}

// A job loader's pieces run while the Poll's budget lasts and go on in the next Poll, the
// requests after it waiting in order; without a budget the plain loader does the whole file.
TEST(Resources, AJobLoaderWorksInPiecesOnlyUnderABudget) {
    TempFolder folder;
    for (const char* name : {"Long", "Short"})
        folder.Write(std::string("Texts/") + name + ".txt", name);
    Resources resources(folder.path());
    double now = 0.0;
    resources.SetWorkClock([&now] { return now; });
    std::string log;
    resources.RegisterLoader(".txt", [&](const fs::path& file, std::string_view, Resources&) {
        log += "whole " + file.stem().string() + ";";
        return std::make_shared<TextAsset>(file.stem().string());
    });
    struct ThreePieces : LoadJob {
        ThreePieces(double& now, std::string& log, std::string name)
            : now(now), log(log), name(std::move(name)) {}
        bool Step() override {
            now += 0.25;
            log += "piece;";
            return ++pieces == 3;
        }
        std::shared_ptr<Resource> Finish() override { return std::make_shared<TextAsset>(name); }
        double& now;
        std::string& log;
        std::string name;
        int pieces = 0;
    };
    resources.RegisterJobLoader(".txt", [&](const fs::path& file, std::string_view, Resources&) {
        return std::make_unique<ThreePieces>(now, log, file.stem().string());
    });
    auto first = resources.LoadAsync("Texts/Long");
    auto second = resources.LoadAsync("Texts/Short");
    resources.Poll(0.5);  // two pieces spend it
    EXPECT_EQ(log, "piece;piece;");
    EXPECT_FALSE(first->done());
    EXPECT_FALSE(second->done()) << "waits behind the one in pieces";
    resources.Poll(0.5);  // the last piece, then the next file's first
    EXPECT_TRUE(first->done());
    ASSERT_NE(first->As<TextAsset>(), nullptr);
    EXPECT_EQ(first->As<TextAsset>()->text, "Long");
    EXPECT_EQ(first->asset()->path(), "Texts/Long");
    EXPECT_EQ(resources.Load<TextAsset>("Texts/Long"), first->As<TextAsset>()) << "cached";
    EXPECT_EQ(log, "piece;piece;piece;piece;");
    resources.Poll(Resources::kNoBudget);  // a job under way finishes in pieces
    EXPECT_TRUE(second->done());
    EXPECT_EQ(log, "piece;piece;piece;piece;piece;piece;");

    log.clear();
    resources.ClearCache();
    auto unbudgeted = resources.LoadAsync("Texts/Short");
    resources.Poll(Resources::kNoBudget);
    EXPECT_TRUE(unbudgeted->done());
    EXPECT_EQ(log, "whole Short;");
    // Registering the plain loader again drops the job loader.
    resources.RegisterLoader(".txt", [&](const fs::path&, std::string_view, Resources&) {
        log += "new;";
        return std::make_shared<TextAsset>("new");
    });
    resources.ClearCache();
    auto again = resources.LoadAsync("Texts/Long");
    resources.Poll(0.5);
    EXPECT_TRUE(again->done());
    EXPECT_EQ(log, "whole Short;new;");
}

TEST(Resources, AsyncLoadCompletesOnTheNextFrameOnly) {
    TempFolder folder;
    folder.Write("Texts/Hello.txt", "hello");
    Resources resources(folder.path());
    int loads = 0;
    AddTextLoader(resources, &loads);
    WarningCapture log;

    resources.Poll();  // frame 1 starts
    auto request = resources.LoadAsync("Texts/Hello");
    auto missing = resources.LoadAsync("Texts/Missing");
    EXPECT_FALSE(request->done());
    EXPECT_EQ(request->asset(), nullptr);

    resources.Poll();  // frame 2
    ASSERT_TRUE(request->done());
    auto text = request->As<TextAsset>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(request->As<AudioClip>(), nullptr);
    EXPECT_TRUE(missing->done());
    EXPECT_EQ(missing->asset(), nullptr);

    // Even a cached asset waits for the next frame.
    auto cached = resources.LoadAsync("Texts/Hello");
    EXPECT_FALSE(cached->done());
    resources.Poll();
    ASSERT_TRUE(cached->done());
    EXPECT_EQ(cached->asset(), request->asset());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(log.messages.empty());
}

class ResourcesFetchTest : public testing::Test {
protected:
    void SetUp() override {
        folder_.Write("Texts/Local.txt", "local");
        server_->files["Texts/Far.txt"] = "far";
        server_->files["Texts/Local.txt"] = "the server's copy";
        AddTextLoader(resources_, &loads_);
        resources_.SetFetcher(std::make_unique<FakeFetcher>(server_));
        resources_.SetClock([this] { return now_; });
    }
    void Arrive(const std::string& file, bool ok = true) { server_->Arrive(file, folder_, ok); }
    // Lets `seconds` pass, then runs a frame's poll.
    void PollAfter(double seconds) {
        now_ += seconds;
        resources_.Poll();
    }

    TempFolder folder_;
    std::shared_ptr<FakeFetcher::Server> server_ = std::make_shared<FakeFetcher::Server>();
    Resources resources_{folder_.path()};
    double now_ = 100.0;
    int loads_ = 0;
};

TEST_F(ResourcesFetchTest, AnAsyncLoadWaitsForItsFileOnceForEveryRequest) {
    WarningCapture log;
    auto first = resources_.LoadAsync("Texts/Far");
    auto second = resources_.LoadAsync("Texts/Far");
    EXPECT_EQ(server_->asked, std::vector<std::string>{"Texts/Far.txt"});
    for (int frame = 0; frame < 3; ++frame) {
        resources_.Poll();
        EXPECT_FALSE(first->done());
        EXPECT_FALSE(second->done());
    }
    Arrive("Texts/Far.txt");
    EXPECT_FALSE(first->done()) << "done only at the next frame's start";
    resources_.Poll();
    ASSERT_TRUE(first->done());
    ASSERT_TRUE(second->done());
    ASSERT_NE(first->As<TextAsset>(), nullptr);
    EXPECT_EQ(first->As<TextAsset>()->text, "far");
    EXPECT_EQ(second->asset(), first->asset());
    // From then on it is an ordinary cached asset.
    EXPECT_EQ(resources_.LoadAny("Texts/Far"), first->asset());
    EXPECT_EQ(loads_, 1);
    EXPECT_EQ(server_->asked.size(), 1u);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(ResourcesFetchTest, OnlyWhatNoRootHoldsAndTheFetcherHasIsFetched) {
    WarningCapture log;
    auto local = resources_.LoadAsync("Texts/Local");
    auto missing = resources_.LoadAsync("Texts/Nowhere");
    auto rejected = resources_.LoadAsync("../Texts/Far");
    resources_.Poll();
    EXPECT_TRUE(server_->asked.empty());
    ASSERT_TRUE(local->done());
    EXPECT_EQ(local->As<TextAsset>()->text, "local");
    EXPECT_TRUE(missing->done());
    EXPECT_EQ(missing->asset(), nullptr);
    EXPECT_TRUE(rejected->done());
    EXPECT_EQ(log.messages.size(), 1u) << "only the guard's warning";
}

TEST_F(ResourcesFetchTest, ASyncLoadOfAFileNotFetchedYetIsNoneWithAWarning) {
    WarningCapture log;
    EXPECT_EQ(resources_.LoadAny("Texts/Far"), nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("asynchronous"), std::string::npos) << log.messages[0];
    EXPECT_TRUE(server_->asked.empty());
}

TEST(FetchRetry, WaitsDoubleUpToTheLongestForTheGivenRetries) {
    struct Case {
        FetchRetry retry;
        int number;
        std::optional<double> wait;
    };
    const FetchRetry standard;
    const Case cases[] = {
        {standard, 0, std::nullopt},
        {standard, 1, 0.5},
        {standard, 2, 1.0},
        {standard, 3, 2.0},
        {standard, 4, 4.0},
        {standard, 5, 4.0},
        {standard, 6, std::nullopt},
        {FetchRetry(1.0, 3.0, 3), 3, 3.0},
        {FetchRetry(1.0, 3.0, 0), 1, std::nullopt},
        // A huge retry number stays at the cap instead of doubling past every double.
        {FetchRetry(0.5, 4.0, 1 << 30), 1 << 29, 4.0},
        // A cap below the first wait does not shorten it.
        {FetchRetry(2.0, 1.0, 2), 2, 2.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.retry.WaitBefore(c.number), c.wait) << c.number;
}

TEST_F(ResourcesFetchTest, AFailedTryIsRetriedAfterGrowingWaitsWhileTheLoadWaits) {
    WarningCapture log;
    auto load = resources_.LoadAsync("Texts/Far");
    struct Step {
        double wait;   // seconds that pass before the next frame
        size_t asked;  // tries asked of the fetcher by then
    };
    // Each failure is tried again 0.5 s, then 1 s, then 2 s after the frame that saw it.
    const Step steps[] = {{0.0, 1},  {0.25, 1}, {0.25, 2}, {0.0, 2}, {0.75, 2},
                          {0.25, 3}, {0.0, 3},  {1.75, 3}, {0.25, 4}};
    for (const Step& step : steps) {
        if (server_->inFlight.count("Texts/Far.txt")) Arrive("Texts/Far.txt", false);
        PollAfter(step.wait);
        EXPECT_EQ(server_->asked.size(), step.asked) << "at " << now_;
        EXPECT_FALSE(load->done()) << "waiting through the retries, at " << now_;
    }
    EXPECT_EQ(resources_.FetchFailures(*load), 3);
    Arrive("Texts/Far.txt");
    resources_.Poll();
    ASSERT_TRUE(load->done());
    ASSERT_NE(load->As<TextAsset>(), nullptr);
    EXPECT_EQ(load->As<TextAsset>()->text, "far");
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(ResourcesFetchTest, AFileGivenUpOnIsNoneWithAWarningAndTheNextLoadStartsAfresh) {
    resources_.SetFetchRetry(FetchRetry(0.5, 4.0, 2));
    WarningCapture log;
    auto load = resources_.LoadAsync("Texts/Far");
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(server_->inFlight.count("Texts/Far.txt")) << attempt;
        Arrive("Texts/Far.txt", false);
        PollAfter(0.0);
        PollAfter(10.0);
    }
    ASSERT_TRUE(load->done());
    EXPECT_EQ(load->asset(), nullptr);
    EXPECT_EQ(server_->asked.size(), 3u) << "the first try and two retries";
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("Texts/Far"), std::string::npos);

    // Given up is not given up for ever: the next load asks at once, with its retries again.
    auto again = resources_.LoadAsync("Texts/Far");
    EXPECT_EQ(server_->asked.size(), 4u);
    EXPECT_EQ(resources_.FetchFailures(*again), 0);
    Arrive("Texts/Far.txt", false);
    PollAfter(0.0);
    PollAfter(0.5);
    EXPECT_EQ(server_->asked.size(), 5u);
    Arrive("Texts/Far.txt");
    resources_.Poll();
    ASSERT_TRUE(again->done());
    EXPECT_NE(again->asset(), nullptr);
}

TEST_F(ResourcesFetchTest, ATryThatStallsIsGivenUpAndTriedAgainAndItsLateAnswerIgnored) {
    resources_.SetFetchRetry(FetchRetry(0.5, 4.0, 2, 10.0));
    WarningCapture log;
    auto load = resources_.LoadAsync("Texts/Far");
    PollAfter(9.9);
    EXPECT_TRUE(server_->abandoned.empty()) << "still within the stall limit";
    PollAfter(0.1);
    EXPECT_EQ(server_->abandoned, std::vector<std::string>{"Texts/Far.txt"});
    EXPECT_EQ(resources_.FetchFailures(*load), 1);
    PollAfter(0.5);
    ASSERT_EQ(server_->asked.size(), 2u) << "the retry after its wait";

    // The second try stalls too, and the third; then the load gives up with its warning.
    PollAfter(10.0);
    PollAfter(1.0);
    ASSERT_EQ(server_->asked.size(), 3u);
    PollAfter(10.0);
    ASSERT_TRUE(load->done());
    EXPECT_EQ(load->asset(), nullptr);
    EXPECT_EQ(server_->abandoned.size(), 3u);
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(ResourcesFetchTest, OnlyTheAnswerOfTheTryInFlightCounts) {
    // A fetcher whose dropped transfer still answers late: that answer must not end the retry.
    auto load = resources_.LoadAsync("Texts/Far");
    FileFetcher::Done stale = std::move(server_->inFlight.at("Texts/Far.txt"));
    server_->inFlight.erase("Texts/Far.txt");
    PollAfter(FetchRetry().stallSeconds());
    PollAfter(0.5);
    ASSERT_EQ(server_->asked.size(), 2u);
    stale(FetchOutcome::Failed);
    PollAfter(0.0);
    EXPECT_EQ(resources_.FetchFailures(*load), 1) << "the late failure is not a second one";
    Arrive("Texts/Far.txt");
    resources_.Poll();
    ASSERT_TRUE(load->done());
    EXPECT_NE(load->asset(), nullptr);
}

TEST_F(ResourcesFetchTest, AFileTheServerDoesNotHaveIsGivenUpAtOnceAndSaidSo) {
    WarningCapture log;
    auto load = resources_.LoadAsync("Texts/Far");
    server_->End("Texts/Far.txt", FetchOutcome::Missing);
    resources_.Poll();
    ASSERT_TRUE(load->done()) << "no retries for a file that is not there";
    EXPECT_EQ(load->asset(), nullptr);
    EXPECT_EQ(server_->asked.size(), 1u);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("no such file"), std::string::npos) << log.messages[0];

    // A later load asks again (the build may have been fixed), and a fetched file is no longer
    // called missing.
    auto again = resources_.LoadAsync("Texts/Far");
    EXPECT_EQ(server_->asked.size(), 2u);
    Arrive("Texts/Far.txt");
    resources_.Poll();
    ASSERT_TRUE(again->done());
    EXPECT_NE(again->asset(), nullptr);
}

// A fetcher that fails every file at once, from inside Fetch (a page that is offline).
class OfflineFetcher : public FileFetcher {
public:
    explicit OfflineFetcher(int* tries) : tries_(tries) {}
    bool Has(std::string_view) const override { return true; }
    void Fetch(const std::string&, Done done) override {
        ++*tries_;
        done(FetchOutcome::Failed);
    }

private:
    int* tries_;
};

TEST(Resources, AFetcherFailingAtOnceIsRetriedOnlyWhenTheWaitIsOver) {
    TempFolder folder;
    Resources resources(folder.path());
    int tries = 0;
    double now = 0.0;
    resources.SetFetcher(std::make_unique<OfflineFetcher>(&tries));
    resources.SetClock([&now] { return now; });
    WarningCapture log;
    auto load = resources.LoadAsync("Prefabs/Stages/Stage9");
    for (int frame = 0; frame < 100; ++frame)
        resources.Poll();
    EXPECT_EQ(tries, 1) << "no retry before its wait is over";
    EXPECT_FALSE(load->done());
    for (int frame = 0; frame < 100 && !load->done(); ++frame) {
        now += 0.25;
        resources.Poll();
    }
    EXPECT_TRUE(load->done());
    EXPECT_EQ(tries, 1 + FetchRetry().retries());
}

TEST_F(ResourcesFetchTest, AFetchEndingAfterTheResourcesAreGoneIsHarmless) {
    {
        Resources gone(folder_.path());
        AddTextLoader(gone, &loads_);
        gone.SetFetcher(std::make_unique<FakeFetcher>(server_));
        gone.LoadAsync("Texts/Far");
    }
    Arrive("Texts/Far.txt");
    EXPECT_EQ(loads_, 0);
}

// Every path that could leave the assets folder is refused before the file system is asked.
// The root is Guard/Inside, and Guard/Secret.json exists next to it.
TEST(Resources, UnsafePathsAreRejectedWithOneWarning) {
    const fs::path root = kData / "Guard" / "Inside";
    ASSERT_TRUE(fs::exists(root / "Open.json"));
    ASSERT_TRUE(fs::exists(root / ".." / "Secret.json"));
    const std::string absolute = (kData / "Guard" / "Secret").string();
    struct Case {
        std::string path;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {absolute, "absolute"},
        {"../Secret", ".."},
        {"Open/../../Secret", ".."},
        {"..", ".."},
        {"Open\\..\\..\\Secret", "backslash"},
        {"Guard\\Open", "backslash"},
        {"", "empty"},
        {"/Open", "absolute"},
        {"Sub//Open", "empty segment"},
        {"Open/", "empty segment"},
        {"./Open", "\".\""},
        {std::string("Open\0.json", 10), "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("path: " + c.path);
        Resources resources(root);
        {
            WarningCapture log;
            EXPECT_EQ(resources.LoadAny(c.path), nullptr);
            ASSERT_EQ(log.messages.size(), 1u);
            EXPECT_NE(log.messages[0].find(c.problem), std::string::npos) << log.messages[0];
        }
        WarningCapture log;
        auto request = resources.LoadAsync(c.path);
        EXPECT_EQ(log.messages.size(), 1u);
        resources.Poll();
        EXPECT_TRUE(request->done());
        EXPECT_EQ(request->asset(), nullptr);
        EXPECT_EQ(log.messages.size(), 1u) << "the request must not warn again when it completes";
    }
    Resources resources(root);
    EXPECT_NE(resources.Load<Template>("Open"), nullptr);
}

// A WAV file in memory: a format chunk of the given tag and bits, then an optional odd-sized
// chunk the reader must skip (with its pad byte), then the data.
std::vector<uint8_t> MakeWav(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& data, bool extraChunk = false) {
    std::vector<uint8_t> out;
    auto put = [&out](const void* bytes, size_t count) {
        const auto* at = static_cast<const uint8_t*>(bytes);
        out.insert(out.end(), at, at + count);
    };
    auto u16 = [&put](uint16_t v) { put(&v, 2); };
    auto u32 = [&put](uint32_t v) { put(&v, 4); };
    put("RIFF", 4);
    u32(0);  // the whole size, patched below
    put("WAVE", 4);
    put("fmt ", 4);
    u32(16);
    u16(formatTag);
    u16(channels);
    u32(rate);
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    u32(rate * block);
    u16(block);
    u16(bits);
    if (extraChunk) {
        put("LIST", 4);
        u32(3);
        put("abc\0", 4);  // three bytes and the pad byte
    }
    put("data", 4);
    u32(static_cast<uint32_t>(data.size()));
    put(data.data(), data.size());
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

std::vector<uint8_t> Int16Bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

std::vector<uint8_t> FloatBytes(const std::vector<float>& samples) {
    std::vector<uint8_t> out(samples.size() * 4);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

TEST(AudioClip, ReadsIntegerAndFloatWav) {
    std::string error;
    // 8-bit is unsigned around 128 and widened to 16 bits.
    auto eight = AudioClip::FromWav(MakeWav(1, 1, 8000, 8, {0, 128, 255, 64}), &error);
    ASSERT_NE(eight, nullptr) << error;
    EXPECT_EQ(eight->format(), AudioClip::SampleFormat::Int16);
    EXPECT_EQ(eight->samples16(), (std::vector<int16_t>{-32768, 0, 32512, -16384}));
    EXPECT_EQ(eight->frameCount(), 4u);
    EXPECT_DOUBLE_EQ(eight->lengthSeconds(), 4.0 / 8000.0);

    const std::vector<int16_t> stereo = {1, -1, 32767, -32768, 100, 200};
    auto sixteen = AudioClip::FromWav(MakeWav(1, 2, 44100, 16, Int16Bytes(stereo), true), &error);
    ASSERT_NE(sixteen, nullptr) << error;
    EXPECT_EQ(sixteen->channels(), 2);
    EXPECT_EQ(sixteen->sampleRate(), 44100);
    EXPECT_EQ(sixteen->samples16(), stereo);
    EXPECT_EQ(sixteen->frameCount(), 3u);

    const std::vector<float> floats = {0.0f, 0.5f, -1.0f};
    auto real = AudioClip::FromWav(MakeWav(3, 1, 22050, 32, FloatBytes(floats)), &error);
    ASSERT_NE(real, nullptr) << error;
    EXPECT_EQ(real->format(), AudioClip::SampleFormat::Float32);
    EXPECT_EQ(real->samplesFloat(), floats);
    EXPECT_TRUE(real->samples16().empty());
    EXPECT_DOUBLE_EQ(real->lengthSeconds(), 3.0 / 22050.0);
}

TEST(AudioClip, RejectsMalformedWav) {
    const std::vector<uint8_t> good = MakeWav(1, 1, 8000, 16, Int16Bytes({1, 2, 3}));
    std::vector<uint8_t> truncated = good;
    truncated.resize(truncated.size() - 2);
    std::vector<uint8_t> notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<uint8_t> dataFirst(good.begin(), good.begin() + 12);
    const std::vector<uint8_t> dataChunk = {'d', 'a', 't', 'a', 2, 0, 0, 0, 1, 0};
    dataFirst.insert(dataFirst.end(), dataChunk.begin(), dataChunk.end());
    std::vector<uint8_t> noData = MakeWav(1, 1, 8000, 16, {});
    noData.resize(noData.size() - 8);  // drop the empty data chunk's header

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not WAVE", notWave},
        {"truncated data", truncated},
        {"24-bit PCM", MakeWav(1, 1, 8000, 24, {0, 0, 0})},
        {"16-bit float", MakeWav(3, 1, 8000, 16, {0, 0})},
        {"compressed", MakeWav(2, 1, 8000, 16, {0, 0})},
        {"three channels", MakeWav(1, 3, 8000, 16, {0, 0, 0, 0, 0, 0})},
        {"zero rate", MakeWav(1, 1, 0, 16, {0, 0})},
        {"half a frame", MakeWav(1, 2, 8000, 16, {0, 0})},
        {"data before format", dataFirst},
        {"no data", noData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(c.bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClip, LoadsThroughResourcesAndWarnsOnceForABadFile) {
    TempFolder folder;
    folder.Write("Sounds/Kick.wav", MakeWav(1, 1, 8000, 16, Int16Bytes({5, 6})));
    folder.Write("Sounds/Broken.wav", std::string("RIFF not really"));
    Resources resources(folder.path());
    WarningCapture log;

    auto kick = resources.Load<AudioClip>("Sounds/Kick");
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->samples16(), (std::vector<int16_t>{5, 6}));
    EXPECT_TRUE(log.messages.empty());

    EXPECT_EQ(resources.Load<AudioClip>("Sounds/Broken"), nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("Sounds/Broken"), std::string::npos) << log.messages[0];
}

}  // namespace
}  // namespace engine
