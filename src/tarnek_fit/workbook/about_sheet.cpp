/*
 * Describes a run as a two-column table of items and values. The rows appear in the order
 * about_sheet appends them, through one lambda that makes the item a text cell. Counts and the
 * confidence level go in as numbers, the rest as text, with small helpers wording the units, the
 * date and the starting values.
 */
#include "tarnek_fit/workbook/about_sheet.hpp"

#include <array>
#include <chrono>
#include <cstdio>

#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {
namespace {

// Six significant digits, as in "0.000123457"; the longest such text, like "-1.23457e-308", fits
// well within the buffer.
std::string general(double x) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.6g", x);
    return buffer.data();
}

std::string units_words(const SharedUnits& units) {
    if (!units.any_given()) return "none given";
    const SheetUnits shared = units.shared();
    // Concentration and rate are shared independently, so either can be missing. The case of both
    // must come first, or the next test would say that the rate units differ when they do not.
    if (shared.conc && shared.rate)
        return "concentration " + *shared.conc + ", rate " + *shared.rate + ", in the headings";
    const std::string differ = " differ between the data sets, or some give none: see each one's row in Summary";
    if (shared.conc) return "concentration " + *shared.conc + " in the headings; the rate units" + differ;
    if (shared.rate) return "rate " + *shared.rate + " in the headings; the concentration units" + differ;
    return "the units" + differ;
}

}  // namespace

std::string date_words(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds{seconds}};
    // Floor, not truncation, so that a time before 1970 falls on the right day: -1 second is
    // 1969-12-31 with 23:59:59 left over, where truncation would give 1970-01-01.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    std::array<char, 64> buffer{};
    // Variadic arguments are not converted to fit the format, so each cast must match its
    // conversion: int for %d, unsigned for %u, long for %ld.
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02u %02ld:%02ld:%02ld UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                  static_cast<long>(clock.seconds().count()));
    return buffer.data();
}

SheetTable about_sheet(const WorkbookRun& run, const WorkbookBatch& batch) {
    SheetTable table{"About", {"Item", "Value"}, {}, 0};
    const auto row = [&](std::string_view item, SheetCell value) {
        table.rows.push_back({sheet_text(item), std::move(value)});
    };
    const FitOptions& options = run.options;
    row("Program", sheet_text("tarnek-fit"));
    row("Version", sheet_text(run.version));
    row("Date", sheet_text(date_words(run.date)));
    // One row for each file under the same item name, so the number of rows varies and a later row
    // has no fixed position.
    for (const std::string& file : run.input_files) row("Input file", sheet_text(file));
    row("Data sets", number_cell(static_cast<double>(batch.data_sets), Whole{}));
    row("Failed data sets", number_cell(static_cast<double>(batch.failed), Whole{}));
    row("Confidence level", number_cell(options.level));
    row("Intervals",
        sheet_text(options.intervals ? "profile likelihood, with the Wald interval beside it" : "Wald only"));
    row("Bootstrap replicates of each test", number_cell(options.bootstrap, Whole{}));
    // As text: a seed can have more digits than a cell's number keeps.
    row("Bootstrap seed", sheet_text(options.bootstrap > 0 ? std::to_string(options.seed)
                                                           : std::to_string(options.seed) + " (no bootstrap)"));
    // The given values are shown to six significant digits, so the text may be rounder than the
    // numbers the search used.
    row("Start of the search", sheet_text(options.start ? "B = " + general(options.start->b) +
                                                              ", K = " + general(options.start->k) + " (given)"
                                                        : "best point of the grid of K"));
    row("Decimal comma",
        sheet_text(run.decimal_comma ? "read in every CSV file" : "read where the delimiter is a semicolon or a tab"));
    std::string columns;
    // The separator goes before each name but the first. With no names the string stays empty,
    // which the row below takes to mean the usual ones.
    for (const std::string& c : run.column_names) columns += (columns.empty() ? "" : ", ") + c;
    row("Column names", sheet_text(columns.empty() ? "the usual ones (conc, rate, type, sample)" : columns));
    row("Units", sheet_text(units_words(batch.units)));
    return table;
}

}  // namespace tarnek
