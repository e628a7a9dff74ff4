// A server of asset files for tests of files fetched on demand: it has the files it is given,
// keeps every fetch in flight until the test lets it end (the file then lands in a folder that
// is one of the roots) or fail, and records what it was asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/file_fetcher.h"
#include "tests/support/temp_folder.h"

namespace test_support {

class FakeFetcher : public engine::FileFetcher {
public:
    // What the test sees and steers; it outlives the fetcher, which the resources own.
    struct Server {
        std::map<std::string, std::string> files;  // file -> content
        std::vector<std::string> asked;
        std::map<std::string, Done> inFlight;
        std::vector<std::string> abandoned;

        // Ends the fetch of `file`: it lands in `root`, or the fetch fails.
        void Arrive(const std::string& file, const TempFolder& root, bool ok = true) {
            if (ok) root.Write(file, files.at(file));
            End(file, ok ? engine::FetchOutcome::Fetched : engine::FetchOutcome::Failed);
        }
        // Ends the fetch of `file` with `outcome` (nothing lands).
        void End(const std::string& file, engine::FetchOutcome outcome) {
            Done done = std::move(inFlight.at(file));
            inFlight.erase(file);
            done(outcome);
        }
    };

    explicit FakeFetcher(std::shared_ptr<Server> server) : server_(std::move(server)) {}

    bool Has(std::string_view file) const override {
        return server_->files.count(std::string(file)) > 0;
    }
    void Fetch(const std::string& file, Done done) override {
        server_->asked.push_back(file);
        server_->inFlight[file] = std::move(done);
    }
    // Like a page dropping the transfer: the answer never comes.
    void Abandon(const std::string& file) override {
        server_->abandoned.push_back(file);
        server_->inFlight.erase(file);
    }

private:
    std::shared_ptr<Server> server_;
};

}  // namespace test_support
