#pragma once
// The run-time object: console, channels, writer, reader and fault state. Made
// once by the entry point and passed by reference to whatever does I/O.

#include <initializer_list>
#include <span>
#include <string_view>

#include "core/faults/fault.hpp"
#include "tarnek/channels/channel_table.hpp"
#include "tarnek/free_form/free_form_reader.hpp"
#include "tarnek/record_format/format_value.hpp"
#include "tarnek/record_format/format_writer.hpp"
#include "tarnek/run_time/fault_state.hpp"

namespace tarnek {

class Console;

class RunTime final : public FaultReporter {
public:
    explicit RunTime(Console& console);

    // Interactive when standard input and standard output are both terminals.
    bool interactive() const { return interactive_; }

    void open_channel(int unit, std::string_view name) { channels_.open_channel(unit, name); }
    void close_channel(int unit) { channels_.close_channel(unit); }

    void write_formatted(int unit, std::string_view format, std::span<const FormatValue> values);
    void write_formatted(int unit, std::string_view format, std::initializer_list<FormatValue> values = {}) {
        write_formatted(unit, format, std::span<const FormatValue>(values.begin(), values.size()));
    }
    bool read_free_form(int unit, std::span<const FreeFormItem> items, bool eof_outcome);
    bool read_free_form(int unit, std::initializer_list<FreeFormItem> items, bool eof_outcome) {
        return read_free_form(unit, std::span<const FreeFormItem>(items.begin(), items.size()), eof_outcome);
    }

    // "PAUSE " on standard error; interactive runs ask "Continue ? (Y/N)".
    void pause_run(std::string_view message);
    // "STOP " on standard error, then the run ends with exit status 0.
    [[noreturn]] void stop_run(std::string_view message);
    // Reports the fault on standard error; returns only when the user answers Y.
    void report_fault(const Fault& fault) override;

    double checked_sqrt(double x);
    double checked_log(double x);

    // Ends the run with `exit_status`: throws RunEnded, which only `run`
    // catches. Nothing is closed here: a fault may end the run from inside a
    // channel's own operation, so the channels are closed once the stack has
    // unwound.
    [[noreturn]] void end_run(int exit_status);

    // Runs `body` until the run ends; then closes every channel, restores the
    // terminal and returns the exit status. A body that returns ends the run
    // with status 0.
    int run(void (*body)(RunTime&));

    ChannelTable& channels() { return channels_; }
    FormatWriter& writer() { return writer_; }

private:
    // Waits for Y or N (either case), ignoring other keys; echoes the answer.
    bool ask_yes();

    Console& console_;
    bool interactive_;
    FaultState fault_state_;
    ChannelTable channels_;
    FormatWriter writer_;
    FreeFormReader reader_;
};

}  // namespace tarnek
