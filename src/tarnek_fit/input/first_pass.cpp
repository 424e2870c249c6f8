/*
 * Runs a function once and publishes its result under a mutex, so that other threads can poll for
 * it or block until it is there.
 */
#include "tarnek_fit/input/first_pass.hpp"

#include <system_error>
#include <utility>

namespace tarnek {

FirstPass::FirstPass(std::function<FirstPassOutcome()> pass) : pass_(std::move(pass)) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to spare: the pass is run now, as it would be without one.
        run();
    }
}

FirstPass::~FirstPass() {
    if (thread_.joinable()) thread_.join();
}

void FirstPass::run() {
    // Run outside the lock, so that passed_yet() can answer at once while the pass is still going.
    FirstPassOutcome outcome = pass_();
    {
        const std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
    }
    ended_.notify_all();
}

std::optional<bool> FirstPass::passed_yet() const {
    const std::lock_guard lock(mutex_);
    if (!outcome_) return std::nullopt;
    return outcome_->passed();
}

const FirstPassOutcome& FirstPass::outcome() const {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return outcome_.has_value(); });
    // The reference may outlive the lock because outcome_ is set once and not changed afterwards.
    return *outcome_;
}

}  // namespace tarnek
