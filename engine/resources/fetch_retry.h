// When a fetch that failed is tried again: the waits double from the first up to the longest,
// for a fixed number of tries after the first, so a phone that drops off the network for a few
// seconds gets its file when it is back, and one that stays off hears so within seconds.
#pragma once

#include <optional>

namespace engine {

class FetchRetry {
public:
    FetchRetry() = default;
    FetchRetry(double firstWait, double longestWait, int retries);

    // The wait in seconds before try number `retry` after the first (1 is the first retry);
    // none once the retries are used up.
    std::optional<double> WaitBefore(int retry) const;
    // How many times a failed file is tried again before it counts as unavailable.
    int retries() const { return retries_; }

private:
    double firstWait_ = 0.5;
    double longestWait_ = 4.0;
    int retries_ = 5;  // 0.5 + 1 + 2 + 4 + 4: about 12 s of trying
};

}  // namespace engine
