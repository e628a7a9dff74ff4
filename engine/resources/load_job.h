// A load done a piece at a time, so that an asynchronous load of a big file (a long music loop to
// decode) can be spread over frames: Resources calls Step until it says it is done, stopping
// between pieces when a frame's loading budget is spent, then Finish once.
#pragma once

#include <memory>

#include "engine/resources/resource.h"

namespace engine {

class LoadJob {
public:
    virtual ~LoadJob() = default;
    // Does the next piece of the work; true once there is none left.
    virtual bool Step() = 0;
    // The asset, after the last step; none (after logging why) when the file was malformed.
    virtual std::shared_ptr<Resource> Finish() = 0;
};

}  // namespace engine
