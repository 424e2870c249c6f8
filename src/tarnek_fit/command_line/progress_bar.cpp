/*
 * Draws a single line on standard error and redraws it in place. An update first passes the checks
 * for a terminal and for the time since the start and the last drawing; only then is the line
 * built and written. The text comes from a function without state, which can be called without a
 * terminal.
 */
#include "tarnek_fit/command_line/progress_bar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

#include "core/text_io/write_all.hpp"

namespace tarnek {

namespace {

constexpr int bar_width = 30;
constexpr auto first_draw = std::chrono::seconds(1);
constexpr auto redraw = std::chrono::milliseconds(200);

// A failed write is ignored: progress must not stop the batch.
void write_stderr(const std::string& text) { (void)write_all(STDERR_FILENO, text); }

std::string duration_text(std::chrono::seconds time) {
    const long long total = time.count();
    // 3725 seconds give "1:02:05", and 125 give "2:05".
    const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    char text[32];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, seconds);
    }
    return text;
}

}  // namespace

std::string progress_line(std::size_t done, std::optional<double> share, std::chrono::seconds elapsed) {
    std::string line;
    if (share && std::isfinite(*share)) {
        const double s = std::clamp(*share, 0.0, 1.0);
        // Rounded down, so the bar is full only at a share of 1: 0.45 * 30 = 13.5 gives 13 '#' and
        // 17 '-'.
        const int filled = static_cast<int>(s * bar_width);
        line += '[';
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(bar_width - filled), '-');
        line += "] ";
        line += std::to_string(static_cast<int>(s * 100.0));
        line += "% ";
    }
    line += std::to_string(done);
    line += done == 1 ? " data set, " : " data sets, ";
    line += duration_text(elapsed);
    line += " elapsed";
    // A share of 0 gives no estimate, as the time left is divided by it.
    if (share && std::isfinite(*share) && *share > 0.0) {
        const double s = std::min(*share, 1.0);
        // Assumes the pace so far holds: 12 seconds at a share of 0.45 leave 12 * 0.55 / 0.45 =
        // 14.7, shown as 0:15.
        const double left = static_cast<double>(elapsed.count()) * (1.0 - s) / s;
        line += ", about ";
        line += duration_text(std::chrono::seconds(static_cast<long long>(std::lround(left))));
        line += " left";
    }
    return line;
}

ProgressBar::ProgressBar() : terminal_(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    // The drawn line has no line break, so one is added for what is written next.
    if (drawn_) write_stderr("\n");
}

void ProgressBar::update(std::size_t done, std::optional<double> share) {
    if (!terminal_) return;
    const Clock::time_point now = Clock::now();
    // `last_drawn_` means something only after a first drawing, hence the test of `drawn_` before
    // it.
    if (now - start_ < first_draw || (drawn_ && now - last_drawn_ < redraw)) return;
    last_drawn_ = now;
    drawn_ = true;
    // Cleared to the end of the line, as the line drawn before may be longer.
    std::string line = "\r";
    line += progress_line(done, share, std::chrono::duration_cast<std::chrono::seconds>(now - start_));
    line += "\x1b[K";
    write_stderr(line);
}

}  // namespace tarnek
