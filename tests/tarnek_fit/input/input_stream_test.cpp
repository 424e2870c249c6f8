// The data sets of many files, read one at a time: exactly those that
// reading each whole file gives, in the same order.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarnek
