// The data sets of many files, read one at a time: exactly those that
// reading each whole file gives, in the same order.

#include "tarnek_fit/input/input_stream.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "data_set_checks.hpp"
#include "input_cases.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/input/read_input.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::CaseFile;
using testing::InputCase;
using testing::RecordedSet;

InputOptions with_max_line(std::size_t bytes) {
    InputOptions options;
    options.max_line = bytes;
    return options;
}

InputOptions with_max_observations(std::size_t count) {
    InputOptions options;
    options.max_observations = count;
    return options;
}

InputOptions data_sheet() {
    InputOptions options;
    options.sheet = "Data";
    return options;
}

std::vector<InputCase> input_cases() {
    const std::string workbook = testing::read_file(fs::path(TARNEK_TEST_DATA) / "fit/xlsx/openpyxl_observations.xlsx");
    return {
        {"contiguous samples, units, an unused column, a missing rate",
         {{"@/a.csv",
           "sample,conc (mM),rate [nmol g-1 h-1],type,vial\nA,1,2,12,x\nA,3,4,13,y\nB,5,6,12,z\nB,NA,7,13,w\n"}},
         {{"@/a.csv:A", {{1, 2, 12}, {3, 4, 13}}, {2, 3}, "", {"the column 'vial' is not used"}, "mM", "nmol g-1 h-1"},
          {"@/a.csv:B",
           {{5, 6, 12}},
           {4},
           "",
           {"the column 'vial' is not used", "1 observation with a missing concentration or rate is left out (line 5)"},
           "mM",
           "nmol g-1 h-1"}}},
        {"interleaved samples",
         {{"@/b.csv", "sample,conc,rate,type\nA,1,2,12\nB,3,4,13\nA,5,6,13\nC,0.5,1e-3,12\nB,7,8,12\n"}},
         {{"@/b.csv:A", {{1, 2, 12}, {5, 6, 13}}, {2, 4}, "", {}},
          {"@/b.csv:B", {{3, 4, 13}, {7, 8, 12}}, {3, 6}, "", {}},
          {"@/b.csv:C", {{0.5, 0.001, 12}}, {5}, "", {}}}},
        {"no sample column: a byte order mark, CR LF, semicolons and decimal commas",
         {{"@/c.csv",
           "\xEF\xBB\xBF"
           "conc;rate;type\r\n0,5;2;12\r\n\r\n1;-0,0;13\r\n"}},
         {{"@/c.csv", {{0.5, 2, 12}, {1, -0.0, 13}}, {2, 4}, "", {}}}},
        {"an observation file",
         {{"@/d.dat", " 0.005   0.9786  12\n 0.010   0.9753  13\n-0.0 1d-3 13\n"}},
         {{"@/d.dat",
           {{0.0050000000000000001, 0.97860000000000003, 12}, {0.01, 0.97529999999999994, 13}, {-0.0, 0.001, 13}},
           {1, 2, 3},
           "",
           {}}}},
        {"a workbook",
         {{"@/book.xlsx", workbook}},
         {{"@/book.xlsx:A",
           {{0.050000000000000003, 0.90000000000000002, 12},
            {0.050000000000000003, 0.10000000000000001, 13},
            {1, 0.29999999999999999, 13}},
           {2, 3, 8},
           "",
           {"the columns 'date', 'note' are not used",
            "1 observation with a missing concentration or rate is left out (row 5)"},
           "mM",
           "nmol g-1 h-1"},
          {"@/book.xlsx:B", {}, {}, "@/book.xlsx:Data!D7: expected a number, found 'n.d.'", {}, "mM", "nmol g-1 h-1"}},
         data_sheet()},
        {"a bad value fails its own sample only",
         {{"@/e.csv", "sample,conc,rate,type\nA,1,2,12\nB,x,2,12\nB,1,2,13\nC,1,2,12\nC,-1,2,13\n"}},
         {{"@/e.csv:A", {{1, 2, 12}}, {2}, "", {}},
          {"@/e.csv:B", {}, {}, "@/e.csv:3:3: expected a number, found 'x'", {}},
          {"@/e.csv:C", {}, {}, "@/e.csv:6:3: a concentration cannot be negative, found '-1'", {}}}},
        {"rows whose sample cannot be told, between samples and among them",
         {{"@/f.csv", "sample,conc,rate,type\nA,1,2,12\n,1,2,13\nB,1,2,12\nB,1\n"},
          {"@/g.csv", "sample,conc,rate,type\nA,1,2,12\n,1,2,13\nA,3,4,13\n,5,6,12\n"}},
         {{"@/f.csv:A", {{1, 2, 12}}, {2}, "", {}},
          {"@/f.csv:", {}, {}, "@/f.csv:3:1: empty sample name", {}},
          {"@/f.csv:B", {}, {}, "@/f.csv:5: expected 4 fields, found 2", {}},
          {"@/g.csv:A", {{1, 2, 12}, {3, 4, 13}}, {2, 4}, "", {}},
          {"@/g.csv:", {}, {}, "@/g.csv:3:1: empty sample name", {}}}},
        {"a quote never closed, after two samples",
         {{"@/h.csv", "sample,conc,rate,type\nA,1,2,12\nB,1,2,12\nC,\"1,2,12\nD,1,2,12\n"}},
         {{"@/h.csv", {}, {}, "@/h.csv:4:3: unterminated quoted field", {}}}},
        {"a line too long, after two samples",
         {{"@/i.csv", "sample,conc,rate,type\nA,1,2,12\nB,1,2,12\nC,1,2,12,       a long note\nD,1,2,12\n"}},
         {{"@/i.csv", {}, {}, "@/i.csv:4: a line longer than 24 bytes (--max-line sets the limit)", {}}},
         with_max_line(24)},
        {"a quoted note over lines, and a quote held open past the limit by short lines",
         {{"@/j.csv", "sample,conc,rate,type,note\nA,1,2,12,\"one\r\ntwo\"\nA,3,4,13,x\nB,1,2,12,\"1\n2\"\n"},
          {"@/j2.csv",
           "sample,conc,rate,type,note\nA,1,2,12,\"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\"\nB,1,2,12\n"}},
         {{"@/j.csv:A", {{1, 2, 12}, {3, 4, 13}}, {2, 4}, "", {"the column 'note' is not used"}},
          {"@/j.csv:B", {{1, 2, 12}}, {5}, "", {"the column 'note' is not used"}},
          {"@/j2.csv",
           {},
           {},
           "@/j2.csv:2:10: unterminated quoted field within 30 bytes (--max-line sets the limit)",
           {}}},
         with_max_line(30)},
        {"files that cannot be read, among files that can",
         {{"@/k.dat", "1 2 12\n"},
          {"@/missing.csv", "", false},
          {"@/", "", false},
          {"@/l.csv", "sample,conc,rate,type\nZ,1,2,13\n"}},
         {{"@/k.dat", {{1, 2, 12}}, {1}, "", {}},
          {"@/missing.csv", {}, {}, "@/missing.csv: cannot open: No such file or directory", {}},
          {"@/", {}, {}, "@/: is a directory", {}},
          {"@/l.csv:Z", {{1, 2, 13}}, {2}, "", {}}}},
        {"too many observations in one sample",
         {{"@/m.csv", "sample,conc,rate,type\nA,1,2,12\nA,1,2,13\nB,1,2,12\nB,1,2,13\nB,1,2,13\nC,1,2,12\n"}},
         {{"@/m.csv:A", {{1, 2, 12}, {1, 2, 13}}, {2, 3}, "", {}},
          {"@/m.csv:B", {}, {}, "@/m.csv:B: more than 2 observations (--max-observations sets the limit)", {}},
          {"@/m.csv:C", {{1, 2, 12}}, {7}, "", {}}},
         with_max_observations(2)},
        {"a header that cannot be read, and a line too long after it",
         {{"@/n.csv", "sample,conc,type\nA,1,12\nA,1,13,  a long note\n"}, {"@/o.csv", "sample,conc,type\nA,1,12\n"}},
         {{"@/n.csv", {}, {}, "@/n.csv:3: a line longer than 16 bytes (--max-line sets the limit)", {}},
          {"@/o.csv",
           {},
           {},
           "@/o.csv:1: missing column 'rate' (accepted: conc or concentration, rate, type or carbon_type, and "
           "optionally sample, in any case, each with its unit in parentheses or brackets if wanted)",
           {}}},
         with_max_line(16)},
        {"Ctrl-Z ends the text, and a line too long after it still fails the file",
         {{"@/p.csv", "sample,conc,rate,type\nA,1,2,12\n\x1a\nB,1,2,12,xxxxxxxxxxxxxxxxxxxxxxxx\n"},
          {"@/q.csv", "sample,conc,rate,type\nA,1,2,12\n\x1a\nB,1,2,12\n"}},
         {{"@/p.csv", {}, {}, "@/p.csv:4: a line longer than 24 bytes (--max-line sets the limit)", {}},
          {"@/q.csv:A", {{1, 2, 12}}, {2}, "", {}}},
         with_max_line(24)},
        {"empty, a header alone, blank lines alone",
         {{"@/r.csv", ""},
          {"@/s.csv", "conc,rate,type\n"},
          {"@/t.csv", "sample,conc,rate,type\n\n \n"},
          {"@/u.dat", "\n\n"}},
         {{"@/r.csv", {}, {}, "@/r.csv: no observations", {}},
          {"@/s.csv", {}, {}, "@/s.csv: no observations", {}},
          {"@/t.csv", {}, {}, "@/t.csv: no observations", {}},
          {"@/u.dat", {}, {}, "@/u.dat: no observations", {}}}},
        {"zero bytes",
         {{"@/v.csv", std::string("conc,rate,type\n1,2,\0"
                                  "12\n",
                                  22)}},
         {{"@/v.csv", {}, {}, "@/v.csv: neither text nor an .xlsx workbook (it holds zero bytes)", {}}}},
        {"a device that never ends, among files that can be read",
         {{"/dev/zero", "", false}, {"@/x.csv", "conc,rate,type\n1,2,12\n"}},
         {{"/dev/zero", {}, {}, "/dev/zero:1: a line longer than 64 bytes (--max-line sets the limit)", {}},
          {"@/x.csv", {{1, 2, 12}}, {2}, "", {}}},
         with_max_line(64)},
        {"a row of too many fields, and one of too few",
         {{"@/w.csv", "sample,conc,rate,type\nA,1,2,12,9\nB,1,2,12\nB,1,2\n"}},
         {{"@/w.csv:A", {}, {}, "@/w.csv:2: expected 4 fields, found 5", {}},
          {"@/w.csv:B", {}, {}, "@/w.csv:4: expected 4 fields, found 3", {}}}},
    };
}

