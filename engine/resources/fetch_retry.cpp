#include "engine/resources/fetch_retry.h"

#include <algorithm>

namespace engine {

FetchRetry::FetchRetry(double firstWait, double longestWait, int retries, double stallSeconds)
    : firstWait_(std::max(0.0, firstWait)),
      longestWait_(std::max(firstWait_, longestWait)),
      retries_(std::max(0, retries)),
      stallSeconds_(std::max(0.0, stallSeconds)) {}

std::optional<double> FetchRetry::WaitBefore(int retry) const {
    if (retry < 1 || retry > retries_) return std::nullopt;
    double wait = firstWait_;
    // Doubling stops at the cap, so a large retry number never overflows.
    for (int step = 1; step < retry && wait < longestWait_; ++step)
        wait *= 2.0;
    return std::min(wait, longestWait_);
}

}  // namespace engine
