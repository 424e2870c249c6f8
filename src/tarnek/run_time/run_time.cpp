#include "tarnek/run_time/run_time.hpp"

#include <string>

#include "core/faults/checked_math.hpp"
#include "tarnek/run_time/run_ended.hpp"
#include "tarnek/terminal/console.hpp"

namespace tarnek {

namespace {

// Keeps the keyboard in single-key mode for one question, from before the
// question is shown until the answer has been taken.
class KeyWait {
public:
    explicit KeyWait(Console& console) : console_(console) { console_.begin_key_wait(); }
    ~KeyWait() { console_.end_key_wait(); }
    KeyWait(const KeyWait&) = delete;
    KeyWait& operator=(const KeyWait&) = delete;

private:
    Console& console_;
};

// The fault that asks no question even in an interactive run.
bool asks_no_question(const Fault& fault) { return fault.is(MiscellaneousFault::ends_without_question); }

}  // namespace

RunTime::RunTime(Console& console)
    : console_(console),
      interactive_(console.stdin_is_terminal() && console.stdout_is_terminal()),
      channels_(console, *this),
      writer_(*this),
      reader_(*this) {}

void RunTime::write_formatted(int unit, std::string_view format, std::span<const FormatValue> values) {
    ChannelSink sink(channels_, unit);
    writer_.write_formatted(sink, format, values);
}

bool RunTime::read_free_form(int unit, std::span<const FreeFormItem> items, bool eof_outcome) {
    ChannelSource source(channels_, unit);
    return reader_.read_free_form(source, items, eof_outcome);
}

bool RunTime::ask_yes() {
    for (;;) {
        const int key = console_.read_key();
        if (key < 0) {
            // The keyboard has gone: take it as N rather than wait for ever.
            console_.write_stderr("\r\n");
            return false;
        }
        if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
            const char echo[] = {static_cast<char>(key), '\r', '\n'};
            console_.write_stderr(std::string_view(echo, sizeof echo));
            return key == 'Y' || key == 'y';
        }
        // Any other key is ignored without echo.
    }
}

void RunTime::pause_run(std::string_view message) {
    std::string text = "\r\nPAUSE ";
    text += message;
    if (!interactive_) {
        text += "\r\n";
        console_.write_stderr(text);
        return;
    }
    bool go_on = false;
    {
        KeyWait wait(console_);
        text += "Continue ? (Y/N)";
        console_.write_stderr(text);
        go_on = ask_yes();
    }
    if (!go_on) end_run(0);
}

void RunTime::stop_run(std::string_view message) {
    std::string text = "\r\nSTOP ";
    text += message;
    text += "\r\n";
    console_.write_stderr(text);
    end_run(0);
}

void RunTime::report_fault(const Fault& fault) {
    fault_state_.record(fault);
    // A run that the report ends exits with the class of the most recent
    // fault: this one.
    const int exit_status = class_number(fault.fault_class);
    if (!interactive_ || asks_no_question(fault)) {
        console_.write_stderr(fault_state_.report_text());
        end_run(exit_status);
    }
    bool go_on = false;
    {
        KeyWait wait(console_);
        console_.write_stderr(fault_state_.report_text() + "\r\nDo you wish to continue? ");
        go_on = ask_yes();
    }
    if (!go_on) end_run(exit_status);
    fault_state_.clear();
}

double RunTime::checked_sqrt(double x) { return tarnek::checked_sqrt(x, *this); }

double RunTime::checked_log(double x) { return tarnek::checked_log(x, *this); }

void RunTime::end_run(int exit_status) { throw RunEnded{exit_status}; }

int RunTime::run(void (*body)(RunTime&)) {
    int exit_status = 0;
    try {
        body(*this);
    } catch (const RunEnded& ended) {
        exit_status = ended.exit_status;
    }
    channels_.close_all();
    console_.restore_terminal();
    return exit_status;
}

}  // namespace tarnek
