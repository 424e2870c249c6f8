#pragma once
// A progress bar on standard error, for batches worth one.

#include <cstddef>
#include <mutex>

namespace tarnek {

class ProgressBar {
public:
    // Shown only when standard error is a terminal and the batch holds more
    // than `min_total` data sets.
    ProgressBar(std::size_t total, std::size_t min_total = 20);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    bool shown() const { return shown_; }
    // Thread-safe; redraws when the percentage changes.
    void update(std::size_t done);

private:
    std::size_t total_;
    bool shown_;
    std::mutex mutex_;
    int last_percent_ = -1;
};

}  // namespace tarnek
