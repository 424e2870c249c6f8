// Pause, stop and the fault report on a scripted console: the texts byte for
// byte, the answers, and the exit status the run ends with.

#include "tarnek/run_time/run_time.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/faults/checked_math.hpp"
#include "support/fake_console.hpp"
#include "support/memory_records.hpp"
#include "support/process_run.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::FakeConsole;
using testing::read_file;
using testing::RecordingFaults;
using testing::TempDir;

// The exit status of the run ended inside `action`, or -1 if it went on.
template <typename Action>
int exit_status_of(Action action) {
    try {
        action();
    } catch (const RunEnded& ended) {
        return ended.exit_status;
    }
    // No status expected in these tests is negative, so -1 cannot be mistaken for a stop (0) or a
    // fault class. Exceptions other than RunEnded pass through and fail the test.
    return -1;
}

FakeConsole interactive_console(std::string keys) {
    FakeConsole console;
    console.stdin_terminal = true;
    console.stdout_terminal = true;
    console.keys = std::move(keys);
    return console;
}

TEST(FaultReport, MatchesTheRecordedRunsByteForByte) {
    struct Case {
        const char* run;
        Fault fault;
    };
    // Each recorded stderr is compared whole with the report of a single fault, so a run belongs
    // here only if that report is all it wrote to standard error. A fault with a file name gets an
    // extra line naming the file; one without gets none.
    const Case cases[] = {
        {"missing-data-file", Fault(FileProgrammingFault::read_of_created_file, "ch4mm.dat")},
        {"answers-on-one-line", Fault(FileProgrammingFault::end_of_input)},  // the keyboard has no file name
        {"six-observations", Fault(FloatingPointDomainFault::sqrt_of_negative)},
        {"more-than-80", Fault(BoundsFault::capacity_exceeded)},
    };
    for (const auto& c : cases) {
        FakeConsole console;  // redirected: no question, the run ends
        RunTime rt(console);
        // In a redirected run the exit status is the number of the fault's class: 10 for the file
        // programming faults, 7 for the bounds fault, 4 for the domain fault.
        EXPECT_EQ(exit_status_of([&] { rt.report_fault(c.fault); }), class_number(c.fault.fault_class)) << c.run;
        EXPECT_EQ(console.err, read_file(fs::path(TARNEK_TEST_DATA) / "runs" / c.run / "expected" / "stderr")) << c.run;
        EXPECT_EQ(console.keys_read, 0u);
    }
}

TEST(FaultReport, AnOperatingSystemFaultShowsItsErrorNumberAndFile) {
    FaultState state;
    // The error number is taken from the macro here and in the expected text, because its value
    // may differ between platforms.
    state.record(Fault(OsFileFault::record_incomplete, ENOSPC, "output.txt"));
    EXPECT_EQ(state.report_text(),
              "\r\n\r\nRuntime Error(s) detected --\r\n"
              "Class 11 -- OPERATING SYSTEM FILE ERROR subclass 127\r\n"
              "  OS error code: " +
                  std::to_string(ENOSPC) +
                  "\r\n"
                  "  The most recent file error involved: output.txt\r\n");
}

// The classes are recorded as 11, 9 and 4 but printed as 4, 9 and 11, so the report does not
// follow the order of recording. Only the class of the latest fault shows a subclass. The error
// number and file name of the class 11 fault survive the later faults, which carry neither.
TEST(FaultReport, ListsEveryClassSinceTheLastReportInOrderWithTheSubclassOfTheLatest) {
    FaultState state;
    state.record(Fault(OsFileFault::cannot_create_for_writing, EACCES, "resids.dat"));
    state.record(Fault(ConversionFault::unexpected_in_real));
    state.record(Fault(FaultClass::user_defined, 1));  // user-defined faults get no line
    state.record(Fault(FloatingPointDomainFault::log_out_of_domain));
    EXPECT_EQ(state.report_text(),
              "\r\n\r\nRuntime Error(s) detected --\r\n"
              "Class 4 -- FLOATING POINT DOMAIN ERROR subclass 37\r\n"
              "Class 9 -- I/O CONVERSION OR FORMAT ERROR\r\n"
              "Class 11 -- OPERATING SYSTEM FILE ERROR\r\n"
              "  OS error code: " +
                  std::to_string(EACCES) +
                  "\r\n"
                  "  The most recent file error involved: resids.dat\r\n");
    // After a clear, only what follows is reported.
    state.clear();
    // The clear must also drop the error number and the file name, or their two lines would show
    // up under this class 12 fault.
    state.record(Fault(FaultClass::miscellaneous, 3));
    EXPECT_EQ(state.report_text(),
              "\r\n\r\nRuntime Error(s) detected --\r\nClass 12 -- MISCELLANEOUS ERROR subclass 3\r\n");
}

