/*
 * Checks a fit's 3 by 3 information matrix and the covariance derived from it against worked
 * numbers. The first tests call model2_information directly on sets of observations. The others
 * run model2_covariance on a RunTime over a fake console: a sound fit returns without a word,
 * while a singular or not semi-definite matrix prints a message, pauses and ends the run through
 * RunEnded. For those endings PauseWatch stands between the run time and the fake console, to
 * catch the state of the log channel at the moment of the pause.
 */
#include "models/model2_covariance.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "models/model2_information.hpp"
#include "runtime/run_time.hpp"
#include "support/fake_console.hpp"
#include "support/observation_sets.hpp"

namespace tarnek {
namespace {

using testing::make_set;
using testing::worked_example;

constexpr double example_b = 0.15;
constexpr double example_k = 0.05;
constexpr double example_v12 = 1.2534435E-5;
constexpr double example_v13 = 4.6074380E-5;

// The fabs keeps the margin positive for negative expected values; a negative margin could never
// be met. An expected value of zero would demand an exact match.
void expect_relative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance);
}

TEST(Model2Information, WorkedExample) {
    std::array<double, 6> info{};
    model2_information(worked_example(), example_b, example_k, example_v12, example_v13, info);
    const std::array<double, 6> expected{2.39341E5, -1.76242E5, 1.74192E5,
                                         1.17910E5, -9.99005E4, 8.67052E4};
    for (std::size_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(p + 1);
        // The expected values have six significant digits, and rounding to six digits shifts a
        // number by at most 5e-6 of its size, as near 1.00000.
        expect_relative(info[p], expected[p], 5e-6);
    }
}

TEST(Model2Information, OtherCarbonTypesChangeNothing) {
    std::array<double, 6> plain{};
    model2_information(worked_example(), example_b, example_k, example_v12, example_v13, plain);

    const ObservationSet mixed =
        make_set({{0.30, 5.0, 14}, {0.05, 0.95, 12}, {0.20, 0.90, 12}, {0.10, 0.3, 0},
                  {0.50, 0.88, 12}, {0.05, 0.07, 13}, {0.20, 0.11, 13}, {0.50, 0.14, 13},
                  {0.70, 0.2, -13}});
    std::array<double, 6> with_others{};
    model2_information(mixed, example_b, example_k, example_v12, example_v13, with_others);
    // An exact comparison: the types 14, 0 and -13 must add nothing at all, not even a rounding
    // difference.
    EXPECT_EQ(with_others, plain);
}

TEST(Model2Information, EveryPositionIsRewritten) {
    std::array<double, 6> info;
    // NaN survives any addition and equals nothing, so an element that was added to instead of
    // assigned, or was skipped, would fail the comparison with zero.
    info.fill(std::numeric_limits<double>::quiet_NaN());
    model2_information(ObservationSet{}, example_b, example_k, 1.0, 1.0, info);
    for (double x : info) EXPECT_EQ(x, 0.0);
}

// A non-interactive console that notes, when the pause begins, whether the log
// channel is still connected.
class PauseWatch final : public Console {
public:
    bool write_stdout(std::string_view bytes) override { return fake.write_stdout(bytes); }
    bool write_stderr(std::string_view bytes) override {
        // The run time needs a console to be built, so run_time is null until the test sets it.
        // The word is found only if it arrives within a single write.
        if (bytes.find("PAUSE") != std::string_view::npos && run_time != nullptr) {
            log_open_at_pause = !run_time->channels().file_name(log_channel).empty();
        }
        return fake.write_stderr(bytes);
    }
    std::ptrdiff_t read_stdin(char* buffer, std::size_t capacity) override {
        return fake.read_stdin(buffer, capacity);
    }
    int read_key() override { return fake.read_key(); }
    bool stdin_is_terminal() const override { return fake.stdin_is_terminal(); }
    bool stdout_is_terminal() const override { return fake.stdout_is_terminal(); }
    void restore_terminal() override { fake.restore_terminal(); }

