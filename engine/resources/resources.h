// Asset loading: resource paths relative to the assets folder, without extension
// ("Prefabs/UI/MainMenu"). The file is found by trying the roots in order (the assets folder,
// then folders added with AddRoot, such as the build's generated assets) and in each the
// registered extensions in registration order (".json" object templates, ".wav" and ".ogg" audio
// clips by default; the engine adds fonts and sprite tables, see engine/text/text_loaders.h). Loads
// are cached by path until ClearCache; a missing file gives none without a log. With a fetcher set,
// a file that no root holds but the fetcher has is brought in for an asynchronous load, which stays
// pending until it has arrived (see file_fetcher.h). A fetch that fails is tried again after a wait
// that grows (FetchRetry, on the clock given with SetClock); the load gives none only once the
// retries are used up, and a later load of the same file starts afresh.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/fetch_retry.h"
#include "engine/resources/file_fetcher.h"
#include "engine/resources/resource.h"
#include "engine/resources/resource_request.h"

namespace engine {

class ComponentRegistry;
class Operations;
class AnimatableProperties;

class Resources {
public:
    // Turns a file into an asset; returns none (after logging why) when the file is malformed.
    using Loader = std::function<std::shared_ptr<Resource>(
        const std::filesystem::path& file, std::string_view resourcePath, Resources&)>;

    explicit Resources(std::filesystem::path root);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // Synchronous load; none when missing, malformed or not a T. A file the fetcher has not
    // brought yet is missing here (with a warning): it needs an asynchronous load.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return ResourceAs<T>(LoadAny(path));
    }
    std::shared_ptr<Resource> LoadAny(std::string_view path);

    // Asynchronous load: done at the first Poll after this call, never in the frame it was
    // issued; for a file being fetched, at the first Poll after it arrived or failed.
    std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);
    // Called once at the start of every frame: completes the requests issued before it, in the
    // order they were made. With a budget (seconds of work, on the work clock), the requests
    // left once it is spent wait for the next Poll; at least one completes each Poll, so a
    // slow device spreads a big load over several frames instead of freezing in one.
    static constexpr double kNoBudget = -1.0;
    void Poll(double budgetSeconds = kNoBudget);

    void ClearCache();
    // The assets folder.
    const std::filesystem::path& root() const { return roots_.front(); }
    // Adds a folder searched after the ones before it (ignored if empty or already a root).
    void AddRoot(std::filesystem::path root);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // Adds a loader for files ending in extension (".json"); an extension registered again
    // keeps its place in the search order and gets the new loader (and loses a job loader).
    void RegisterLoader(std::string extension, Loader loader);
    // A loader that works in pieces for an extension: asynchronous loads under a budget use it
    // (a piece at a time, going on in the next Poll once the budget is spent); synchronous loads
    // and Polls without a budget use the plain loader. None from it: the file gives none.
    using JobLoader = std::function<std::unique_ptr<LoadJob>(
        const std::filesystem::path& file, std::string_view resourcePath, Resources&)>;
    void RegisterJobLoader(const std::string& extension, JobLoader loader);

    // The component types templates read here are made of, and the operations their buttons and
    // the animation sets' events may name (by default the process-wide tables; an engine hands
    // its cache its own). The tables must outlive the cache.
    void UseTables(const ComponentRegistry& components, const Operations& operations);
    const ComponentRegistry& components() const { return *components_; }
    const Operations& operations() const { return *operations_; }
    // The float properties the animation sets read here may drive (null, the default: the
    // process-wide registry; an engine hands its cache its own). It must outlive the cache.
    void UseAnimatables(const AnimatableProperties& properties) { animatables_ = &properties; }
    const AnimatableProperties* animatables() const { return animatables_; }

    // Where files that no root holds can be fetched from (none: nowhere).
    void SetFetcher(std::unique_ptr<FileFetcher> fetcher);
    // How failed fetches are tried again.
    void SetFetchRetry(FetchRetry retry) { retry_ = retry; }
    // The seconds the retry waits are counted in (by default the machine's steady clock; the
    // engine gives its real-time clock).
    void SetClock(std::function<double()> now);
    // The clock Poll's budget is counted on (by default the machine's steady clock).
    void SetWorkClock(std::function<double()> now);
    // The engine's Poll budget for a frame that came frameSeconds after the one before: share
    // of the time the last frame left idle (all of frameSeconds until EndFrame is called), at
    // least leastSeconds. The work a second of loading gets is then the same at every frame
    // rate. Without a share (the default, and a share <= 0), none: every request due completes
    // at once, as headless runs want (their frames do not depend on the machine). With
    // mostSeconds, no budget is over it. A long frame leaves no idle time, so it does not earn
    // the next one a long load, which would make it long in turn.
    void SetLoadShare(double share, double leastSeconds, double mostSeconds = kNoBudget);
    double BudgetFor(double frameSeconds) const;
    // Marks the end of a frame's work, which began at its Poll: the next budget counts the
    // frame's busy time out of its interval.
    void EndFrame();
    // Whether this frame's work has used up the budget its Poll was given, counted from the
    // start of that Poll on the work clock: other start-up work that can wait (placing many
    // objects, say) checks it to go on in the next frame. Never without a budget.
    bool FrameBudgetSpent() const;
    // How many tries of the request's file have failed so far (0 for a file not fetched).
    int FetchFailures(const ResourceRequest& request) const;

