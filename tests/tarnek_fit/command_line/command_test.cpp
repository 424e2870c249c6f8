// tarnek-fit as a process: exit statuses, messages, and whole output files.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/command_run.hpp"
#include "support/process_run.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built tarnek-fit executable as a child process and judges it from outside, by exit
// status, standard error, standard output and the files it leaves. A test fills a temporary
// directory with inputs, calls run_command with that directory as the third argument, then reads
// the outputs back from the same place, so file names stay relative and messages can be compared
// whole. The statuses form a contract: 0 for success, 1 when an input or output fails, 2 for a
// usage error. Some tests compare with recorded files, others compare two runs that differ in
// thread count or time. The paths come from macros the build must define.
const std::string fit_binary = TARNEK_FIT_BINARY;
// Root of the recorded reports. A deliberate change to the wording, number format or layout of an
// output means recording the files below it again.
const fs::path fit_data = fs::path(TARNEK_TEST_DATA) / "fit";

// Read from the source tree, not from the recorded data, so an edit to the example changes both
// the recorded reports and the rows beginning "16,16,0,1.0021" that many tests search for.
std::string example_text() { return read_file(fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.dat"); }

TEST(FitCommand, ReproducesTheRecordedReportsOfTheExample) {
    TempDir dir;
    // The copy is passed by its bare name, since the recorded reports are compared byte for byte
    // and a path with the temporary directory in it would differ from run to run.
    write_file(dir.path() / "ch4mm.dat", example_text());
    const CommandRun run =
        run_command(fit_binary, {"--json", "results.json", "--csv", "results.csv", "ch4mm.dat"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // Standard error must be empty as well: a stray warning fails the test even with status 0.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, read_file(fit_data / "example" / "stdout.txt"));
    EXPECT_EQ(read_file(dir.path() / "results.json"), read_file(fit_data / "example" / "results.json"));
    EXPECT_EQ(read_file(dir.path() / "results.csv"), read_file(fit_data / "example" / "results.csv"));
}

// Two data sets whose likelihood is highest at a limit of K, the 13C series
// flat at every positive concentration (K -> 0) and straight over small ones
// (K -> infinity), with the bootstrap: the limits' estimates, B/K, and the
// infinite ends of the bootstrap intervals as nulls.
TEST(FitCommand, ReproducesTheRecordedReportsAtTheLimitsOfK) {
    TempDir dir;
    const fs::path recorded = fit_data / "limits";
    for (const char* file : {"plateau.dat", "line.dat"}) write_file(dir.path() / file, read_file(recorded / file));
    // No --seed is given, so the recorded bootstrap results depend on the default seed, and a new
    // default needs new recordings.
    const CommandRun run = run_command(fit_binary,
                                       {"--no-intervals", "--bootstrap", "19", "--json", "results.json", "--csv",
                                        "results.csv", "plateau.dat", "line.dat"},
                                       dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, read_file(recorded / "stdout.txt"));
    EXPECT_EQ(read_file(dir.path() / "results.json"), read_file(recorded / "results.json"));
    EXPECT_EQ(read_file(dir.path() / "results.csv"), read_file(recorded / "results.csv"));
}

// Each bad input beside a good file: the bad one is reported with its reason,
// the good one is still analysed, and the status is 1.
TEST(FitCommand, ReportsEachBadInputAndAnalysesTheGoodOne) {
    std::string one_series, equal_13c, exact;
    // With K = 0.5 the three points lie on 0.95 - 0.3c/(0.5 + c): c/(0.5 + c) is 1/6, 1/2 and 2/3,
    // giving 0.90, 0.80 and 0.75. At c = 2.0 the same curve gives 0.71, so the fourth point's 0.74
    // breaks the exact fit.
    for (const char* line : {"0.1 0.90 12\n", "0.5 0.80 12\n", "1.0 0.75 12\n"}) one_series += line;
    // Three 12C observations that a curve passes through: the likelihood has
    // no maximum. A fourth off that curve leaves the 13C series to decide.
    const std::string four_12c = one_series + "2.0 0.74 12\n";
    // All six observations share the concentration 0.5, so there is one distinct value where two
    // are needed. The rates scatter within each series, which keeps this case apart from the
    // zero-variance ones.
    equal_13c = "0.5 0.80 12\n0.5 0.82 12\n0.5 0.79 12\n0.5 0.07 13\n0.5 0.08 13\n0.5 0.06 13\n";
    exact = four_12c;
    for (double c : {0.1, 0.5, 1.0, 2.0}) {
        char line[64];
        // The rates follow 0.2c/(0.5 + c), for instance 0.1 at c = 0.5. The 17 significant digits
        // let a double survive the trip through text unchanged; fewer would add rounding errors
        // that act as residuals and could hide the exact fit.
        std::snprintf(line, sizeof line, "%.17g %.17g 13\n", c, 0.2 * c / (0.5 + c));
        exact += line;
    }
    const struct {
        // Serves as the name to create, the argument to pass and the text to look for in the CSV.
        const char* file;
        std::string contents;  // none: the path does not exist; "/": a directory
        // The expected message without the "tarnek-fit: " prefix and the final newline, which the
        // loop adds.
        std::string message;
    } cases[] = {
        {"malformed.dat", "0.1 0.9 12\n0.2 abc 12\n", "malformed.dat:2:5: expected a number, found 'abc'"},
        {"columns.csv", "conc,type\n0.1,12\n",
         "columns.csv:1: missing column 'rate' (accepted: conc or concentration, rate, type or carbon_type, and "
         "optionally sample, in any case, each with its unit in parentheses or brackets if wanted)"},
        {"empty.dat", "", "empty.dat: no observations"},
        {"one-series.dat", one_series, "one-series.dat: the 13C series has 0 observations: at least 2 are needed"},
        {"exact-12c.dat", one_series + "0.5 0.07 13\n1.0 0.09 13\n2.0 0.12 13\n",
         "exact-12c.dat: the 12C series can be fitted exactly at K = 0.5: a zero residual variance makes the "
         "likelihood unbounded"},
        {"equal-13c.dat", equal_13c,
         "equal-13c.dat: the two series have fewer than 2 distinct positive concentrations between them: K cannot be "
         "estimated"},
        {"exact.dat", exact,
         "exact.dat: the 13C series is fitted exactly: a zero residual variance makes the likelihood "
         "unbounded"},
        {"missing.dat", "", "missing.dat: cannot open: No such file or directory"},
        {"folder", "/", "folder: is a directory"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.path() / "good.dat", example_text());
        // Empty contents alone do not mean an absent path: empty.dat is written with no bytes,
        // while missing.dat is recognised by its name and not created. A new case for an absent
        // file has to be added to this condition.
        if (c.contents == "/")
            fs::create_directory(dir.path() / c.file);
        else if (std::string(c.file) != "missing.dat")
            write_file(dir.path() / c.file, c.contents);
        // The bad input comes first, so the good file's row shows that the run carried on after
        // the failure.
        const CommandRun run = run_command(fit_binary, {"--quiet", "--csv", "out.csv", c.file, "good.dat"}, dir.path());
        EXPECT_EQ(run.exit_status, 1) << c.file;
        // Compared whole, so a second message, or any complaint about the good file, fails the
        // case.
        EXPECT_EQ(run.err, "tarnek-fit: " + c.message + "\n") << c.file;
        const std::string csv = read_file(dir.path() / "out.csv");
        // The leading newline ties the match to the start of a row, and the text stops at 1.0021
        // so that later digits are not pinned here.
        EXPECT_NE(csv.find("\ngood.dat,16,16,0,1.0021"), std::string::npos) << c.file << "\n" << csv;
        // The failed input must still be named in the CSV, so that a reader of the table alone
        // learns of it.
        EXPECT_NE(csv.find(c.file), std::string::npos) << c.file;
    }
}

// AddressSanitizer reserves more address space than any limit would leave.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNEK_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TARNEK_HAS_ADDRESS_SANITIZER
// Defined as 0 when the feature test does not find the sanitizer, so the condition below can use
// it as a number. GCC announces the sanitizer through __SANITIZE_ADDRESS__ instead, which is why
// that condition asks about both. The nested #if above keeps __has_feature(...) away from
// preprocessors that do not know it.
#define TARNEK_HAS_ADDRESS_SANITIZER 0
#endif

// Input that never ends, or that memory cannot hold, fails its own file; the
// others are analysed and the outputs written.
TEST(FitCommand, UnboundedInputFailsItsFileAlone) {
    TempDir dir;
    write_file(dir.path() / "good.dat", example_text());
    const CommandRun zero =
        run_command(fit_binary, {"--quiet", "--csv", "out.csv", "/dev/zero", "good.dat"}, dir.path());
    EXPECT_EQ(zero.exit_status, 1);
    EXPECT_EQ(zero.err, "tarnek-fit: /dev/zero:1: a line longer than 1048576 bytes (--max-line sets the limit)\n");
    EXPECT_NE(read_file(dir.path() / "out.csv").find("\ngood.dat,16,16,0,1.0021"), std::string::npos);
#if !defined(__SANITIZE_ADDRESS__) && !TARNEK_HAS_ADDRESS_SANITIZER
    // With the line limit lifted, reading /dev/zero runs out of memory: under
    // a limit on the address space, that fails the file alone.
    const CommandRun memory =
        run_command("/bin/sh",
                    {"-c",
                     "ulimit -v 600000 && exec \"$0\" --quiet --csv out.csv --max-line 1099511627776 "
                     "/dev/zero good.dat",
                     fit_binary},
                    dir.path());
    // In the command above, sh takes the argument after the script as $0, which hands over the
    // binary's path without quoting it into the script. The exec puts the program in the shell's
    // place, under the limit already set. The --max-line value, 2 to the power 40, is the largest
    // the option accepts, so memory runs out long before the line limit is reached.
    EXPECT_EQ(memory.exit_status, 1) << memory.err;
    EXPECT_EQ(memory.err, "tarnek-fit: /dev/zero: out of memory while reading it\n");
    EXPECT_NE(read_file(dir.path() / "out.csv").find("\ngood.dat,16,16,0,1.0021"), std::string::npos);
#endif
}

// A spreadsheet's export: a column not used, units, a missing value, and one
// sample with a bad value, which fails that sample alone.
TEST(FitCommand, ASpreadsheetExportCostsOnlyTheBadSample) {
    TempDir dir;
    std::string csv = read_file(fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.csv");
    csv += "peat-1,33,NA,0.9,12\npeat-2,34,0.1,n.d.,12\npeat-2,35,0.2,0.5,13\n";
    write_file(dir.path() / "lab.csv", csv);
    const CommandRun run = run_command(fit_binary, {"--quiet", "--csv", "out.csv", "lab.csv"}, dir.path());
    EXPECT_EQ(run.exit_status, 1);
    // The file appears twice because the first part names the data set, file and sample, and the
    // second gives the position in the file.
    EXPECT_EQ(run.err, "tarnek-fit: lab.csv:peat-2: lab.csv:35:15: expected a number, found 'n.d.'\n");
    const std::string out = read_file(dir.path() / "out.csv");
    EXPECT_NE(out.find("\nlab.csv:peat-1,16,16,0,1.0021"), std::string::npos) << out;
    EXPECT_NE(out.find("the column 'vial' is not used; 1 observation with a missing concentration or rate is left out "
                       "(line 34)"),
              std::string::npos)
        << out;
    // The failed sample keeps a row of its own in the CSV.
    EXPECT_NE(out.find("\nlab.csv:peat-2,"), std::string::npos) << out;
}

// The example's workbook gives the example CSV's results; a sheet not there
// fails its file alone.
TEST(FitCommand, AWorkbookGivesItsCsvsResults) {
    TempDir dir;
    const fs::path examples = fs::path(TARNEK_SOURCE_DIR) / "examples";
    write_file(dir.path() / "ch4mm.xlsx", read_file(examples / "ch4mm.xlsx"));
    write_file(dir.path() / "ch4mm.csv", read_file(examples / "ch4mm.csv"));
    const CommandRun book = run_command(fit_binary, {"--json", "book.json", "ch4mm.xlsx"}, dir.path());
    const CommandRun csv = run_command(fit_binary, {"--json", "csv.json", "ch4mm.csv"}, dir.path());
    EXPECT_EQ(book.exit_status, 0) << book.err;
    std::string json = read_file(dir.path() / "book.json");
    // The two reports may differ only in the input's name, so the workbook's is replaced before
    // comparing. 10 is the length of "ch4mm.xlsx". The loop ends because the replacement does not
    // contain the text searched for.
    for (std::size_t at; (at = json.find("ch4mm.xlsx")) != std::string::npos;) json.replace(at, 10, "ch4mm.csv");
    EXPECT_EQ(json, read_file(dir.path() / "csv.json"));
    // The sheet name matters to the workbook alone: the CSV beside it is still analysed, although
    // it has no sheets.
    const CommandRun missing =
        run_command(fit_binary, {"--sheet", "Site B", "--csv", "out.csv", "ch4mm.xlsx", "ch4mm.csv"}, dir.path());
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.err,
              "tarnek-fit: ch4mm.xlsx: the workbook has no sheet named 'Site B' (its sheets: Incubations)\n");
    EXPECT_NE(read_file(dir.path() / "out.csv").find("\nch4mm.csv:peat-1,16,16,0,1.0021"), std::string::npos);
}

// Every usage error is one line naming what is wrong, then the pointer to
// --help, and nothing on standard output.
TEST(FitCommand, UsageErrorsLeaveWithStatus2) {
    // No x.dat is ever created, so these messages also show that the options are checked before
    // the input is opened. The cases for bad figure formats and resolutions pass --plots too;
    // without it the complaint would be the missing --plots, as in the cases that leave it out.
    // The values 71 and 1201 sit just outside the accepted range of 72 to 1200.
    const struct {
        std::vector<std::string> args;
        std::string first_line;
    } cases[] = {
        {{"--frobnicate", "x.dat"}, "The following argument was not expected: --frobnicate"},
        {{"--threads", "many", "x.dat"}, "--threads: Value many not in range 1 to 4096"},
        {{"--start", "0.15", "x.dat"}, "--start: expected two numbers B,K, found '0.15'"},
        {{"--start", "0.15,0.05,1", "x.dat"}, "--start: expected two numbers B,K, found '0.15,0.05,1'"},
        {{"--start", "0.15;0.05", "x.dat"}, "--start: expected two numbers B,K, found '0.15;0.05'"},
        {{"--start", "0.15,-1", "x.dat"}, "--start: the starting value of K must be positive"},
        {{"--start", "0.15,0", "x.dat"}, "--start: the starting value of K must be positive"},
        {{"--level", "1", "x.dat"}, "--level: the confidence level must be between 0 and 1 (exclusive)"},
        {{"--level", "0", "x.dat"}, "--level: the confidence level must be between 0 and 1 (exclusive)"},
        {{"--level", "95", "x.dat"}, "--level: the confidence level must be between 0 and 1 (exclusive)"},
        {{"--level", "high", "x.dat"}, "Could not convert: --level = high"},
        {{"--bootstrap", "-1", "x.dat"}, "--bootstrap: the number of bootstrap replicates must lie in 0 to 1000000"},
        {{"--bootstrap", "1000001", "x.dat"},
         "--bootstrap: the number of bootstrap replicates must lie in 0 to 1000000"},
        {{"--columns", "conc=Substrate,weight=W", "x.dat"},
         "--columns: expected COLUMN=NAME,... with COLUMN one of conc, rate, type and sample, found "
         "'conc=Substrate,weight=W'"},
        {{"--columns", "conc=", "x.dat"},
         "--columns: expected COLUMN=NAME,... with COLUMN one of conc, rate, type and sample, found 'conc='"},
        {{"--max-line", "0", "x.dat"}, "--max-line: Value 0 not in range 1 to 1099511627776"},
        {{"--plots", "d", "--figure-format", "jpg", "x.dat"},
         "--figure-format: expected svg, pdf or png, several separated by commas, found 'jpg'"},
        {{"--plots", "d", "--figure-format", "svg,,pdf", "x.dat"},
         "--figure-format: expected svg, pdf or png, several separated by commas, found 'svg,,pdf'"},
        {{"--figure-format", "pdf", "x.dat"}, "--figure-format requires --plots"},
        {{"--plots", "d", "--dpi", "71", "x.dat"}, "--dpi: Value 71 not in range 72 to 1200"},
        {{"--plots", "d", "--dpi", "1201", "x.dat"}, "--dpi: Value 1201 not in range 72 to 1200"},
        {{"--dpi", "300", "x.dat"}, "--dpi requires --plots"},
        {{"--html-all", "x.dat"}, "--html-all requires --html"},
        {{}, "FILE is required"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const CommandRun run = run_command(fit_binary, c.args, dir.path());
        EXPECT_EQ(run.exit_status, 2) << c.first_line;
        // Full equality keeps the error to these two lines, with no usage text around them.
        EXPECT_EQ(run.err, c.first_line + "\nRun with --help for more information.\n");
        EXPECT_EQ(run.out, "");
    }
}

// Spaces around the start's numbers, and levels close to 0 and 1, are usable.
TEST(FitCommand, AcceptsUsableValuesUpToTheBounds) {
    TempDir dir;
    write_file(dir.path() / "ch4mm.dat", example_text());
    const std::vector<std::vector<std::string>> cases = {
        {"--start", " 0.15 , 0.05 "}, {"--level", "1e-9"}, {"--level", "0.999999999999"}, {"--bootstrap", "0"}};
    // Taken by copy, because the list is const and the common arguments are appended to it. They
    // go at the end, so args[0] and args[1] still name the case in a failure message.
    for (std::vector<std::string> args : cases) {
        // With "-" as its file the CSV goes to standard output, which is why the row is looked for
        // in run.out.
        args.insert(args.end(), {"--quiet", "--no-intervals", "--csv", "-", "ch4mm.dat"});
        const CommandRun run = run_command(fit_binary, args, dir.path());
        EXPECT_EQ(run.exit_status, 0) << args[0] << " " << args[1] << ": " << run.err;
        EXPECT_NE(run.out.find("\nch4mm.dat,16,16,0,1.0021"), std::string::npos) << args[0] << " " << args[1];
    }
}

TEST(FitCommand, HelpDescribesEveryOptionAndTheExitStatus) {
    TempDir dir;
    const CommandRun run = run_command(fit_binary, {"--help"}, dir.path());
    EXPECT_EQ(run.exit_status, 0);
    // A new option is covered here only once its name is added to the list.
    for (const char* text : {"--start", "--json", "--csv", "--curves-csv", "--plots", "--figure-format", "--dpi",
                             "--html-all", "--quiet", "--threads", "--version", "EXIT STATUS"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

// The defaults in the help are the options' own values.
TEST(FitCommand, HelpShowsTheDefaults) {
    TempDir dir;
    const CommandRun run = run_command(fit_binary, {"--help"}, dir.path());
    EXPECT_EQ(run.exit_status, 0);
    // The space or newline after each value is part of the match, so a longer number such as 0.955
    // would not pass for 0.95.
    for (const char* text :
         {"--level P=0.95 ", "--bootstrap R=0 ", "--seed N=20261222 ", "--x-label TEXT=Substrate concentration\n",
          "--y-label TEXT=CH\u2084 production rate\n", "--figure-format LIST=svg ", "--dpi N:INT in [72 - 1200]=300 "})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    // The default is shown as NAME=value; a "(default" note as well would state it twice.
    EXPECT_EQ(run.out.find("(default"), std::string::npos);
}

// A CSV of many samples, each a copy of the example with its rates moved a little.
std::string batch_csv(int samples) {
    std::string csv = "sample,conc,rate,type\n";
    const std::string text = example_text();
    for (int s = 0; s < samples; ++s) {
        std::size_t pos = 0;
        int line = 0;
        while (pos < text.size()) {
            const std::size_t end = text.find('\n', pos);
            double conc = 0, rate = 0;
            int type = 0;
            // Three converted fields mark an observation. A line that opens with text gives no
            // row, but it still counts in line and so affects the shifts of the rows after it.
            if (std::sscanf(text.c_str() + pos, "%lf %lf %d", &conc, &rate, &type) == 3) {
                rate += 0.001 * ((s * 7 + line * 3) % 11 - 5);
                char row[96];
                std::snprintf(row, sizeof row, "s%d,%.6f,%.6f,%d\n", s, conc, rate, type);
                csv += row;
            }
            ++line;
            // Without the test for npos, a last line lacking its newline would make end + 1 wrap
            // round to 0 and the loop start again.
            pos = end == std::string::npos ? text.size() : end + 1;
        }
    }
    return csv;
}

TEST(FitCommand, GivesTheSameBytesWhateverTheNumberOfThreads) {
    TempDir dir;
    // Far more samples than threads, so the eight have to share the work and their results must be
    // put back in order.
    write_file(dir.path() / "batch.csv", batch_csv(40));
    const CommandRun one = run_command(fit_binary, {"--threads", "1", "--json", "one.json", "batch.csv"}, dir.path());
    const CommandRun eight =
        run_command(fit_binary, {"--threads", "8", "--json", "eight.json", "batch.csv"}, dir.path());
    EXPECT_EQ(one.exit_status, 0) << one.err;
    EXPECT_EQ(eight.exit_status, 0) << eight.err;
    EXPECT_EQ(one.out, eight.out);
    const std::string json = read_file(dir.path() / "one.json");
    EXPECT_EQ(json, read_file(dir.path() / "eight.json"));
    // Finding the last of the 40 samples shows that the two equal files are also complete.
    EXPECT_NE(json.find("\"name\": \"batch.csv:s39\""), std::string::npos);
}

// A streamed file's rows are read by whichever thread analyses their
// sample: its errors and warnings, with their lines and columns, and every
// output are the same bytes on one thread and on eight.
TEST(FitCommand, ReadsAStreamedFilesRowsTheSameWhateverTheNumberOfThreads) {
    TempDir dir;
    std::string csv = batch_csv(30);
    // The newline in the search keeps "s4," from matching inside a row of s14 or s24, and the + 1
    // puts the new row directly ahead of the sample's first one. Each search runs on the text as
    // changed so far.
    csv.insert(csv.find("\ns4,") + 1, "s4,0.5,x,12\n");          // a bad value fails its sample
    csv.insert(csv.find("\ns7,") + 1, "s7,NA,0.9,12\n\n");       // a missing value, then a blank line
    csv.insert(csv.find("\ns9,") + 1, "s9,0.5,0.9,12,extra\n");  // a field too many
    // Quoted fields are ordinary CSV, so this row belongs to s12 and is not one of the failures.
    csv.insert(csv.find("\ns12,") + 1, "\"s12\",\"0.5\",0.9,12\n");
    write_file(dir.path() / "batch.csv", csv);
    // Names the outputs after the thread count, t1 and t8, as the comparison below expects.
    // Failures must not depend on the thread count either, so the status is checked here for both
    // runs.
    const auto run_with = [&](const char* threads) {
        const std::string stem = std::string("t") + threads;
        const CommandRun run = run_command(fit_binary,
                                           {"--threads", threads, "--no-intervals", "--json", stem + ".json", "--jsonl",
                                            stem + ".jsonl", "--csv", stem + ".csv", "batch.csv"},
                                           dir.path());
        EXPECT_EQ(run.exit_status, 1) << run.err;  // two data sets fail
        return run;
    };
    const CommandRun one = run_with("1"), eight = run_with("8");
    EXPECT_EQ(one.out, eight.out);
    EXPECT_EQ(one.err, eight.err);
    for (const char* suffix : {".json", ".jsonl", ".csv"})
        EXPECT_EQ(read_file(dir.path() / ("t1" + std::string(suffix))),
                  read_file(dir.path() / ("t8" + std::string(suffix))))
            << suffix;
    // The bad value's line: the header, four samples before it, and its own first row.
    const std::size_t line_of_bad = 1 + 4 * 32 + 1;
    EXPECT_NE(one.err.find("batch.csv:" + std::to_string(line_of_bad) + ":8: expected a number, found 'x'"),
              std::string::npos)
        << one.err;
    EXPECT_NE(one.err.find("expected 4 fields, found 5"), std::string::npos) << one.err;
    EXPECT_NE(one.out.find("1 observation with a missing concentration or rate is left out"), std::string::npos);
}

TEST(FitCommand, TheBootstrapGivesTheSameBytesWhateverTheNumberOfThreads) {
    TempDir dir;
    write_file(dir.path() / "batch.csv", batch_csv(3));
    // Both runs get the same seed and replicate count, leaving the threads and the output's name
    // as their only differences.
    const std::vector<std::string> common{"--bootstrap", "999", "--seed", "42", "--quiet", "batch.csv"};
    std::vector<std::string> one{"--threads", "1", "--json", "one.json"},
        eight{"--threads", "8", "--json", "eight.json"};
    one.insert(one.end(), common.begin(), common.end());
    eight.insert(eight.end(), common.begin(), common.end());
    EXPECT_EQ(run_command(fit_binary, one, dir.path()).exit_status, 0);
    EXPECT_EQ(run_command(fit_binary, eight, dir.path()).exit_status, 0);
    const std::string json = read_file(dir.path() / "one.json");
    EXPECT_EQ(json, read_file(dir.path() / "eight.json"));
    // The report must state the settings used, which also shows that the options took effect and
    // the files are not equal merely for lacking a bootstrap.
    EXPECT_NE(json.find("\"bootstrap_replicates\": 999"), std::string::npos);
    EXPECT_NE(json.find("\"seed\": 42"), std::string::npos);
}

// One member of a zip file, as unzip gives it.
std::string unzipped(const fs::path& archive, const std::string& member) {
    // The -p option writes the member's bytes to standard output and nothing else. If unzip fails,
    // the test is marked as failed but goes on with whatever text came out.
    const CommandRun run = run_command("/usr/bin/unzip", {"-p", archive.string(), member}, archive.parent_path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return run.out;
}

// The workbook carries the date of SOURCE_DATE_EPOCH, or the fixed one, in
// its properties and its About sheet, and nothing of the clock or the
// threads: runs a second apart give the same bytes.
TEST(FitCommand, TheWorkbookIsTheSameBytesFromRunToRun) {
    TempDir dir;
    write_file(dir.path() / "batch.csv", batch_csv(3));
    const auto run_with = [&](const std::string& date, const char* threads, const char* book) {
        // The value goes to env, ahead of the program's name: either an assignment, or "-u", which
        // is widened to remove the variable. Removing it matters because the machine running the
        // tests may have it set.
        std::vector<std::string> arguments{date};
        if (date.starts_with("-u")) arguments = {"-u", "SOURCE_DATE_EPOCH"};
        arguments.insert(arguments.end(), {fit_binary, "--quiet", "--threads", threads, "--xlsx", book, "batch.csv"});
        const CommandRun run = run_command("/usr/bin/env", arguments, dir.path());
        EXPECT_EQ(run.exit_status, 0) << run.err;
        return read_file(dir.path() / book);
    };
    const std::string first = run_with("SOURCE_DATE_EPOCH=1767312000", "1", "first.xlsx");
    ::sleep(1);
    // The pause before this run moves the clock to another second, so a time taken from it would
    // show as differing bytes. The thread count changes as well, and one comparison covers both.
    const std::string second = run_with("SOURCE_DATE_EPOCH=1767312000", "2", "second.xlsx");
    EXPECT_EQ(first, second);
    EXPECT_NE(unzipped(dir.path() / "first.xlsx", "docProps/core.xml").find(">2026-01-02T00:00:00Z</dcterms:created>"),
              std::string::npos);
    // Cell texts are kept in the workbook's shared strings, so the date shown on the About sheet
    // is looked for there.
    EXPECT_NE(unzipped(dir.path() / "first.xlsx", "xl/sharedStrings.xml").find(">2026-01-02 00:00:00 UTC<"),
              std::string::npos);
    // The date given to the earlier runs is 86400 seconds after the fixed one, so this result
    // cannot be mistaken for theirs.
    run_with("-u", "1", "unset.xlsx");
    EXPECT_NE(unzipped(dir.path() / "unset.xlsx", "docProps/core.xml").find(">2026-01-01T00:00:00Z</dcterms:created>"),
              std::string::npos);
}

TEST(FitCommand, AnOutputThatCannotBeWrittenIsAFailureAndLeavesNothing) {
    TempDir dir;
    write_file(dir.path() / "ch4mm.dat", example_text());
    const CommandRun run =
        run_command(fit_binary, {"--quiet", "--json", "no/such/dir/out.json", "ch4mm.dat"}, dir.path());
    // The option itself is well formed, so an unwritable path gives the status of a failed run,
    // not the 2 of a usage error. The missing directories are not created for it.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("no/such/dir/out.json: cannot write"), std::string::npos) << run.err;
}

// 201 samples, each with two observations of each series a little off a
// curve, none with warnings: past 200 their report keeps the summary alone,
// unless every section is asked for.
TEST(FitCommand, AReportOfMoreThan200DataSetsKeepsOnlyWhatNeedsReading) {
    std::string csv = "conc,rate,type,sample\n";
    // One sample more than the limit of 200, the smallest batch that gets the short report.
    for (int s = 0; s < 201; ++s) {
        const double deviations[] = {0.011, -0.007, 0.004, -0.012, 0.009, -0.003, 0.006, -0.010};
        int i = 0;
        for (const double conc : {0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 4.0, 8.0}) {
            // K grows from 0.2 to 0.4 across the samples, so no two share a curve.
            const double f = 0.3 * conc / (0.2 + 0.001 * s + conc);
            // The list of deviations is rotated by the sample's number. For sample 0 at 0.2, f is
            // 0.15 and d is 0.004, giving 0.854 for 12C and 0.148 for 13C. Without deviations the
            // series could be fitted exactly and would fail for want of a residual variance.
            const double d = deviations[(i++ + s) % 8];
            csv += std::to_string(conc) + "," + std::to_string(1.0 - f + d) + ",12,s" + std::to_string(s) + "\n";
            csv += std::to_string(conc) + "," + std::to_string(f - d / 2) + ",13,s" + std::to_string(s) + "\n";
        }
    }
    TempDir dir;
    write_file(dir.path() / "many.csv", csv);
    const struct {
        std::vector<std::string> args;
        std::size_t sections;
        // The name is a link only when the data set has a section to lead to. The <wbr> tags after
        // dots and colons are part of the expected text.
        const char* last_row;  // its name
    } cases[] = {{{"--html", "r.html"}, 0, "<tr><td>many.<wbr>csv:<wbr>s200</td>"},
                 {{"--html", "r.html", "--html-all"},
                  201,
                  "<tr><td><a href=\"#data-set-201\">many.<wbr>csv:<wbr>s200</a></td>"}};
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Both cases write r.html in the same directory, so the second run also has to replace an
        // existing report.
        args.insert(args.end(), {"--quiet", "--no-intervals", "many.csv"});
        const CommandRun run = run_command(fit_binary, args, dir.path());
        EXPECT_EQ(run.exit_status, 0) << run.err;
        const std::string html = read_file(dir.path() / "r.html");
        std::size_t sections = 0;
        for (std::size_t at = html.find("<section class=\"data-set\""); at != std::string::npos;
             at = html.find("<section class=\"data-set\"", at + 1))
            ++sections;
        EXPECT_EQ(c.sections, sections) << c.args.back();
        EXPECT_NE(std::string::npos, html.find(c.last_row)) << c.last_row;
        // A finished run must leave no file with ".tmp." in its name beside the report.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp.")) << "left " << entry.path();
        }
    }
}

TEST(FitCommand, ReadsStandardInput) {
    TempDir dir;
    // The dash has two meanings here: standard output after --csv, standard input as the FILE. The
    // last argument of run_command is the text fed to the process.
    const CommandRun run = run_command(fit_binary, {"--csv", "-", "--quiet", "-"}, dir.path(), example_text());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // The table must come first on standard output, so that it can be piped straight into another
    // program.
    EXPECT_EQ(run.out.substr(0, 5), "name,");
    // Input without a file name is reported under the name stdin.
    EXPECT_NE(run.out.find("\nstdin,16,16,0,"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tarnek::testing
