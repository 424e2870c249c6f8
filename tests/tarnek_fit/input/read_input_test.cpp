// Telling the two kinds of input apart, and reading files and standard input.

#include "tarnek_fit/input/read_input.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "data_set_checks.hpp"
#include "support/process_run.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedSet;

struct LayoutCase {
    const char* contents;
    bool header;
};

TEST(ReadInput, AHeaderIsAFirstFieldThatIsNoNumber) {
    const LayoutCase cases[] = {
        {"conc,rate,type\n", true},
        {"\"conc\",rate,type\n", true},
        {"Sample,conc,rate,type\n", true},
        {"abc 1 2\n", true},
        {"0.5 1 12\n", false},
        {"  \n\n 1e5,2,3\n", false},
        {"8.4d-01\t1 12\n", false},
        {",1,12\n", false},         // an empty entry
        {"/\n", false},             // a read ended at once
        {"3*1.5 12\n", false},      // a repeat count
        {"1e99999 2 12\n", false},  // a number the reader refuses: it says why
        {"", false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.contents);
        EXPECT_EQ(begins_with_header(c.contents), c.header);
    }
}

TEST(ReadInput, ReadsEachKindWithItsOwnReader) {
    // Without a header even a comma-separated file is free-form: three values a line.
    testing::expect_sets(read_data_sets("a.csv", "1,2,12\n3,4,13\n"), {{"a.csv", {{1, 2, 12}, {3, 4, 13}}, {1, 2}}});
    EXPECT_EQ(read_data_sets("a.csv", "1,2,12,B\n")[0].error,
              "a.csv:1:8: more than the three values of an observation on the line, found 'B'");
    testing::expect_sets(read_data_sets("b.csv", "sample,conc,rate,type\nB,1,2,12\nC,3,4,13\n"),
                         {{"b.csv:B", {{1, 2, 12}}, {2}}, {"b.csv:C", {{3, 4, 13}}, {3}}});
    // A byte order mark, as spreadsheets write, is no part of the first field.
    testing::expect_sets(read_data_sets("c.csv",
                                        "\xEF\xBB\xBF"
                                        "conc,rate,type\n1,2,12\n"),
                         {{"c.csv", {{1, 2, 12}}, {2}}});
    testing::expect_sets(read_data_sets("d.dat",
                                        "\xEF\xBB\xBF"
                                        "1 2 12\n"),
                         {{"d.dat", {{1, 2, 12}}, {1}}});
}

TEST(ReadInput, FilesThatCannotBeReadGiveOneDataSetWithTheReason) {
    testing::TempDir dir;
    const std::string missing = (dir.path() / "missing.dat").string();
    const std::string empty = (dir.path() / "empty.dat").string();
    testing::write_file(empty, "");
    const std::string header_only = (dir.path() / "header.csv").string();
    testing::write_file(header_only, "conc,rate,type\r\n");
    const std::string directory = dir.path().string();

    testing::expect_failure(read_input_file(missing), missing, missing + ": cannot open: No such file or directory");
    testing::expect_failure(read_input_file(directory), directory, directory + ": is a directory");
    testing::expect_failure(read_input_file(empty), empty, empty + ": no observations");
    testing::expect_failure(read_input_file(header_only), header_only, header_only + ": no observations");
}

// Limits on a line and on a data set, not on a file: past one, the file or
// the data set fails with the reason, at once.
TEST(ReadInput, RefusesWhatCannotBeLegitimate) {
    testing::TempDir dir;
    const std::string long_line = (dir.path() / "long.dat").string();
    testing::write_file(long_line, "1 2 12\r\n3 4 13\r\n" + std::string(11, '5') + " 6 13\n");
    InputOptions limits;
    limits.max_line = 10;
    testing::expect_failure(read_input_file(long_line, limits), long_line,
                            long_line + ":3: a line longer than 10 bytes (--max-line sets the limit)");
    // A device that never ends: stopped by its first line.
    testing::expect_failure(read_input_file("/dev/zero"), "/dev/zero",
                            "/dev/zero:1: a line longer than 1048576 bytes (--max-line sets the limit)");
    // A record of many short lines, held together by a quote never closed.
    std::string lines_in_quotes = "conc,rate,type\n\"";
    for (int i = 0; i < 10; ++i) lines_in_quotes += "1,2,3\n";
    testing::expect_failure(read_data_sets("q.csv", lines_in_quotes, limits), "q.csv",
                            "q.csv:2:1: unterminated quoted field within 10 bytes (--max-line sets the limit)");
    limits.max_observations = 2;
    const std::vector<InputDataSet> sets =
        read_data_sets("s.csv", "sample,conc,rate,type\nA,1,2,12\nA,1,2,13\nB,1,2,12\nB,1,2,13\nB,1,2,13\n", limits);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].error, "");
    EXPECT_EQ(sets[1].error, "s.csv:B: more than 2 observations (--max-observations sets the limit)");
}

// A path is shown made safe, and the file still opened by its own bytes.
TEST(ReadInput, APathIsShownSafe) {
    testing::TempDir dir;
    const std::string path = (dir.path() / "a\x1b[2Jb\xff.dat").string();
    testing::write_file(path, "1 2 12\n");
    const std::vector<InputDataSet> sets = read_input_file(path);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, dir.path().string() + "/a\\x1B[2Jb\xEF\xBF\xBD.dat");
    EXPECT_EQ(sets[0].observations.size(), 1u);
}

TEST(ReadInput, ReadsAFileNamedByItsPath) {
    testing::TempDir dir;
    const std::string path = (dir.path() / "ch4mm.dat").string();
    testing::write_file(path, " 0.005   0.9786  12\n 0.010   0.9753  13\n");
    testing::expect_sets(read_input_file(path), {{path, {{0.005, 0.9786, 12}, {0.010, 0.9753, 13}}, {1, 2}}});
}

// Puts a file on standard input for the life of the object.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const fs::path& file)
        : saved_(::dup(STDIN_FILENO)), file_(::open(file.c_str(), O_RDONLY)) {
        ::dup2(file_, STDIN_FILENO);
    }
    ~StandardInputFrom() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        ::close(file_);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int saved_;
    int file_;
};

TEST(ReadInput, ADashIsStandardInputNamedStdin) {
    testing::TempDir dir;
    testing::write_file(dir.path() / "in.csv", "sample,conc,rate,type\nA,1,2,12\n");
    const StandardInputFrom input(dir.path() / "in.csv");
    testing::expect_sets(read_input_file("-"), {{"stdin:A", {{1, 2, 12}}, {2}}});
}

}  // namespace
}  // namespace tarnek
