/*
 * Writes the workbook without holding the data sets' rows in memory. open makes a scratch file for
 * each data sheet, add appends one data set's rows there and gathers counts, units and column
 * facts, and finish reads it all back to write the workbook. Headings, number formats and widths
 * depend on every data set, so they are settled only at the end. The workbook is first made in a
 * scratch file of its own and then copied to the output, which is finished last.
 */
#include "tarnek_fit/workbook/workbook_writer.hpp"

#include <utility>
#include <vector>

#include "tarnek_fit/workbook/column_widths.hpp"
#include "tarnek_fit/workbook/estimates_sheet.hpp"
#include "tarnek_fit/workbook/item_sheets.hpp"
#include "tarnek_fit/workbook/rows_file.hpp"
#include "tarnek_fit/workbook/summary_sheet.hpp"
#include "tarnek_fit/workbook/xlsx_file.hpp"

namespace tarnek {
namespace {

std::vector<std::string> headings_of(DataSheet sheet, const SheetUnits& units, double level) {
    switch (sheet) {
        case DataSheet::summary:
            return summary_headings(units, level);
        case DataSheet::estimates:
            return estimate_headings(level);
        case DataSheet::tests:
            return tests_headings();
        case DataSheet::residuals:
            return residuals_headings(units);
        case DataSheet::diagnostics:
            return diagnostics_headings();
    }
    return {};
}

}  // namespace

std::variant<WorkbookWriter, std::string> WorkbookWriter::open(const std::string& path, WorkbookRun run) {
    std::variant<StreamedFile, std::string> out = StreamedFile::open(path);
    if (std::string* error = std::get_if<std::string>(&out)) return std::move(*error);
    WorkbookWriter writer(std::move(std::get<StreamedFile>(out)), std::move(run));
    for (PutAside& sheet : writer.sheets_) {
        std::variant<ScratchFile, std::string> rows = ScratchFile::beside(path);
        // An early return destroys the local writer, and with it the output and the scratch files
        // opened so far.
        if (std::string* error = std::get_if<std::string>(&rows)) return std::move(*error);
        sheet.rows.emplace(std::move(std::get<ScratchFile>(rows)));
    }
    return writer;
}

// path_ is read from out_, not from the parameter already moved from, so out_ must be declared
// before path_ in the class.
WorkbookWriter::WorkbookWriter(StreamedFile out, WorkbookRun run)
    : out_(std::move(out)), path_(out_->path()), run_(std::move(run)) {}

std::string WorkbookWriter::cannot_write(const std::string& reason) const {
    return (path_ == "-" ? std::string("standard output") : path_) + ": cannot write: " + reason;
}

// Data sets must come in the order wanted in the sheets, as rows are only ever appended. After
// finish the call does nothing.
void WorkbookWriter::add(const WorkbookRows& rows) {
    if (finished_) return;
    ++batch_.data_sets;
    if (rows.failed) ++batch_.failed;
    batch_.units.add(rows.units, rows.failed);
    for (const DataSheet which : all_data_sheets) {
        PutAside& sheet = sheets_[static_cast<std::size_t>(which)];
        const SheetRows& given = rows[which];
        sheet.count += given.count;
        // Below the heading row there is room for one row fewer than the
        // limit; past it the rows are counted for the refusal, not kept.
        if (sheet.count >= sheet_row_limit) sheet.rows.reset();
        // Counts only grow, so a sheet dropped once stays dropped. A data set whose rows were left
        // unmade for being too many has a count that reaches the limit by itself, so its sheet is
        // dropped here as well and never kept with a gap.
        if (!sheet.rows) continue;
        append_rows(*sheet.rows, given.rows);
        sheet.facts.add(given.facts);
    }
}

// Does the work of finish, which cleans up after it, so that an error can simply be returned from
// any step.
std::optional<std::string> WorkbookWriter::write(const std::optional<WorkbookComparisons>& comparisons) {
    for (const DataSheet which : all_data_sheets) {
        const std::size_t rows = sheets_[static_cast<std::size_t>(which)].count;
        // Also guards the code below: a sheet under the limit still has its scratch file, so
        // *sheet.rows can be dereferenced there.
        if (rows >= sheet_row_limit) {
            return cannot_write(std::string(sheet_name(which)) + " would have " + std::to_string(rows + 1) +
                                " rows, more than a sheet holds (" + std::to_string(sheet_row_limit) + ")");
        }
    }
    // The library writes a workbook only to a file it opens by name.
    std::variant<ScratchFile, std::string> made = ScratchFile::beside(path_);
    if (std::string* error = std::get_if<std::string>(&made)) return std::move(*error);
    ScratchFile& workbook = std::get<ScratchFile>(made);

    const SheetUnits units = batch_.units.shared();
    std::vector<RowReader> readers;
    // Each next_row holds a reference to an element of readers. Without room for all of them up
    // front, growing the vector would move the readers and leave the earlier references dangling.
    readers.reserve(sheets_.size());
    std::vector<SheetToWrite> sheets;
    for (const DataSheet which : all_data_sheets) {
        PutAside& sheet = sheets_[static_cast<std::size_t>(which)];
        SheetToWrite out;
        out.name = sheet_name(which);
        out.headings = headings_of(which, units, run_.options.level);
        out.frozen_columns = which == DataSheet::summary ? summary_frozen_columns : 0;
        // One notation for each heading, and made before the widths, which depend on how the
        // numbers will be shown.
        out.notations = sheet.facts.notations(out.headings.size());
        out.widths = column_widths(out.headings, sheet.facts.longest(out.notations));
        RowReader& reader = readers.emplace_back(*sheet.rows);
        out.next_row = [&reader](std::vector<SheetCell>& row) { return reader.next(row); };
        sheets.push_back(std::move(out));
    }
    // Held whole: a comparison's row is of a family, not of a data set.
    std::optional<SheetTable> compared, pairwise;
    // The tables are declared outside this block so that they still exist when write_xlsx runs.
    if (comparisons) {
        compared = comparisons_sheet(comparisons->comparisons, units, run_.options.level);
        sheets.push_back(sheet_to_write(*compared));
        if (comparisons->pairwise) {
            pairwise = pairwise_sheet(comparisons->comparisons);
            sheets.push_back(sheet_to_write(*pairwise));
        }
    }
    // Added last, so About follows the comparisons whenever there are some.
    const SheetTable about = about_sheet(run_, batch_);
    sheets.push_back(sheet_to_write(about));
    // Draws the rows through the next_row functions, so the readers and their scratch files must
    // live until it returns.
    if (std::optional<std::string> error = write_xlsx(workbook.name(), sheets, run_.date)) {
        return cannot_write(*error);
    }
    // The rows are in the workbook by now, so their files can go before its bytes are copied out.
    // The readers refer to those files and must not be used from here on.
    for (PutAside& sheet : sheets_) sheet.rows.reset();
    if (!workbook.copy(0, std::nullopt, [this](std::string_view bytes) { out_->append(bytes); })) {
        return cannot_write("the finished workbook cannot be read back");
    }
    // The output is completed only here, after the whole copy; on the earlier returns finish drops
    // it uncompleted.
    return out_->finish();
}

// Works once: a later call returns nullopt whatever the first one came to, so the caller has to
// keep the first result.
std::optional<std::string> WorkbookWriter::finish(const std::optional<WorkbookComparisons>& comparisons) {
    if (finished_) return std::nullopt;
    // Set before writing, so that a failed attempt also ends the writer's use.
    finished_ = true;
    std::optional<std::string> error = write(comparisons);
    // Whatever happened, nothing put aside is left, nor the temporary file
    // of an output that failed.
    for (PutAside& sheet : sheets_) sheet.rows.reset();
    out_.reset();
    return error;
}

}  // namespace tarnek
