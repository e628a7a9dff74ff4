/*
 * Brings listed asset files from the page's address into a local folder, one browser request per
 * file. CreatePageFetcher reads the list that Has answers from. Fetch starts a request and returns
 * at once; later Arrived stores the bytes, or Failed gives up, and either one reports through the
 * caller's `done`.
 */
#include "engine/platform/web/internal/page_fetcher.h"

#include <emscripten.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/platform/web/internal/fetch_list.h"

namespace engine::web {
namespace {

// One fetch in flight; the browser's callback takes it back.
struct FetchJob {
    std::string file;
    std::filesystem::path landing;
    FileFetcher::Done done;
};

bool Land(const std::filesystem::path& landing, const void* data, int size) {
    std::error_code error;
    // The error is dropped on purpose: if the folder could not be made, the write below fails and
    // gives the result.
    std::filesystem::create_directories(landing.parent_path(), error);
    return WriteWholeFile(landing, data, static_cast<size_t>(size));
}

class PageFetcher final : public FileFetcher {
public:
    PageFetcher(std::set<std::string> files, std::filesystem::path folder, std::string address)
        : files_(std::move(files)), folder_(std::move(folder)), address_(std::move(address)) {}

    // The set compares std::string keys only, so the view is copied into a string for the lookup.
    bool Has(std::string_view file) const override { return files_.count(std::string(file)) > 0; }

    void Fetch(const std::string& file, Done done) override {
        // Owned by no one while the request runs: the raw pointer travels as the callback
        // argument, and the callback that ends the request wraps it in a unique_ptr again.
        auto* job = new FetchJob{file, folder_ / file, std::move(done)};
        const std::string url = address_ + EncodeAddressPath(file);
        // Through the page's service worker, so a cached build fetches with the network off.
        emscripten_async_wget_data(url.c_str(), job, &PageFetcher::Arrived, &PageFetcher::Failed);
    }

private:
    static void Arrived(void* arg, void* data, int size) {
        std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(arg));
        // The data buffer belongs to Emscripten and lasts only for this callback, so the bytes are
        // stored before returning, and before `done` says the file is there.
        const bool landed = Land(job->landing, data, size);
        if (!landed) LogWarning("assets: '" + job->file + "' arrived but could not be stored");
        job->done(landed);
    }
    static void Failed(void* arg) {
        std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(arg));
        job->done(false);  // the resources warn about it
    }

    std::set<std::string> files_;
    std::filesystem::path folder_;
    std::string address_;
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
