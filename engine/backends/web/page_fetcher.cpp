#include "engine/backends/web/internal/page_fetcher.h"

#include <emscripten.h>
#include <emscripten/wget.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "engine/backends/web/fetch_list.h"
#include "engine/core/log.h"
#include "engine/core/whole_file.h"

namespace engine::web {
namespace {

// One fetch in flight; the browser's callback takes it back.
struct FetchJob {
    std::string file;
    std::filesystem::path landing;
    FileFetcher::Done done;
    std::map<std::string, FetchJob*>* inFlight;  // the fetcher's book of jobs, to leave it
    int handle = 0;                              // the browser's request
};

// Keeps a fetched file where the resources look for it (held in memory: the page has no file
// system).
bool Land(const std::filesystem::path& landing, const void* data, unsigned size) {
    return WriteWholeFile(landing, data, static_cast<size_t>(size));
}

// A server's answer that no retry will change: the file is not there (a broken or old build).
bool IsMissing(int httpStatus) {
    return httpStatus == 404 || httpStatus == 410;
}

class PageFetcher final : public FileFetcher {
public:
    PageFetcher(std::set<std::string> files, std::filesystem::path folder, std::string address)
        : files_(std::move(files)), folder_(std::move(folder)), address_(std::move(address)) {}
    ~PageFetcher() override {
        for (const auto& [file, job] : inFlight_)
            Drop(job);
    }

    bool Has(std::string_view file) const override { return files_.count(std::string(file)) > 0; }

    void Fetch(const std::string& file, Done done) override {
        Abandon(file);
        auto* job = new FetchJob{file, folder_ / file, std::move(done), &inFlight_};
        const std::string url = address_ + EncodeAddressPath(file);
        // Through the page's service worker, so a cached build fetches with the network off.
        job->handle = emscripten_async_wget2_data(
            url.c_str(), "GET", "", job, 1, &PageFetcher::Arrived, &PageFetcher::Failed, nullptr);
        inFlight_[file] = job;
    }

    // A dropped transfer answers no more, so its job is freed here.
    void Abandon(const std::string& file) override {
        const auto found = inFlight_.find(file);
        if (found == inFlight_.end()) return;
        FetchJob* job = found->second;
        inFlight_.erase(found);
        Drop(job);
    }

private:
    static void Drop(FetchJob* job) {
        emscripten_async_wget2_abort(job->handle);
        delete job;
    }
    // Takes the job back from the book once the browser has answered for it.
    static std::unique_ptr<FetchJob> Answered(void* arg) {
        auto* job = static_cast<FetchJob*>(arg);
        const auto entry = job->inFlight->find(job->file);
        if (entry != job->inFlight->end() && entry->second == job) job->inFlight->erase(entry);
        return std::unique_ptr<FetchJob>(job);
    }
    static void Arrived(unsigned /*handle*/, void* arg, void* data, unsigned size) {
        std::unique_ptr<FetchJob> job = Answered(arg);
        const bool landed = Land(job->landing, data, size);
        if (!landed) LogWarning("assets: '" + job->file + "' arrived but could not be stored");
        job->done(landed ? FetchOutcome::Fetched : FetchOutcome::Failed);
    }
    static void Failed(unsigned /*handle*/, void* arg, int httpStatus, const char* /*text*/) {
        std::unique_ptr<FetchJob> job = Answered(arg);
        // The resources warn about it.
        job->done(IsMissing(httpStatus) ? FetchOutcome::Missing : FetchOutcome::Failed);
    }

    std::set<std::string> files_;
    std::filesystem::path folder_;
    std::string address_;
    std::map<std::string, FetchJob*> inFlight_;
};

}  // namespace

std::unique_ptr<FileFetcher> CreatePageFetcher(const std::string& listFile,
                                               const std::string& folder,
                                               const std::string& address) {
    std::string text;  // no list (a build without one) leaves nothing to fetch
    ReadWholeFile(listFile, &text);
    return std::make_unique<PageFetcher>(ReadFetchList(text), folder, address);
}

}  // namespace engine::web