TEST(Pause, ARedirectedRunDoesNotWait) {
    FakeConsole console;
    // The key is a trap: if the pause read it, the run would end with RunEnded, and keys_read
    // would no longer be 0.
    console.keys = "n";
    RunTime rt(console);
    EXPECT_FALSE(rt.interactive());
    rt.pause_run("");
    EXPECT_EQ(console.err, "\r\nPAUSE \r\n");
    EXPECT_EQ(console.keys_read, 0u);
}

// Only standard output is on a terminal here, so nobody could be relied on to answer. The pause
// prints its line and goes on, leaving the "n" that would end the run.
TEST(Pause, NeedsBothStreamsOnATerminalToAsk) {
    FakeConsole console;
    console.stdout_terminal = true;
    console.keys = "n";
    RunTime rt(console);
    EXPECT_FALSE(rt.interactive());
    rt.pause_run("");
    EXPECT_EQ(console.err, "\r\nPAUSE \r\n");
}

TEST(Pause, IgnoresOtherKeysAndGoesOnAtY) {
    for (const std::string answer : {"Y", "y"}) {
        // The script is four keys to ignore (x, blank, carriage return, q), the answer, and an "n"
        // that would end the run if it were read. That makes five keys read, and only the accepted
        // one appears after the question.
        FakeConsole console = interactive_console("x \rq" + answer + "n");
        RunTime rt(console);
        EXPECT_EQ(exit_status_of([&] { rt.pause_run(""); }), -1);
        EXPECT_EQ(console.err, "\r\nPAUSE Continue ? (Y/N)" + answer + "\r\n");
        EXPECT_EQ(console.keys_read, 5u) << "the keys after the answer are left";
        EXPECT_EQ(console.keys_outside_wait, 0) << "no key may reach a terminal that echoes";
        EXPECT_FALSE(console.in_key_wait);
    }
}

// A pause, then a record that shows whether the run went on after it.
void pause_then_write(RunTime& rt) {
    rt.pause_run("");
    rt.channels().put_output_record(screen_channel, " went on");
}

TEST(Pause, EndsTheRunWithStatusZeroAtN) {
    for (const std::string answer : {"N", "n"}) {
        FakeConsole console = interactive_console("7" + answer);
        RunTime rt(console);
        EXPECT_EQ(rt.run(pause_then_write), 0);
        EXPECT_EQ(console.err, "\r\nPAUSE Continue ? (Y/N)" + answer + "\r\n");
        // The record after the pause was never written. The screen also gets no closing line end,
        // since nothing had been put on it.
        EXPECT_EQ(console.out, "");
        EXPECT_GE(console.terminal_restores, 1);
        EXPECT_FALSE(console.in_key_wait);
    }
}

// The status is 0, as for a typed N, but no letter follows the question because no key was
// accepted. Without this rule a closed keyboard would leave the pause waiting for ever.
TEST(Pause, AKeyboardThatRunsOutOfKeysCountsAsN) {
    FakeConsole console = interactive_console("x");
    RunTime rt(console);
    EXPECT_EQ(exit_status_of([&] { rt.pause_run(""); }), 0);
    EXPECT_EQ(console.err, "\r\nPAUSE Continue ? (Y/N)\r\n");
}

TEST(Pause, ShowsItsMessage) {
    FakeConsole console;
    RunTime rt(console);
    rt.pause_run("now");
    EXPECT_EQ(console.err, "\r\nPAUSE now\r\n");
}

// The leading blank means different things on the two channels: on the screen it is taken as line
// control and becomes a line end before the text, while in the file it is kept as part of the
// record.
void write_then_stop(RunTime& rt) {
    rt.channels().put_output_record(4, " last");
    rt.channels().put_output_record(screen_channel, " shown");
    rt.stop_run("");
}

TEST(Stop, EndsTheRunWithStatusZeroAndClosesTheChannels) {
    TempDir dir;
    FakeConsole console = interactive_console("");
    RunTime rt(console);
    const std::string log = (dir.path() / "logfile.txt").string();
    rt.open_channel(4, log);
    EXPECT_EQ(rt.run(write_then_stop), 0);
    EXPECT_EQ(console.err, "\r\nSTOP \r\n");
    // A screen record starts with its line end and leaves its own line open, so the final \r\n
    // comes from closing the channels, not from the record.
    EXPECT_EQ(console.out, "\r\nshown\r\n") << "the screen's last line is ended";
    EXPECT_EQ(rt.channels().file_name(4), "");
    EXPECT_EQ(read_file(log), " last\r\n");
    EXPECT_GE(console.terminal_restores, 1);

    // Called outside run, the stop reaches the test as a RunEnded exception with status 0.
    FakeConsole quiet;
    RunTime other(quiet);
    EXPECT_EQ(exit_status_of([&] { other.stop_run("here"); }), 0);
    EXPECT_EQ(quiet.err, "\r\nSTOP here\r\n");
}

// The report alone, up to where the question would start, so that tests can append the answer they
// expect.
const std::string class9_report =
    "\r\n\r\nRuntime Error(s) detected --\r\nClass 9 -- I/O CONVERSION OR FORMAT ERROR subclass 54\r\n";

TEST(ReportFault, AsksInAnInteractiveRunAndReturnsAtY) {
    // The "?" is ignored without being echoed; only the y appears after the question.
    FakeConsole console = interactive_console("?y");
    RunTime rt(console);
    EXPECT_EQ(exit_status_of([&] { rt.report_fault(Fault(ConversionFault::unexpected_in_real)); }), -1);
    EXPECT_EQ(console.err, class9_report + "\r\nDo you wish to continue? y\r\n");
    EXPECT_EQ(console.keys_outside_wait, 0);

    // The answer cleared the fault state: the next report shows its own class only.
    console.err.clear();
    // Two keys have been read by now. The count goes back to 0 together with the new one-key
    // script, so that the N is the next key taken.
    console.keys = "N";
    console.keys_read = 0;
    EXPECT_EQ(exit_status_of([&] { rt.report_fault(Fault(FileProgrammingFault::end_of_input)); }), 10);
    EXPECT_EQ(console.err,
              "\r\n\r\nRuntime Error(s) detected --\r\nClass 10 -- FILE PROGRAMMING ERROR subclass 52\r\n"
              "\r\nDo you wish to continue? N\r\n");
}

TEST(ReportFault, EndsTheRunWithTheClassAtNOrWhenTheKeysRunOut) {
    // The three scripts are an answer, no key at all, and three ignored keys followed by none. All
    // end with status 9, the fault's class, but only the typed n is echoed.
    for (const std::string keys : {"n", "", "abc"}) {
        FakeConsole console = interactive_console(keys);
        RunTime rt(console);
        EXPECT_EQ(exit_status_of([&] { rt.report_fault(Fault(ConversionFault::unexpected_in_real)); }), 9) << keys;
        EXPECT_EQ(console.err, class9_report + "\r\nDo you wish to continue? " + (keys == "n" ? "n" : "") + "\r\n");
    }
}

// The console is interactive and a y is waiting, so a question would let the run go on. This fault
// must end it with status 12 before any key is read.
TEST(ReportFault, MiscellaneousSubclassZeroNeverAsks) {
    FakeConsole console = interactive_console("y");
    RunTime rt(console);
    EXPECT_EQ(exit_status_of([&] { rt.report_fault(Fault(MiscellaneousFault::ends_without_question)); }), 12);
    EXPECT_EQ(console.err, "\r\n\r\nRuntime Error(s) detected --\r\nClass 12 -- MISCELLANEOUS ERROR subclass 0\r\n");
    EXPECT_EQ(console.keys_read, 0u);
}

// The read faults in the test below, and in its redirected run the fault ends the run, so the
// values left in these variables do not matter.
void read_one_observation(RunTime& rt) {
    double conc = 0.0;
    double rate = 0.0;
    std::int32_t type = 0;
    rt.read_free_form(7, {conc, rate, type}, true);
}

TEST(ReportFault, AFaultOfAChannelEndsTheRunThroughTheReport) {
    TempDir dir;
    FakeConsole console;
    RunTime rt(console);
    const std::string data = (dir.path() / "ch4mm.dat").string();
    rt.open_channel(7, data);
    // The directory is new and has no ch4mm.dat, so the read faults. The report ends the run by an
    // exception, which run catches and turns into its return value, the class number 10.
    EXPECT_EQ(rt.run(read_one_observation), 10);
    EXPECT_EQ(console.err,
              "\r\n\r\nRuntime Error(s) detected --\r\n"
              "Class 10 -- FILE PROGRAMMING ERROR subclass 36\r\n"
              "  The most recent file error involved: " +
                  data + "\r\n");
    EXPECT_EQ(rt.channels().file_name(7), "") << "closed at the end of the run";
}

// The body that returns normally: run must give status 0 and close the channel just as after a
// stop.
void write_and_return(RunTime& rt) { rt.channels().put_output_record(4, " kept"); }

