#pragma once
// A progress bar on standard error, for batches worth one: how many data sets
// are done, the time since the start and, when the share of the input read
// is known, a bar and the time left.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace tarnek {

// The line a progress bar shows: "[#####-----] 45% 4500 data sets, 0:12
// elapsed, about 0:15 left", or without the share "4500 data sets, 0:12
// elapsed".
std::string progress_line(std::size_t done, std::optional<double> share, std::chrono::seconds elapsed);

class ProgressBar {
public:
    // Shown only when standard error is a terminal, and only once the batch
    // has run for a second: a short batch shows none.
    ProgressBar();
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // From one thread at a time; redraws at most a few times a second.
    void update(std::size_t done, std::optional<double> share);

private:
    using Clock = std::chrono::steady_clock;
    bool terminal_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_drawn_{};
    bool drawn_ = false;
};

}  // namespace tarnek