// The recorded sets are what reading each whole file gives.
TEST(InputDataSets, EachWholeFileGivesTheRecordedSets) {
    for (const InputCase& c : input_cases()) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        std::vector<InputDataSet> all;
        for (const std::string& path : testing::write_case_files(c, dir.path())) {
            std::vector<InputDataSet> sets = read_input_file(path, c.options);
            std::move(sets.begin(), sets.end(), std::back_inserter(all));
        }
        testing::expect_recorded(all, c.sets, dir.path());
    }
}

std::vector<InputDataSet> every_set(InputDataSets sets) {
    std::vector<InputDataSet> all;
    while (std::optional<InputDataSet> set = sets.next()) all.push_back(std::move(*set));
    return all;
}

// The data sets that stand, when a streamed file's samples may come before
// the first pass over it has ended: those whose condition failed are left out.
std::vector<InputDataSet> every_standing_set(InputDataSets sets) {
    std::vector<InputDataSet> all;
    while (std::optional<DataSetToRead> set = sets.next_to_read()) {
        if (set->condition() && !set->condition()->passed()) continue;
        all.push_back(std::move(*set).read());
    }
    return all;
}

// Both ways to read a batch's files: the data sets given once the first pass
// has ended, and those that stand of the data sets given during it.
const struct {
    const char* what;
    StreamStart start;
} stream_starts[] = {
    {"after the first pass", StreamStart::after_first_pass},
    {"during the first pass", StreamStart::during_first_pass},
};