    static constexpr int log_channel = 4;
    testing::FakeConsole fake;
    RunTime* run_time = nullptr;
    // Starts as true, so that a run without any pause fails the test's check instead of passing
    // it.
    bool log_open_at_pause = true;
};

// A log file of this test's own, removed afterwards.
class Model2Covariance : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() /
               ("tarnek-models-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        log_path_ = (dir_ / "logfile.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::string log_path_;
};

TEST_F(Model2Covariance, WorkedExampleReturnsTheCovariance) {
    testing::FakeConsole console;
    RunTime rt(console);
    std::array<double, 6> covariance;
    covariance.fill(std::numeric_limits<double>::quiet_NaN());
    model2_covariance(rt, worked_example(), covariance, example_b, example_k, example_v12,
                      example_v13);

    // The six numbers are the lower triangle of a symmetric matrix, row by row, with the diagonal
    // at indices 0, 2 and 5. This is the inverse of the information matrix above: its first row
    // times the first column here is 4.65731 - 2.34411 - 1.31322, or 1 within rounding.
    const std::array<double, 6> expected{1.94589E-5,  1.33005E-5, 2.60149E-5,
                                         -1.11375E-5, 1.18868E-5, 4.03749E-5};
    for (std::size_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(p + 1);
        expect_relative(covariance[p], expected[p], 5e-6);
    }
    EXPECT_EQ(console.out, "");
    EXPECT_EQ(console.err, "");
}

constexpr std::string_view singular_message =
    " Nullity is  1 which is not zero so information\r\n"
    " matrix is singular and standard errors are not available.\r\n"
    " This should only happen for ill-conditioned or, more likely\r\n"
    " small datasets.  Too few points for one of the types of \r\n"
    " methane production will make data set small in this sense.\r\n"
    " The program now stops.\r\n";

constexpr std::string_view not_semi_definite_message =
    " The information matrix is not positive semi-definite,\r\n"
    " so standard errors are not available.\r\n"
    " The program now stops.\r\n";

struct EndingCase {
    const char* name;
    ObservationSet data;
    double v12;
    double v13;
    std::string_view screen;
};

TEST_F(Model2Covariance, NoStandardErrorsEndsTheRun) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two observations give a matrix of rank 2 at most for three parameters, hence the nullity of
    // 1 in the message.
    const ObservationSet one_each = make_set({{0.1, 0.9, 12}, {0.2, 0.1, 13}});
    const std::array<EndingCase, 5> cases{{
        {"one observation per series", one_each, 1.0, 1.0, singular_message},
        // A zero 13C variance gives a zero pivot and then a fault: the zero
        // pivot is what is reported.
        {"zero 13C variance", worked_example(), example_v12, 0.0, singular_message},
        {"not-a-number 12C variance", worked_example(), nan, example_v13,
         not_semi_definite_message},
        {"negative 12C variance", worked_example(), -example_v12, example_v13,
         not_semi_definite_message},
        {"not-a-number 13C variance", worked_example(), example_v12, nan,
         not_semi_definite_message},
    }};
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PauseWatch console;
        RunTime rt(console);
        console.run_time = &rt;
        // Opened before the call, so that a channel found closed at the pause was closed by the
        // ending itself, and so that the file exists when its size is read.
        rt.open_channel(PauseWatch::log_channel, log_path_);
        std::array<double, 6> covariance{};
        // Not a status the test accepts, so the 0 expected below can only come from the exception.
        int exit_status = -1;
        try {
            model2_covariance(rt, c.data, covariance, example_b, example_k, c.v12, c.v13);
            ADD_FAILURE() << "returned without standard errors";
        } catch (const RunEnded& ended) {
            exit_status = ended.exit_status;
        }
        EXPECT_EQ(exit_status, 0);
        EXPECT_EQ(console.fake.out, c.screen);
        EXPECT_EQ(console.fake.err, "\r\nPAUSE \r\n\r\nSTOP \r\n");
        EXPECT_FALSE(console.log_open_at_pause);
        // The message is for the screen only.
        EXPECT_EQ(std::filesystem::file_size(log_path_), 0u);
    }
}

}  // namespace
}  // namespace tarnek
