// Reading the observation file when the user lets the run go on after a fault.

#include "tarnek/run/observations.hpp"

#include <string>

#include <gtest/gtest.h>

#include "support/fake_console.hpp"
#include "support/process_run.hpp"
#include "tarnek/run/channels.hpp"
#include "tarnek/run_time/run_ended.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace {

using tarnek::ObservationSet;
using tarnek::RunTime;
using tarnek::testing::FakeConsole;
using tarnek::testing::TempDir;

// A fault is followed by a question only when both streams are on a terminal; the keys are then
// the answers, taken in order.
FakeConsole interactive_console(const std::string& keys) {
    FakeConsole console;
    console.stdin_terminal = console.stdout_terminal = true;
    console.keys = keys;
    return console;
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" is in "aaa" twice.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ReadObservations, MoreThanEightyKeepsTheFirstEightyWhenTheRunGoesOn) {
    TempDir dir;
    std::string file;
    // Each concentration is its own record number, so a conc of 80.0 in obs[79] shows that record
    // 80 filled the last slot.
    for (int i = 1; i <= 85; ++i) file += std::to_string(i) + " 0.5 12\n";
    tarnek::testing::write_file(dir.path() / "ch4mm.dat", file);
    // One key answers the one question expected. A second fault would find no key left, which
    // counts as N and ends the run with an exception.
    FakeConsole console = interactive_console("y");
    RunTime rt(console);
    rt.open_channel(tarnek::observation_channel, (dir.path() / "ch4mm.dat").string());
    rt.open_channel(tarnek::log_channel, (dir.path() / "logfile.txt").string());
    ObservationSet data;
    tarnek::read_observations(rt, data);
    EXPECT_EQ(data.n_obs, 80);
    EXPECT_EQ(data.obs[79].conc, 80.0);
    EXPECT_EQ(count(tarnek::testing::read_file(dir.path() / "logfile.txt"), "only the first 80 can be analysed."), 1u);
    EXPECT_EQ(rt.channels().file_name(tarnek::observation_channel), "");  // closed
    EXPECT_EQ(count(console.out, "only the first 80 can be analysed."), 1u);
    EXPECT_EQ(count(console.err, "Class 7 -- BOUNDS ERROR subclass 1\r\n"), 1u);
}

TEST(ReadObservations, AMissingFileFaultsAtEveryReadAndNeverOverrunsTheCapacity) {
    TempDir dir;
    // These are more keys than the 81 questions, so the reading ends at its own limit and not
    // because the keys run out.
    FakeConsole console = interactive_console(std::string(200, 'y'));
    RunTime rt(console);
    rt.open_channel(tarnek::observation_channel, (dir.path() / "ch4mm.dat").string());
    ObservationSet data;
    tarnek::read_observations(rt, data);
    // Each Y abandons one read, which counts; the 81st read ends the reading.
    EXPECT_EQ(count(console.err, "subclass 36\r\n"), 81u);
    EXPECT_EQ(data.n_obs, 80);
    EXPECT_EQ(data.obs[0].conc, 0.0);
    // The test never writes this file, so finding it shows that opening or reading it created it.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ch4mm.dat"));
}

TEST(ReadObservations, AMissingFileEndsTheRunWithStatusTenAtTheAnswerN) {
    TempDir dir;
    // The two Y answers abandon the first two reads and the N ends the run at the third, hence the
    // three reports counted below.
    FakeConsole console = interactive_console("yyn");
    RunTime rt(console);
    rt.open_channel(tarnek::observation_channel, (dir.path() / "ch4mm.dat").string());
    ObservationSet data;
    try {
        tarnek::read_observations(rt, data);
        FAIL() << "the run went on";
    } catch (const tarnek::RunEnded& ended) {
        EXPECT_EQ(ended.exit_status, 10);
    }
    EXPECT_EQ(count(console.err, "Class 10 -- FILE PROGRAMMING ERROR subclass 36\r\n"), 3u);
}

}  // namespace