std::vector<InputDataSet> every_set(const std::vector<std::string>& paths, const InputOptions& options,
                                    StreamStart start) {
    if (start == StreamStart::after_first_pass) return every_set(InputDataSets(paths, options));
    return every_standing_set(InputDataSets(paths, options, start));
}

// The bytes of a file are read a few at a time, then as usual: every
// boundary between two reads falls in every place of a line and a record.
constexpr std::size_t read_chunks[] = {1, 2, 7, std::size_t{64} << 10};

TEST(InputDataSets, GiveTheRecordedSetsWhateverTheReads) {
    for (const InputCase& c : input_cases()) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::vector<std::string> paths = testing::write_case_files(c, dir.path());
        for (const auto& start : stream_starts) {
            SCOPED_TRACE(start.what);
            for (const std::size_t chunk : read_chunks) {
                SCOPED_TRACE("read " + std::to_string(chunk) + " bytes at a time");
                InputOptions options = c.options;
                options.read_chunk = chunk;
                testing::expect_recorded(every_set(paths, options, start.start), c.sets, dir.path());
            }
        }
    }
}

// A CSV file of many samples, each over a few rows, with what a lab's file
// holds now and then: a missing rate, a bad value, a quoted note over lines,
// CR LF, and once a row whose sample cannot be told. `order` gives the sample of each
// run of rows.
std::string many_samples(const std::vector<int>& order) {
    std::string text = "sample,conc (mM),rate,type,note\r\n";
    for (std::size_t run = 0; run < order.size(); ++run) {
        const std::string sample = "S" + std::to_string(order[run]);
        for (int row = 0; row < 4; ++row) {
            const int k = static_cast<int>(run) * 4 + row;
            std::string rate = std::to_string(0.25 + 0.001 * k);
            if (k % 97 == 5) rate = "NA";
            if (k % 89 == 7) rate = "x";
            std::string note = k % 41 == 3 ? "\"two\nlines, \"\"quoted\"\"\"" : "";
            const std::string name =
                k == 8 ? "" : sample;  // a run's first row: the untold data set between two samples
            text += name + "," + std::to_string(0.005 * (row + 1)) + "," + rate + "," + (row % 2 ? "13" : "12") + "," +
                    note + (k % 3 ? "\n" : "\r\n");
        }
    }
    return text;
}

