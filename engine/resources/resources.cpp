/*
 * Loads assets by path, at once or over several frames, and caches them by that path. Both ways
 * check the path, search the roots for a file with a registered extension and hand it to that
 * extension's loader. An asynchronous load only queues a request; Poll moves the fetches along,
 * then works through the queue until its time budget is spent and keeps the rest for the next
 * Poll. Fetch results reach it through a shared book of states keyed by file name. EndFrame
 * measures the busy time from which BudgetFor works out a budget.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/core/held_files.h"
#include "engine/core/log.h"
#include "engine/resources/audio_clip.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/internal/resource_path.h"
#include "engine/resources/template.h"
#include "engine/scene/operations.h"

namespace engine {

namespace {

// Logs and returns false when the path fails the guard.
bool GuardPath(std::string_view path) {
    std::string problem;
    if (internal::IsSafeResourcePath(path, &problem)) return true;
    LogWarning("resource path '" + std::string(path) + "' rejected: " + problem);
    return false;
}

double SteadySeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A held file counts as present without the disk being asked. The overload taking an error code
// returns false on failure where the other would throw.
bool IsRegularFile(const std::filesystem::path& file) {
    if (HeldFile(file.native())) return true;
#if defined(ROLLKICK_NO_FILE_SYSTEM)
    return false;
#else
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
#endif
}

}  // namespace

Resources::Resources(std::filesystem::path root)
    : now_(&SteadySeconds),
      workNow_(&SteadySeconds),
      components_(&ComponentRegistry::Global()),
      operations_(&Operations::Global()) {
    roots_.push_back(std::move(root));
    // For each extension the plain loader goes first, because RegisterLoader clears the job loader
    // of an entry that already exists. This order is also the one in which FindFile tries the
    // extensions.
    RegisterLoader(".json", &Template::LoadFile);
    RegisterJobLoader(".json", &Template::LoadFileJob);
    RegisterLoader(".wav", &AudioClip::LoadFile);
    RegisterLoader(".ogg", &AudioClip::LoadOggFile);
    RegisterJobLoader(".ogg", &AudioClip::LoadOggJob);
}

Resources::~Resources() = default;

void Resources::UseTables(const ComponentRegistry& components, const Operations& operations) {
    components_ = &components;
    operations_ = &operations;
}

// An empty root or one already listed is ignored. Roots are searched in the order added, so the
// constructor's comes first.
void Resources::AddRoot(std::filesystem::path root) {
    if (root.empty() || std::find(roots_.begin(), roots_.end(), root) != roots_.end()) return;
    roots_.push_back(std::move(root));
}

void Resources::RegisterLoader(std::string extension, Loader loader) {
    for (LoaderEntry& entry : loaders_) {
        if (entry.extension == extension) {
            entry.load = std::move(loader);
            // Otherwise asynchronous loads would still go through the job loader of the replaced
            // entry, since LoadInPieces prefers one where it exists.
            entry.job = {};
            return;
        }
    }
    loaders_.push_back({std::move(extension), std::move(loader), {}});
}

void Resources::RegisterJobLoader(const std::string& extension, JobLoader loader) {
    for (LoaderEntry& entry : loaders_) {
        if (entry.extension == extension) {
            entry.job = std::move(loader);
            return;
        }
    }
    loaders_.push_back({extension, {}, std::move(loader)});
}

std::shared_ptr<Resource> Resources::LoadAny(std::string_view path) {
    if (!GuardPath(path)) return nullptr;
    const std::string checked(path);
    std::shared_ptr<Resource> loaded = LoadChecked(checked);
    // FetchableFile gives nothing when a root holds the file, so a file that is present but failed
    // to load does not cause this warning.
    if (!loaded && !FetchableFile(checked).empty()) {
        LogWarning("resource '" + checked +
                   "' is not here yet: it is fetched by an asynchronous load");
    }
    return loaded;
}

// Roots form the outer loop, so a file in an earlier root wins over one in a later root whatever
// their extensions. The result points into loaders_ and is good only while no extension is added.
Resources::FoundFile Resources::FindFile(const std::string& path) const {
    for (const std::filesystem::path& root : roots_) {
        for (const LoaderEntry& entry : loaders_) {
            std::filesystem::path file = root / (path + entry.extension);
            if (IsRegularFile(file)) return {std::move(file), &entry};
        }
    }
    return {};
}

// Failures are not cached, so a later call for the same path tries again.
std::shared_ptr<Resource> Resources::LoadChecked(const std::string& path) {
    if (auto cached = cache_.find(path); cached != cache_.end()) return cached->second;
    // A template that names itself (directly or through others) would never finish loading.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        LogWarning("resource '" + path + "' refers to itself while loading");
        return nullptr;
    }
    const FoundFile found = FindFile(path);
    if (!found.loader || !found.loader->load) return nullptr;
    // Loaders get *this and may load other paths from inside, so loading_ works as a stack. If A
    // names B and B names A, it holds A and B when A is asked for again, and that inner load gives
    // none.
    loading_.push_back(path);
    std::shared_ptr<Resource> loaded = found.loader->load(found.file, path, *this);
    loading_.pop_back();
    if (!loaded) return nullptr;
    loaded->path_ = path;
    cache_[path] = loaded;
    return loaded;
}

void Resources::SetFetcher(std::unique_ptr<FileFetcher> fetcher) {
    fetcher_ = std::move(fetcher);
}

// Gives an empty name when there is nothing to fetch: no fetcher, the asset already cached, the
// file already in a root, or no registered extension under which the fetcher has it.
std::string Resources::FetchableFile(const std::string& path) const {
    if (!fetcher_ || cache_.count(path) || FindFile(path).loader) return {};
    for (const LoaderEntry& entry : loaders_) {
        std::string file = path + entry.extension;
        if (fetcher_->Has(file)) return file;
    }
    return {};
}

void Resources::SetClock(std::function<double()> now) {
    now_ = now ? std::move(now) : std::function<double()>(&SteadySeconds);
}

void Resources::SetWorkClock(std::function<double()> now) {
    workNow_ = now ? std::move(now) : std::function<double()>(&SteadySeconds);
}

void Resources::SetLoadShare(double share, double leastSeconds, double mostSeconds) {
    loadShare_ = share;
    leastBudget_ = leastSeconds;
    mostBudget_ = mostSeconds;
}

// Takes a share of the time the last measured frame left idle, then limits it. With a share of
// 0.5, a 16 ms frame and 6 ms busy, 10 ms are idle and the budget is 5 ms; a most of 4 ms cuts it
// to 4. A negative most sets no upper limit, and if the limits cross, the least one wins.
double Resources::BudgetFor(double frameSeconds) const {
    if (loadShare_ <= 0.0) return kNoBudget;
    const double idle = std::max(0.0, frameSeconds - lastBusySeconds_);
    const double budget = std::max(leastBudget_, loadShare_ * idle);
    return mostBudget_ >= 0.0 ? std::min(budget, std::max(mostBudget_, leastBudget_)) : budget;
}

// Busy time runs from the start of the latest Poll, so Poll has to come before this in a frame for
// the figure to cover that frame.
void Resources::EndFrame() {
    // A frame polled without a budget was not timed (headless runs): nothing to count.
    lastBusySeconds_ = pollBudget_ >= 0.0 ? workNow_() - pollBegan_ : 0.0;
}

bool Resources::FrameBudgetSpent() const {
    return pollBudget_ >= 0.0 && workNow_() - pollBegan_ >= pollBudget_;
}

int Resources::FetchFailures(const ResourceRequest& request) const {
    const auto known = fetches_->find(request.fetchFile_);
    return known == fetches_->end() ? 0 : known->second.failures;
}

void Resources::StartFetch(const std::string& file) {
    Fetch& started = (*fetches_)[file];
    // The entry is brought up to date before the fetcher is called, because the answer may come
    // from inside Fetch and is dropped unless the state is InFlight.
    started.state = FetchState::InFlight;
    started.startedAt = now_();
    started.missing = false;
    // Tells tries apart: when try 1 stalls and try 2 is started, a late answer to try 1 carries
    // the wrong number and is ignored.
    const int tryNumber = ++started.tryNumber;
    // Held weakly, so an answer that comes after the book is gone finds nothing to write to.
    std::weak_ptr<FetchBook> book = fetches_;
    fetcher_->Fetch(file, [book, file, tryNumber](FetchOutcome outcome) {
        std::shared_ptr<FetchBook> fetches = book.lock();
        if (!fetches) return;
        Fetch& fetch = (*fetches)[file];
        // Only the try in flight reports; the retry is planned at the next Poll, on its clock.
        if (fetch.state != FetchState::InFlight || fetch.tryNumber != tryNumber) return;
        // A missing file fails for good at once, while any other failure becomes TryFailed, which
        // AdvanceFetches may turn into a retry.
        fetch.missing = outcome == FetchOutcome::Missing;
        fetch.state = outcome == FetchOutcome::Fetched ? FetchState::Arrived
                      : fetch.missing                  ? FetchState::Failed
                                                       : FetchState::TryFailed;
    });
}

void Resources::AdvanceFetches() {
    if (!fetcher_) return;
    const double now = now_();
    std::vector<std::string> due;
    // One pass can take a file through several states: a stalled fetch becomes a failed try, which
    // then waits or, when retry_ gives no wait, fails for good. With a wait of 2 seconds at time
    // 10 it is due from time 12; with a wait of 0 it is due in this same pass.
    for (auto& [file, fetch] : *fetches_) {
        if (fetch.state == FetchState::InFlight && now - fetch.startedAt >= retry_.stallSeconds()) {
            fetcher_->Abandon(file);
            fetch.state = FetchState::TryFailed;
        }
        if (fetch.state == FetchState::TryFailed) {
            ++fetch.failures;
            const std::optional<double> wait = retry_.WaitBefore(fetch.failures);
            fetch.state = wait ? FetchState::Waiting : FetchState::Failed;
            fetch.retryAt = now + wait.value_or(0.0);
        }
        if (fetch.state == FetchState::Waiting && now >= fetch.retryAt) due.push_back(file);
    }
    // Started after the walk: a fetcher may answer at once, from inside Fetch.
    for (const std::string& file : due)
        StartFetch(file);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>(std::string(path));
    // A rejected path is still queued, so its request becomes done in a later Poll like the
    // others, just without an asset.
    request->rejected_ = !GuardPath(path);
    if (!request->rejected_) request->fetchFile_ = FetchableFile(request->path_);
    if (!request->fetchFile_.empty()) {
        // Requests for the same file share one entry, so no second fetch starts while the first is
        // in flight, waiting or arrived.
        const auto known = fetches_->find(request->fetchFile_);
        // A file given up on is tried afresh, with all its retries: the network may be back.
        if (known == fetches_->end() || known->second.state == FetchState::Failed) {
            (*fetches_)[request->fetchFile_].failures = 0;
            StartFetch(request->fetchFile_);
        }
    }
    pending_.push_back(request);
    return request;
}

// Returns false only when the budget stopped it between steps; the job then stays in the request
// and the next call goes on from there. True with no asset means the load failed.
bool Resources::LoadInPieces(ResourceRequest& request, const std::function<bool()>& spent) {
    const std::string& path = request.path_;
    if (!request.job_) {
        // A cached path skips the file search and gets its asset from LoadChecked below.
        const FoundFile found = cache_.count(path) ? FoundFile{} : FindFile(path);
        if (!found.loader || !found.loader->job) {
            request.asset_ = LoadChecked(path);
            return true;
        }
        request.job_ = found.loader->job(found.file, path, *this);
        if (!request.job_) return true;
    }
    // Takes a step before asking about the budget, so each call moves the load forward.
    while (!request.job_->Step()) {
        if (spent()) return false;
    }
    std::shared_ptr<Resource> loaded = request.job_->Finish();
    request.job_.reset();
    if (auto cached = cache_.find(path); cached != cache_.end()) {
        loaded = cached->second;  // a synchronous load of the same path came first
    } else if (loaded) {
        loaded->path_ = path;
        cache_[path] = loaded;
    }
    request.asset_ = std::move(loaded);
    return true;
}

// False keeps the request for a later Poll, because its file is still on the way or the budget ran
// out during the load. A null spent means there is no budget.
bool Resources::CompleteRequest(ResourceRequest& request, const std::function<bool()>* spent) {
    if (!request.fetchFile_.empty()) {
        const auto known = fetches_->find(request.fetchFile_);
        // A file with no entry in the book counts as failed, so the request cannot wait on it
        // forever.
        const FetchState state =
            known == fetches_->end() ? FetchState::Failed : known->second.state;
        if (state != FetchState::Arrived && state != FetchState::Failed) return false;
        if (state == FetchState::Failed) {
            const bool missing = known != fetches_->end() && known->second.missing;
            LogWarning("resource '" + request.path_ + "' could not be fetched" +
                       (missing ? ": the server has no such file" : ""));
            request.done_ = true;
            return true;
        }
    }
    if (!request.rejected_) {
        // A load already in pieces goes on in pieces, to its end when there is no budget.
        static const std::function<bool()> kNever = [] { return false; };
        if (!spent && !request.job_)
            request.asset_ = LoadChecked(request.path_);
        else if (!LoadInPieces(request, spent ? *spent : kNever))
            return false;
    }
    request.done_ = true;
    return true;
}

void Resources::Poll(double budgetSeconds) {
    AdvanceFetches();
    // Requests issued while these complete (by loaders) wait for the next frame, and so do the
    // ones whose file is still on its way or that the budget leaves for later.
    std::vector<std::shared_ptr<ResourceRequest>> due = std::move(pending_);
    // A moved-from vector has unspecified contents; clearing it makes sure that only requests
    // issued during this Poll are in it.
    pending_.clear();
    std::vector<std::shared_ptr<ResourceRequest>> waiting;
    const double began = budgetSeconds >= 0.0 ? workNow_() : 0.0;
    // Set before the early return, since FrameBudgetSpent and EndFrame read both values in idle
    // frames too.
    pollBudget_ = budgetSeconds;
    pollBegan_ = began;
    if (due.empty()) return;  // most frames: nothing to load
    bool completedOne = false;
    // Small enough to sit inside the function object: no heap allocation for it.
    const std::function<bool()> budgetSpent = [this] {
        return workNow_() - pollBegan_ >= pollBudget_;
    };
    const std::function<bool()>* spentCheck = budgetSeconds >= 0.0 ? &budgetSpent : nullptr;
    for (const auto& request : due) {
        // The budget counts only once something was worked on, so even a budget of 0 completes or
        // advances one load per Poll. Requests still waiting for a fetch do not use up that turn.
        const bool spent = completedOne && spentCheck && budgetSpent();
        if (spent || !CompleteRequest(*request, spentCheck)) {
            waiting.push_back(request);
            // A piece of a load in pieces counts as the Poll's work done.
            if (request->job_) completedOne = true;
            continue;
        }
        completedOne = true;
    }
    // Unfinished requests go back in front and keep their order: if A and B wait and a loader
    // issued C meanwhile, the queue is A, B, C.
    pending_.insert(pending_.begin(), waiting.begin(), waiting.end());
}

// Lets go of the cache's references only: an asset held elsewhere lives on, and the next load of
// its path makes a separate one.
void Resources::ClearCache() {
    cache_.clear();
}

}  // namespace engine
