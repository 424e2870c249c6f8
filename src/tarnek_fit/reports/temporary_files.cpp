#include "tarnek_fit/reports/temporary_files.hpp"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace tarnek {

namespace {

// A signal handler may only read memory that no lock guards, so the list is
// a fixed table of slots, each claimed and released by an atomic state.
enum SlotState : int { free_slot = 0, being_filled = 1, listed = 2 };

constexpr std::size_t slot_count = 256;
constexpr std::size_t longest_path = 4096;

struct Slot {
    std::atomic<int> state{free_slot};
    std::array<char, longest_path> path{};
};

std::array<Slot, slot_count>& slots() {
    static std::array<Slot, slot_count> table;
    return table;
}

extern "C" void remove_listed_and_end(int signal_number) {
    for (Slot& slot : slots()) {
        if (slot.state.load() == listed) ::unlink(slot.path.data());
    }
    // The handler was installed to run once: the signal now does what it
    // would have done, and the parent sees the process end by it.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

ListedTemporaryFile::ListedTemporaryFile(const std::string& path) : slot_(-1) {
    if (path.size() >= longest_path) return;
    std::array<Slot, slot_count>& table = slots();
    for (std::size_t i = 0; i < table.size(); ++i) {
        int expected = free_slot;
        if (!table[i].state.compare_exchange_strong(expected, being_filled)) continue;
        std::memcpy(table[i].path.data(), path.c_str(), path.size() + 1);
        table[i].state.store(listed);
        slot_ = static_cast<int>(i);
        return;
    }
}

ListedTemporaryFile::~ListedTemporaryFile() {
    if (slot_ >= 0) slots()[static_cast<std::size_t>(slot_)].state.store(free_slot);
}

void remove_temporary_files_on_signals() {
    static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");
    slots();  // made before any signal can come
    struct sigaction action {};
    action.sa_handler = remove_listed_and_end;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal_number);
    action.sa_flags = SA_RESETHAND;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace tarnek
