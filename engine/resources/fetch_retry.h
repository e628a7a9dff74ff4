// When a fetch that failed is tried again: the waits double from the first up to the longest,
// for a fixed number of tries after the first, so a phone that drops off the network for a few
// seconds gets its file when it is back, and one that stays off hears so within seconds.
#pragma once

#include <optional>

namespace engine {

class FetchRetry {
public:
    FetchRetry() = default;
    FetchRetry(double firstWait, double longestWait, int retries, double stallSeconds = 10.0);

    // The wait in seconds before try number `retry` after the first (1 is the first retry);
    // none once the retries are used up.
    std::optional<double> WaitBefore(int retry) const;
    // How many times a failed file is tried again before it counts as unavailable.
    int retries() const { return retries_; }
    // How long a try may go unanswered before it counts as failed: a connection that stalls
    // without ever answering must not keep the game waiting for ever.
    double stallSeconds() const { return stallSeconds_; }

private:
    double firstWait_ = 0.5;
    double longestWait_ = 4.0;
    int retries_ = 5;  // 0.5 + 1 + 2 + 4 + 4: about 12 s of trying
    // A stage is a few dozen kilobytes on the wire: ten seconds is a network that is not there.
    double stallSeconds_ = 10.0;
};

}  // namespace engine