// Ending the run only unwinds: the channels are closed by run, whether the
// body ends the run or returns.
TEST(Run, ClosesTheChannelsOnlyOnceTheBodyIsLeft) {
    TempDir dir;
    FakeConsole console;
    RunTime rt(console);
    const std::string log = (dir.path() / "logfile.txt").string();
    rt.open_channel(4, log);
    // This stop is made outside run, so the exception unwinds without any cleaning up: the log
    // stays open and the terminal is not restored. The same RunTime can still write to that
    // channel in the run that follows.
    EXPECT_EQ(exit_status_of([&] { rt.stop_run(""); }), 0);
    EXPECT_EQ(rt.channels().file_name(4), log);
    EXPECT_EQ(console.terminal_restores, 0);

    EXPECT_EQ(rt.run(write_and_return), 0);
    EXPECT_EQ(rt.channels().file_name(4), "");
    EXPECT_EQ(read_file(log), " kept\r\n");
    EXPECT_GE(console.terminal_restores, 1);
}

TEST(RunTime, WritesAndReadsThroughItsChannels) {
    FakeConsole console;
    console.stdout_terminal = true;
    console.stdin_reads = {"0.15\n", "0.05\n"};
    RunTime rt(console);
    // The 1x puts a blank in the first column, which the screen uses up as line control and turns
    // into \r\n. The i3 pads 12 to three places, hence two blanks after the equals sign.
    rt.write_formatted(screen_channel, "(1x,'B = ',i3)", {std::int32_t{12}});
    EXPECT_EQ(console.out, "\r\nB =  12");
    double b = 0.0;
    // One value needs one line, so only "0.15" is used and the second scripted line must not
    // replace it.
    EXPECT_FALSE(rt.read_free_form(keyboard_channel, {b}, false));
    EXPECT_EQ(b, 0.15);
}

TEST(CheckedMath, RaisesTheDomainFaultAndGivesZeroWhenTheRunGoesOn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    RecordingFaults faults;
    // These arguments must raise nothing. Negative zero is not below zero, so its root keeps the
    // sign, and NaN passes through the square root. The logarithm differs: NaN is among its faults
    // below.
    EXPECT_EQ(checked_sqrt(6.25, faults), 2.5);
    EXPECT_EQ(checked_sqrt(inf, faults), inf);
    EXPECT_TRUE(std::signbit(checked_sqrt(-0.0, faults)));
    EXPECT_TRUE(std::isnan(checked_sqrt(nan, faults)));
    EXPECT_EQ(checked_log(1.0, faults), 0.0);
    EXPECT_EQ(checked_log(std::exp(2.0), faults), std::log(std::exp(2.0)));
    EXPECT_TRUE(faults.faults.empty());

    // Any negative argument faults, however small: -1e-300 gets no tolerance for rounding. The
    // logarithm faults at zero of either sign as well. Each fault gives 0.0 when the handler
    // returns.
    EXPECT_EQ(checked_sqrt(-1e-300, faults), 0.0);
    EXPECT_EQ(checked_sqrt(-inf, faults), 0.0);
    EXPECT_EQ(checked_log(0.0, faults), 0.0);
    EXPECT_EQ(checked_log(-0.0, faults), 0.0);
    EXPECT_EQ(checked_log(-2.0, faults), 0.0);
    EXPECT_EQ(checked_log(nan, faults), 0.0);
    ASSERT_EQ(faults.faults.size(), 6u);
    for (std::size_t i = 0; i < faults.faults.size(); ++i) {
        EXPECT_EQ(faults.faults[i].fault_class, FaultClass::floating_point_domain);
        // The order of the calls above matters: the first two faults come from the square root
        // (35), the other four from the logarithm (37).
        EXPECT_EQ(faults.faults[i].subclass, i < 2 ? 35 : 37);
    }
}

TEST(CheckedMath, TheRunTimeReportsThemLikeAnyFault) {
    FakeConsole console = interactive_console("y");
    RunTime rt(console);
    EXPECT_EQ(rt.checked_sqrt(-4.0), 0.0);
    // The logarithm of 1 is a true 0.0 and not a fault's substitute value, so the text below holds
    // only the square root's report.
    EXPECT_EQ(rt.checked_log(1.0), 0.0);
    EXPECT_EQ(console.err,
              "\r\n\r\nRuntime Error(s) detected --\r\n"
              "Class 4 -- FLOATING POINT DOMAIN ERROR subclass 35\r\n"
              "\r\nDo you wish to continue? y\r\n");
    FakeConsole redirected;
    RunTime ending(redirected);
    // Without a terminal there is no question, so the fault ends the run with its class, 4,
    // instead of giving 0.0.
    EXPECT_EQ(exit_status_of([&] { ending.checked_log(0.0); }), 4);
}

}  // namespace
}  // namespace tarnek