std::vector<int> samples_in_order(int count) {
    std::vector<int> order;
    for (int i = 0; i < count; ++i) order.push_back(i);
    return order;
}

// Larger files, streamed over many reads, against the reading of the same
// bytes whole in memory; what fails a file as a whole fails it however far
// into the file it is, before any of its data sets is given.
TEST(InputDataSets, GiveWhatReadingTheWholeTextGivesForLargerFiles) {
    std::vector<int> interleaved = samples_in_order(1500);
    interleaved.insert(interleaved.begin() + 1200, 3);  // S3 comes back, near the end
    const std::string together = many_samples(samples_in_order(1500));
    // The line after the last of `together`: its line ends, CR LF counted once.
    int next_line = 1;
    for (std::size_t i = 0; i < together.size(); ++i)
        next_line += together[i] == '\n' || (together[i] == '\r' && together[i + 1] != '\n');
    const struct {
        const char* what;
        std::string contents;
        std::size_t sets;  // how many the file gives: the samples' and the one of a row whose sample is not told
    } cases[] = {
        {"samples together", together, 1501},
        {"a sample that comes back", many_samples(interleaved), 1501},
        {"a quote never closed at the end", together + "S9,1,2,12,\"note\n", 1},
        {"no sample column", "conc,rate,type\n" + std::string(30000, '\n') + "1,2,12\n0.5,1,13\n", 1},
    };
    InputOptions options;
    options.max_line = 256;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::string path = (dir.path() / "f.csv").string();
        testing::write_file(path, c.contents);
        const std::vector<InputDataSet> whole = read_data_sets(path, c.contents, options);
        for (const auto& start : stream_starts) {
            SCOPED_TRACE(start.what);
            for (const std::size_t chunk : {std::size_t{13}, std::size_t{64} << 10}) {
                SCOPED_TRACE("read " + std::to_string(chunk) + " bytes at a time");
                options.read_chunk = chunk;
                const std::vector<InputDataSet> streamed = every_set({path}, options, start.start);
                EXPECT_EQ(streamed.size(), c.sets);
                testing::expect_same_sets(streamed, whole);
            }
        }
    }
    // A line too long fails the file, wherever it is: after rows, after a
    // Ctrl-Z that ends the text, after a header without a sample column.
    const std::string long_line = "S9,1,2,12," + std::string(300, 'n') + "\n";
    const std::string after_the_text = "\x1a\n" + std::string(100000, '\n');
    const struct {
        const char* what;
        std::string contents;
        int line;
    } too_long[] = {
        {"after rows", together + long_line, next_line},
        {"after a Ctrl-Z", together + after_the_text + long_line, next_line + 100001},
        {"without a sample column", "conc,rate,type\n" + after_the_text + long_line, 100003},
    };
    for (const auto& c : too_long) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::string path = (dir.path() / "long.csv").string();
        testing::write_file(path, c.contents);
        for (const auto& start : stream_starts) {
            SCOPED_TRACE(start.what);
            for (const std::size_t chunk : {std::size_t{13}, std::size_t{64} << 10}) {
                options.read_chunk = chunk;
                testing::expect_failure(
                    every_set({path}, options, start.start), path,
                    path + ":" + std::to_string(c.line) + ": a line longer than 256 bytes (--max-line sets the limit)");
            }
        }
    }
}

