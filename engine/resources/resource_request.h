// An asynchronous load in flight: done on a later frame, then holds the asset (or none).
#pragma once

#include <memory>
#include <string>

#include "engine/resources/load_job.h"
#include "engine/resources/resource.h"

namespace engine {

class ResourceRequest {
public:
    explicit ResourceRequest(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool done() const { return done_; }
    // Whether the file comes (or came, or could not come) through the fetcher.
    bool fetched() const { return !fetchFile_.empty(); }
    // The loaded asset; none while not done, or when the path held nothing loadable.
    std::shared_ptr<Resource> asset() const { return asset_; }
    // The asset as a T; none if it is of another kind.
    template <class T>
    std::shared_ptr<T> As() const {
        return ResourceAs<T>(asset_);
    }

private:
    friend class Resources;
    std::string path_;
    bool done_ = false;
    bool rejected_ = false;  // the path failed the guard when issued (already logged)
    std::string fetchFile_;  // the file fetched for it, if no root held one when issued
    std::shared_ptr<Resource> asset_;
    std::unique_ptr<LoadJob> job_;  // a load in pieces under way
};

}  // namespace engine
