#include "interruptible_fit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

#include <Rcpp.h>

namespace tarnekfit {

namespace {

// Thrown on the batch's threads to stop it.
struct Stopped {};

void check_interrupt(void*) { R_CheckUserInterrupt(); }

// Whether an interrupt is pending; R's own check would jump out of this C++
// code instead of returning, so it runs in a context of its own.
bool interrupt_pending() { return R_ToplevelExec(check_interrupt, nullptr) == FALSE; }

}  // namespace

tarnek::ModuleFit interruptible_fit(const std::vector<tarnek::InputDataSet>& inputs,
                                    const tarnek::ModuleRequest& request) {
    std::atomic<bool> stop{false};
    const tarnek::ProgressCallback progress = [&](std::size_t, std::size_t) {
        if (stop.load(std::memory_order_relaxed)) throw Stopped{};
    };
    std::future<tarnek::ModuleFit> running =
        std::async(std::launch::async, [&] { return tarnek::run_module_fit(inputs, request, progress); });
    // Short waits first, so that a small batch is not kept waiting.
    std::chrono::microseconds wait(250);
    while (running.wait_for(wait) != std::future_status::ready) {
        if (!stop && interrupt_pending()) stop = true;
        wait = std::min(wait * 2, std::chrono::microseconds(20'000));
    }
    try {
        tarnek::ModuleFit fit = running.get();
        if (stop) throw Rcpp::internal::InterruptedException();
        return fit;
    } catch (const Stopped&) {
        throw Rcpp::internal::InterruptedException();
    }
}

}  // namespace tarnekfit