private:
    struct LoaderEntry {
        std::string extension;
        Loader load;
        JobLoader job;
    };
    // TryFailed: the fetcher said no and the next Poll decides; Waiting: tried again at
    // retryAt; Failed: given up until a new load asks (missing: the server has no such file).
    enum class FetchState { InFlight, Arrived, TryFailed, Waiting, Failed };
    struct Fetch {
        FetchState state = FetchState::InFlight;
        int failures = 0;
        double retryAt = 0.0;
        double startedAt = 0.0;  // when the try in flight began
        int tryNumber = 0;       // so a late answer of a try given up on is not taken
        bool missing = false;
    };
    // Fetches by file; shared with the fetcher's callbacks, which may outlive this object.
    using FetchBook = std::unordered_map<std::string, Fetch>;

    std::shared_ptr<Resource> LoadChecked(const std::string& path);
    struct FoundFile {
        std::filesystem::path file;
        const LoaderEntry* loader = nullptr;  // none: no root holds the path
    };
    // The first root's file for path, trying the loaders' extensions in order.
    FoundFile FindFile(const std::string& path) const;
    // The fetcher's file for a path no root holds, or empty.
    std::string FetchableFile(const std::string& path) const;
    void StartFetch(const std::string& file);
    // Gives up the tries that stalled, schedules the retries of failed tries and starts the
    // ones that are due.
    void AdvanceFetches();
    // False while the request's file is on its way, or its load in pieces is not done when
    // spent() says the budget is.
    bool CompleteRequest(ResourceRequest& request, const std::function<bool()>* spent);
    // The load of a request by pieces (or at once for a file without a job loader); false
    // while pieces are left when spent() says the budget is.
    bool LoadInPieces(ResourceRequest& request, const std::function<bool()>& spent);

    std::vector<std::filesystem::path> roots_;
    std::vector<LoaderEntry> loaders_;
    std::unordered_map<std::string, std::shared_ptr<Resource>> cache_;
    std::vector<std::shared_ptr<ResourceRequest>> pending_;
    std::vector<std::string> loading_;  // paths being loaded right now (nested loads)
    std::unique_ptr<FileFetcher> fetcher_;
    std::shared_ptr<FetchBook> fetches_ = std::make_shared<FetchBook>();
    FetchRetry retry_;
    std::function<double()> now_;
    std::function<double()> workNow_;
    const ComponentRegistry* components_;
    const Operations* operations_;
    const AnimatableProperties* animatables_ = nullptr;
    double loadShare_ = 0.0;
    double lastBusySeconds_ = 0.0;  // the last frame's work, from its Poll to EndFrame
    double leastBudget_ = 0.0;
    double mostBudget_ = kNoBudget;
    double pollBudget_ = kNoBudget;  // the last Poll's
    double pollBegan_ = 0.0;
};

}  // namespace engine
