#include "tarnek_fit/command_line/progress_bar.hpp"

#include <string>

#include <unistd.h>

#include "core/text_io/write_all.hpp"

namespace tarnek {

namespace {

constexpr int bar_width = 40;

void write_stderr(const std::string& text) { (void)write_all(STDERR_FILENO, text); }

}  // namespace

ProgressBar::ProgressBar(std::size_t total, std::size_t min_total)
    : total_(total), shown_(total > min_total && isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    if (shown_ && last_percent_ >= 0) write_stderr("\n");
}

void ProgressBar::update(std::size_t done) {
    if (!shown_ || total_ == 0) return;
    const int percent = static_cast<int>(done * 100 / total_);
    const std::lock_guard lock(mutex_);
    if (percent <= last_percent_) return;
    last_percent_ = percent;
    const int filled = percent * bar_width / 100;
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(bar_width - filled), ' ') + "] " + std::to_string(percent) +
                       "% " + std::to_string(done) + "/" + std::to_string(total_);
    write_stderr(line);
}

}  // namespace tarnek
