#pragma once
// The first pass over a CSV file read as a stream, run on a thread of its own
// while the second pass already cuts the file's samples: whether each
// sample's rows come together and whether anything fails the file as a
// whole. The data sets given before it ends stand only if it passes.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tarnek {

struct FirstPassOutcome {
    bool together = true;                // each sample's rows come together
    std::optional<std::string> failure;  // what fails the file as a whole, as its one data set says it
    bool passed() const { return together && !failure; }
};

class FirstPass {
public:
    // Runs `pass`, which must not throw, on a thread of its own, or here
    // when none can be started.
    explicit FirstPass(std::function<FirstPassOutcome()> pass);
    // Waits for the pass.
    ~FirstPass();
    FirstPass(const FirstPass&) = delete;
    FirstPass& operator=(const FirstPass&) = delete;

    // Whether it passed; nothing while it runs.
    std::optional<bool> passed_yet() const;
    // What it found, once it has ended.
    const FirstPassOutcome& outcome() const;
    bool passed() const { return outcome().passed(); }

private:
    void run();

    std::function<FirstPassOutcome()> pass_;

    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    std::optional<FirstPassOutcome> outcome_;
    std::thread thread_;
};

}  // namespace tarnek