// A file whose samples come together is cut into each sample's records,
// which are read apart from the file: whatever its rows hold, the data sets,
// their line numbers and every message are those of the whole text read at
// once.
TEST(InputDataSets, GiveWhatTheWholeTextGivesForAwkwardRowsOfSamplesTogether) {
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"blanks and tabs around samples and values", "sample,conc,rate,type\n A ,1,2,12\n\tA\t, 3 ,4,13\nB ,1,2,12\n"},
        {"blank lines and rows of empty fields within and between samples",
         "sample,conc,rate,type\nA,1,2,12\n\n  \t\nA,3,4,13\n,,,\n , ,\t,\nB,x,2,12\n\n,,,,\nB,1,2,13\n"},
        {"short rows, long rows, and rows whose sample is empty",
         "sample,conc,rate,type\nA,1,2,12\nA\nA,1\n,1,2,12\n,3,4,13\nB,1,2,12,5\nB,,\n"},
        {"a sample column after the values, and unused columns",
         "conc,rate,vial,type,sample,note\n1,2,v,12,A,n\n3,NA,v,13,A,\n5,6,,12,B\n"},
        {"quoted samples, delimiters and line ends within quotes",
         "sample,conc,rate,type,note\n\"A,1\",1,2,12,x\n\"A,1\",3,4,13,\"one\r\ntwo\"\n"
         "A,5,6,12,\"a, \"\"b\"\"\"\n\"B\" ,1,2,12\n\"B\",x,2,13,\"\n\nthree lines\"\n"},
        {"text after a closing quote, and a quote in an unquoted field",
         "sample,conc,rate,type\nA,1,2,12\nA,\"1\"x,2,12\nB,1\"2,3,12\nB,1,2,12\n"},
        {"semicolons, decimal commas and CR LF",
         "sample;conc;rate;type\r\nA;0,5;2;12\r\n\r\nA;1;-0,0;13\r\nB;1;2;12\r\n"},
        {"tabs delimiting", "sample\tconc\trate\ttype\n A\t1\t2\t12\n\t\t\t\nB\t1\t2\t13\n"},
        {"lone CRs", "sample,conc,rate,type\rA,1,2,12\r\rA,1,x,13\rB,1,2,12\r"},
        {"a last line without its end, and a Ctrl-Z after it", "sample,conc,rate,type\nA,1,2,12\nB,1,2,13\x1a"},
        {"many missing values in one sample",
         "sample,conc,rate,type\nA,1,2,12\nA,NA,1,12\nA,1,-,13\nA,.,1,12\nA,#N/A,1,12\nA,nan,1,12\nA,NaN,1,12\n"
         "A,1,,13\nA,,1,13\nA,NA,NA,12\nA,1,NA,12\nA,NA,1,13\nB,1,2,12\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::string path = (dir.path() / "f.csv").string();
        testing::write_file(path, c.contents);
        for (const auto& start : stream_starts) {
            SCOPED_TRACE(start.what);
            for (const std::size_t chunk : read_chunks) {
                SCOPED_TRACE("read " + std::to_string(chunk) + " bytes at a time");
                InputOptions options;
                options.read_chunk = chunk;
                testing::expect_same_sets(every_set({path}, options, start.start), read_data_sets(path, c.contents));
            }
        }
    }
}

