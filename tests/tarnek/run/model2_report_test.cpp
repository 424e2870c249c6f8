// The Model II report when the information matrix gives no standard errors:
// the message on the screen, the log closed before the pause, then the stop.

#include "tarnek/run/model2_report.hpp"

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_console.hpp"
#include "support/process_run.hpp"
#include "tarnek/run/channels.hpp"
#include "tarnek/run_time/run_ended.hpp"
#include "tarnek/run_time/run_time.hpp"
#include "tarnek/terminal/console.hpp"

namespace tarnek {
namespace {

// A non-interactive console that notes, when the pause begins, whether the log
// channel is still connected.
class PauseWatch final : public Console {
public:
    bool write_stdout(std::string_view bytes) override { return fake.write_stdout(bytes); }
    bool write_stderr(std::string_view bytes) override {
        if (bytes.find("PAUSE") != std::string_view::npos && run_time != nullptr) {
            log_open_at_pause = !run_time->channels().file_name(log_channel).empty();
        }
        return fake.write_stderr(bytes);
    }
    std::ptrdiff_t read_stdin(char* buffer, std::size_t capacity) override { return fake.read_stdin(buffer, capacity); }
    int read_key() override { return fake.read_key(); }
    bool stdin_is_terminal() const override { return fake.stdin_is_terminal(); }
    bool stdout_is_terminal() const override { return fake.stdout_is_terminal(); }
    void restore_terminal() override { fake.restore_terminal(); }

    testing::FakeConsole fake;
    RunTime* run_time = nullptr;
    bool log_open_at_pause = true;
};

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
    std::vector<Observation> data;
    std::string_view screen;
};

TEST(Model2Report, NoStandardErrorsEndsTheRunAfterTheMessage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<EndingCase> cases = {
        // B and K cannot be told apart when each series has one concentration.
        {"one concentration per series",
         {{0.05, 0.95, 12}, {0.05, 0.93, 12}, {0.20, 0.10, 13}, {0.20, 0.12, 13}},
         singular_message},
        // The 12C variance is 0: besides the zero pivot the inversion faults,
        // and the zero pivot is what is reported.
        {"one observation per series", {{0.1, 0.9, 12}, {0.2, 0.1, 13}}, singular_message},
        {"a not-a-number rate",
         {{0.05, nan, 12}, {0.20, 0.90, 12}, {0.50, 0.88, 12}, {0.05, 0.07, 13}, {0.20, 0.11, 13}, {0.50, 0.14, 13}},
         not_semi_definite_message},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const std::filesystem::path log = dir.path() / "logfile.txt";
        PauseWatch console;
        RunTime rt(console);
        console.run_time = &rt;
        rt.open_channel(residual_channel, (dir.path() / "resids.dat").string());
        rt.open_channel(log_channel, log.string());
        int exit_status = -1;
        try {
            report_model2(rt, c.data, 0.15, 0.05);
        } catch (const RunEnded& ended) {
            exit_status = ended.exit_status;
        }
        EXPECT_EQ(exit_status, 0);
        EXPECT_EQ(console.fake.out, c.screen);
        EXPECT_EQ(console.fake.err, "\r\nPAUSE \r\n\r\nSTOP \r\n");
        EXPECT_FALSE(console.log_open_at_pause);
        // The message is for the screen only.
        EXPECT_EQ(std::filesystem::file_size(log), 0u);
    }
}

}  // namespace
}  // namespace tarnek
