// The likelihood-ratio tests: P-values from the statistics, and the report.

#include "tarnek/run/lr_tests.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "support/fake_console.hpp"
#include "support/process_run.hpp"
#include "tarnek/run_time/run_ended.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace {

using tarnek::RunEnded;
using tarnek::RunTime;
using tarnek::testing::FakeConsole;

// Checks the P-value function alone, then the report built on it, against a fake console that
// captures both output streams. A negative statistic raises a domain fault, and the console
// decides what follows: with terminals and a waiting key the run goes on, without them RunEnded is
// thrown. The report test also connects a real file to channel 4, since the same text must reach
// screen and log.
struct PValueCase {
    double statistic;
    double p_value;
    double tolerance;
};

TEST(LikelihoodRatioTests, PValueIsTheChiSquareUpperTailWithOneDegreeOfFreedom) {
    // A tolerance of 0.0 demands the exact value. The true tail at 161.3 is tiny but not zero, so
    // the function has to return a plain 0 for statistics that large.
    const PValueCase cases[] = {
        {3.841459, 0.05, 5e-7}, {6.634897, 0.01, 5e-7}, {10.0, 0.0015654, 5e-7},
        {0.0, 1.0, 0.0},        {161.3, 0.0, 0.0},      {1000.0, 0.0, 0.0},
    };
    FakeConsole console;
    RunTime rt(console);
    for (const PValueCase& c : cases) {
        EXPECT_NEAR(tarnek::chi_square1_p_value(rt, c.statistic), c.p_value, c.tolerance)
            << "statistic " << c.statistic;
    }
    EXPECT_EQ(console.err, "");
}

TEST(LikelihoodRatioTests, NegativeStatisticIsADomainFaultAndGivesPOneWhenTheRunGoesOn) {
    FakeConsole console;
    // Both streams must count as terminals for the fault to be answered from the keys; the y lets
    // the run continue, so a value is returned at all.
    console.stdin_terminal = console.stdout_terminal = true;
    console.keys = "y";
    RunTime rt(console);
    EXPECT_EQ(tarnek::chi_square1_p_value(rt, -0.5), 1.0);
    EXPECT_NE(console.err.find("Class 4 -- FLOATING POINT DOMAIN ERROR subclass 35\r\n"), std::string::npos);
}

TEST(LikelihoodRatioTests, NegativeStatisticEndsANonInteractiveRunWithStatusFour) {
    FakeConsole console;
    RunTime rt(console);
    try {
        tarnek::report_lr_tests(rt, 1.0, 2.0, 0.0);
        FAIL() << "the run went on";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exit_status, 4);
    }
    EXPECT_EQ(console.out, "");  // the report's values come before its first line
}

TEST(LikelihoodRatioTests, ReportGoesToTheScreenThenTheLogAndThePauseComesAfterBoth) {
    tarnek::testing::TempDir dir;
    const auto log = dir.path() / "logfile.txt";
    FakeConsole console;
    RunTime rt(console);
    rt.open_channel(4, log.string());
    // The third value lies 0.5 below the others, and twice that difference gives the statistic 1.0
    // with P 0.3173. The two equal values give 0.0 and P 1.0.
    tarnek::report_lr_tests(rt, -90.0, -90.0, -90.5);
    const std::string expected =
        " \r\n \r\n **** Likelihood ratio tests ****\r\n"
        " Test for equal residual variances:\r\n"
        " likelihood ratio statistic =          0.0000 P-value =   1.0000\r\n \r\n"
        " Test for non-constant total methane production:\r\n"
        " likelihood ratio statistic =          1.0000 P-value =   0.3173\r\n \r\n";
    EXPECT_EQ(console.out, expected);
    // Closing the channel first makes sure the file holds all records when it is read back.
    rt.close_channel(4);
    EXPECT_EQ(tarnek::testing::read_file(log), expected);
    EXPECT_EQ(console.err, "\r\nPAUSE \r\n");
}

}  // namespace