// The descriptor open on `path`, and how far it has been read; none when
// the file is not open.
std::optional<long long> read_position(const fs::path& path) {
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error) != path) continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        long long pos = 0;
        if (info >> key >> pos && key == "pos:") return pos;
    }
    return std::nullopt;
}

// The first sample's data set is given while the file is open, read only a
// little past that sample's rows; interleaved samples are read to the end,
// and the file closed, before the first is given.
TEST(InputDataSets, GiveASampleOfAFileAsSoonAsItsRowsEnd) {
    testing::TempDir dir;
    std::string rows;
    for (int i = 0; i < 20000; ++i) rows += "A,0.5," + std::to_string(i) + ",12\n";
    const std::string b_rows = "B,1,2,12\n";
    std::string together = "sample,conc,rate,type\n" + rows;
    for (int i = 0; i < 20000; ++i) together += b_rows;
    const fs::path file = dir.path() / "together.csv";
    testing::write_file(file, together);

    InputDataSets sets({file.string()}, {});
    const std::optional<InputDataSet> a = sets.next();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->observations.size(), 20000u);
    const std::optional<long long> pos = read_position(fs::canonical(file));
    ASSERT_TRUE(pos) << "the file is open while its data sets are given";
    EXPECT_LT(*pos, static_cast<long long>(rows.size() + (std::size_t{128} << 10)));
    EXPECT_LT(*pos, static_cast<long long>(together.size()));
    const std::optional<InputDataSet> b = sets.next();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, file.string() + ":B");
    EXPECT_EQ(b->observations.size(), 20000u);
    EXPECT_FALSE(sets.next());
    EXPECT_FALSE(read_position(fs::canonical(file))) << "closed at its end";

    const fs::path mixed = dir.path() / "mixed.csv";
    testing::write_file(mixed, together + "A,1,2,13\n");
    InputDataSets gathered({mixed.string()}, {});
    ASSERT_TRUE(gathered.next());
    EXPECT_FALSE(read_position(fs::canonical(mixed))) << "read whole, and closed, before its first data set";
}

// Puts a pipe holding `bytes` (fewer than a pipe holds) on standard input
// for the life of the object.
class StandardInputPipe {
public:
    explicit StandardInputPipe(const std::string& bytes) : saved_(::dup(STDIN_FILENO)) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
    }
    ~StandardInputPipe() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    StandardInputPipe(const StandardInputPipe&) = delete;
    StandardInputPipe& operator=(const StandardInputPipe&) = delete;

private:
    int saved_;
};

// Standard input cannot be read twice: its samples are gathered in one pass,
// together or not, and its data sets are those of its whole text.
TEST(InputDataSets, ReadStandardInputInOnePass) {
    const std::string texts[] = {
        "sample,conc,rate,type\nA,1,2,12\nB,3,4,13\nA,5,6,13\n",
        "\xEF\xBB\xBFsample;conc;rate;type\r\nA;0,5;2;12\r\nB;1;-0,0;13\r\n",
        "sample,conc,rate,type\nA,1,2,12\nB,\"3,4,13\n",
        " 1 2 12\n 3 4 13\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        for (const std::size_t chunk : read_chunks) {
            InputOptions options;
            options.read_chunk = chunk;
            const StandardInputPipe input(text);
            testing::expect_same_sets(every_set(InputDataSets({"-"}, options)), read_data_sets("stdin", text));
        }
    }
}

}  // namespace
}  // namespace tarnek
