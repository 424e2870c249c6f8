// The observation file and the keyboard answers, through the real program.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process_run.hpp"

namespace fs = std::filesystem;
using tarnek::testing::read_file;
using tarnek::testing::TempDir;
using tarnek::testing::write_file;

namespace {

// Runs the built program in a temporary directory with a chosen observation file and keyboard
// text, and judges it by its exit status, log and error output. The expected log is put together
// from the fixed banner and an echo of the observations that should have been accepted, so a wrong
// count, a lost row or a changed layout all show up as a difference. The keyboard tests use the
// example data instead, so that the answers alone decide the outcome.
const fs::path example_run = fs::path(TARNEK_TEST_DATA) / "runs" / "example";

const std::string banner =
    " **********   TARNEK   **********\r\n \r\n"
    " A program to fit linked equations of Michaelis-Menten type\r\n"
    " to data on methane production\r\n \r\n \r\n \r\n";

std::string echo(int count, const std::vector<std::string>& lines) {
    std::string count_field = std::to_string(count);
    // The count is right-aligned in three places: 2 becomes two blanks and a 2, 80 becomes one
    // blank and 80. It must have at most three digits, because the unsigned subtraction would wrap
    // round for a longer one.
    count_field.insert(0, 3 - count_field.size(), ' ');
    std::string log = " Analysis is based on " + count_field +
                      " data points\r\n \r\n These are listed below in order: substrate "
                      "concentration, CH4 production rate and carbon type\r\n \r\n \r\n";
    for (const std::string& line : lines) log += line + "\r\n";
    return log + " \r\n \r\n \r\n";
}

struct Outcome {
    // For a run ended by a fault this is the fault's class, such as 9 for a conversion fault or 10
    // for missing input.
    int status;
    std::string log;
    std::string stderr_text;
};

// Standard input is a file here, not a terminal. The log and error output are read into strings
// before the temporary directory goes out of scope.
Outcome run(const std::string& observations, const std::string& keyboard) {
    TempDir dir;
    write_file(dir.path() / "ch4mm.dat", observations);
    write_file(dir.path() / "keyboard.txt", keyboard);
    const int status = tarnek::testing::run_in_directory(TARNEK_BINARY, dir.path(), dir.path() / "keyboard.txt");
    return {status, read_file(dir.path() / "logfile.txt"), read_file(dir.path() / "stderr")};
}

struct ObservationCase {
    const char* name;
    std::string file;
    int count;
    std::vector<std::string> listed;
};

// With no keyboard answers the run ends at the first prompt (fault 10/52), so
// the log holds exactly the banner and the echo of the observations.
TEST(ObservationFile, IsReadToItsEndAndListedInTheLog) {
    // A listed row is 45 characters: one blank, two 20-wide numbers with six decimals, and the
    // carbon type in four places.
    const std::string line_12 = "             0.050000            0.950000  12";
    const std::string line_13 = "             0.200000            0.110000  13";
    // An observation takes three values, going on to further lines when one runs short, and the
    // next observation starts on a new line. So "0.05 0.95" followed by "12 0.2 0.11 13" gives one
    // row, the values after 12 being dropped. An observation cut short by the end of the file is
    // not counted, and a carbon type other than 12 or 13 is still listed.
    const ObservationCase cases[] = {
        {"lines of three values", "0.05 0.95 12\n0.2 0.11 13\n", 2, {line_12, line_13}},
        {"empty file", "", 0, {}},
        {"only empty lines", "\n\r\n\n", 0, {}},
        {"last line with two values", "0.05 0.95 12\n0.2 0.11\n", 1, {line_12}},
        {"no line end at the end", "0.05 0.95 12\r\n0.2 0.11 13", 2, {line_12, line_13}},
        {"lone CR line ends", "0.05 0.95 12\r0.2 0.11 13\r", 2, {line_12, line_13}},
        {"values across lines", "0.05\n0.95\n12\n0.2,0.11\t13\n", 2, {line_12, line_13}},
        {"rest of the last line ignored", "0.05 0.95\n12 0.2 0.11 13\n", 1, {line_12}},
        {"other carbon type", "0.3 5.0 14\n", 1, {"             0.300000            5.000000  14"}},
        {"empty entry keeps 0", "0.5,,12\n", 1, {"             0.500000            0.000000  12"}},
        {"Ctrl-Z line ends the file", "0.05 0.95 12\n\x1a\n0.2 0.11 13\n", 1, {line_12}},
    };
    for (const ObservationCase& c : cases) {
        const Outcome r = run(c.file, "");
        EXPECT_EQ(r.status, 10) << c.name;
        EXPECT_EQ(r.log, banner + echo(c.count, c.listed)) << c.name;
    }
}

TEST(ObservationFile, EightyObservationsAreAllKept) {
    std::string file;
    std::vector<std::string> listed;
    for (int i = 1; i <= 80; ++i) {
        // Odd rows get carbon type 12 and even rows 13, so neighbouring rows differ and a shifted
        // or repeated row would show in the log.
        file += "0.05 0.95 " + std::string(i % 2 ? "12" : "13") + "\n";
        listed.push_back("             0.050000            0.950000  " + std::string(i % 2 ? "12" : "13"));
    }
    const Outcome r = run(file, "");
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.log, banner + echo(80, listed));
}

TEST(ObservationFile, AMalformedValueIsAConversionFaultNamingTheFile) {
    const Outcome r = run("0.05 abc 12\n", "");
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.stderr_text,
              "\r\n\r\nRuntime Error(s) detected --\r\n"
              "Class 9 -- I/O CONVERSION OR FORMAT ERROR subclass 54\r\n");
}

TEST(KeyboardAnswers, EmptyLinesAreWaitedPast) {
    TempDir dir;
    fs::copy_file(example_run / "ch4mm.dat", dir.path() / "ch4mm.dat");
    fs::permissions(dir.path() / "ch4mm.dat", fs::perms::owner_read | fs::perms::owner_write);
    // The empty line and the line of blanks come before the answer for B, and another empty line
    // before the answer for K. Since stdout must also match the recorded run, skipping them may
    // not print anything extra.
    write_file(dir.path() / "keyboard.txt", "\n  \n0.15\n\n0.05\n");
    EXPECT_EQ(tarnek::testing::run_in_directory(TARNEK_BINARY, dir.path(), dir.path() / "keyboard.txt"), 0);
    for (const char* name : {"logfile.txt", "output.txt", "resids.dat", "stdout"}) {
        EXPECT_EQ(read_file(example_run / "expected" / name), read_file(dir.path() / name)) << "in " << name;
    }
}

TEST(KeyboardAnswers, AMalformedAnswerEndsTheRunWithStatusNine) {
    // The observations are the valid example data, so the fault can only come from the answer. The
    // number is not accepted up to the x: 0.15x is rejected as a whole.
    const Outcome r = run(read_file(example_run / "ch4mm.dat"), "0.15x\n0.05\n");
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.stderr_text,
              "\r\n\r\nRuntime Error(s) detected --\r\n"
              "Class 9 -- I/O CONVERSION OR FORMAT ERROR subclass 54\r\n");
}

}  // namespace
