/*
 * Streams a run's results into the outputs asked for. The constructor opens them and writes their
 * heads, add() appends one data set's pieces and files its comparison member under a family, and
 * finish() compares the families, writes the endings and completes the outputs. An empty optional
 * marks an output not asked for or not opened, and later steps skip it. A failed output is said on
 * standard error and clears written_, while the work goes on with the others. The pieces are
 * appended as they arrive, so the order of the add() calls is the order in the files.
 */
#include "tarnek_fit/command_line/batch_outputs.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <unistd.h>

#include "core/text_io/write_all.hpp"
#include "tarnek_fit/command_line/family_figures.hpp"
#include "tarnek_fit/command_line/output_date.hpp"
#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/html/html_report_writer.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/reports/comparison_report.hpp"
#include "tarnek_fit/reports/csv_report.hpp"
#include "tarnek_fit/reports/curves_csv.hpp"
#include "tarnek_fit/reports/json_report.hpp"
#include "tarnek_fit/reports/text_report.hpp"

namespace tarnek {

namespace {

// The result is dropped on purpose: when standard error itself cannot be written there is nowhere
// left to say so.
void say(const std::string& message) { (void)write_all(STDERR_FILENO, "tarnek-fit: " + message + "\n"); }

// What the workbook's About sheet says of this run.
WorkbookRun workbook_run(const CommandLine& line) {
    // The values are matched to the fields by position, so this list must follow their order in
    // WorkbookRun. The two empty braces are the lists filled below.
    WorkbookRun run{
        std::string(fit_version()), output_date_from_environment(), {}, line.options, line.input.decimal_comma, {}};
    for (const std::string& file : line.files) run.input_files.push_back(safe_name(file));
    for (const ColumnAlias& alias : line.input.columns) {
        run.column_names.push_back(alias.column + "=" + safe_name(alias.header));
    }
    return run;
}

}  // namespace

// Only a reference to the command line is kept, and finish() still reads it, so it must outlive
// this object.
BatchOutputs::BatchOutputs(const CommandLine& line)
    : line_(line), gathering_(line.compare_by ? FamilyRule::by_value : FamilyRule::all) {
    // families_ runs parallel to gathering_.families(): the same index means the same family in
    // both, which add() relies on.
    for (const ComparedFamily& family : gathering_.families()) families_.push_back({family.name, {}});
    if (!line.quiet) open(text_, std::string("-"), "");
    open(json_, line.json, json_document_head(line.options, fit_version()));
    open(jsonl_, line.jsonl, json_lines_head(line.options, fit_version()));
    open(csv_, line.csv, csv_header());
    open(curves_, line.curves_csv, curves_csv_header());
    // No head here: the whole content comes from format_comparisons_csv() in finish(), once the
    // comparisons are known.
    open(comparisons_csv_, line.comparisons_csv, "");
    if (line.html) {
        std::variant<HtmlReportWriter, std::string> html =
            HtmlReportWriter::open(*line.html, line.options, std::string(fit_version()), line.html_all);
        if (auto* writer = std::get_if<HtmlReportWriter>(&html)) {
            html_.emplace(std::move(*writer));
        } else {
            say(std::get<std::string>(html));
            written_ = false;
        }
    }
    if (line.xlsx) {
        std::variant<WorkbookWriter, std::string> book = WorkbookWriter::open(*line.xlsx, workbook_run(line));
        if (auto* writer = std::get_if<WorkbookWriter>(&book)) {
            workbook_.emplace(std::move(*writer));
        } else {
            say(std::get<std::string>(book));
            written_ = false;
        }
    }
}

void BatchOutputs::open(std::optional<StreamedFile>& output, const std::optional<std::string>& path,
                        std::string_view head) {
    // Without a path the optional stays empty, and written_ is untouched because nothing was asked
    // for.
    if (!path) return;
    std::variant<StreamedFile, std::string> opened = StreamedFile::open(*path);
    if (std::string* error = std::get_if<std::string>(&opened)) {
        say(*error);
        written_ = false;
        return;
    }
    output.emplace(std::move(std::get<StreamedFile>(opened)));
    output->append(head);
}

void BatchOutputs::add(FormattedDataSet& pieces, std::optional<ComparisonMember> member) {
    // Read before the count goes up, so that separators fall only between data sets: three of them
    // give piece, comma, piece, comma, piece in the JSON.
    const bool first = added_ == 0;
    ++added_;
    if (text_) {
        if (!first) text_->append(text_report_separator());
        text_->append(std::move(pieces.text));
    }
    if (json_) {
        // Each piece begins on its own line; a comma ends the one before.
        if (!first) json_->append(",");
        json_->append(std::move(pieces.json));
    }
    if (jsonl_) jsonl_->append(std::move(pieces.jsonl));
    if (csv_) csv_->append(std::move(pieces.csv));
    if (curves_) curves_->append(std::move(pieces.curves));
    for (const std::string& error : pieces.figure_errors) {
        say(error);
        written_ = false;
    }
    // Held back until finish(), so that data set failures are said after the errors of the
    // outputs. They leave written_ alone and are told to the caller apart, as any_failed.
    if (pieces.failure) failures_.push_back(std::move(*pieces.failure));
    if (html_ && pieces.html) html_->add(std::move(*pieces.html));
    if (workbook_ && pieces.workbook) workbook_->add(*pieces.workbook);
    if (member && keeps_members()) {
        // No place means the member belongs to no family, and it is dropped.
        if (const std::optional<std::size_t> place = gathering_.add(member->family)) {
            // A place one past the end is a family met for the first time: with two families held,
            // place 2 appends the third, and the member then goes into it.
            if (*place == families_.size()) families_.push_back({gathering_.families()[*place].name, {}});
            families_[*place].members.push_back(std::move(*member));
        }
    }
}

void BatchOutputs::write_families_figures(std::span<const Comparison> comparisons) {
    const std::int64_t date = output_date_from_environment();
    for (const FamilyMembers& family : families_) {
        // A family's comparisons stand together, in the order of the hypotheses.
        const auto first = std::find_if(comparisons.begin(), comparisons.end(),
                                        [&](const Comparison& c) { return c.family == family.name; });
        // The search starts at first, so the pair bounds one unbroken run: for families a, a, b,
        // b, family b gets indices 2 to 4, the end excluded. A family without comparisons gets an
        // empty span.
        const auto last =
            std::find_if(first, comparisons.end(), [&](const Comparison& c) { return c.family != family.name; });
        const std::string stem = figure_stems_.reserve_family(family.name);
        for (const std::string& error :
             write_family_figures(family.name, family.members, std::span(first, last), stem, line_, date)) {
            say(error);
            written_ = false;
        }
    }
}

BatchOutputs::Finished BatchOutputs::finish() {
    std::vector<Comparison> comparisons;
    if (line_.compare) {
        // The families on the threads of the analysis.
        tbb::task_arena arena(line_.threads > 0 ? line_.threads : tbb::task_arena::automatic);
        // execute() returns only when the lambda is done, so comparisons is complete for all the
        // writers below.
        arena.execute([&] { comparisons = compare_families(families_, line_.comparison); });
    }
    if (json_) {
        json_->append(
            json_document_tail(added_ > 0, line_.compare ? json_comparisons_member(comparisons) : std::string()));
    }
    if (line_.compare) {
        if (jsonl_) jsonl_->append(json_comparisons_line(comparisons));
        if (text_) {
            // With no data set before it, the comparison text opens the report and needs no
            // separator.
            if (added_ > 0) text_->append(text_report_separator());
            text_->append(format_comparisons_text(comparisons));
        }
        if (comparisons_csv_) comparisons_csv_->append(format_comparisons_csv(comparisons));
        if (line_.plots) write_families_figures(comparisons);
    }
    // Each file waits for the disk to hold it before it is put in place: all
    // wait together, and what failed is said in the outputs' order.
    std::vector<StreamedFile*> files;
    // The order of this list is the order in which errors are said below, whichever file finishes
    // first.
    for (std::optional<StreamedFile>* output : {&text_, &json_, &jsonl_, &csv_, &curves_, &comparisons_csv_}) {
        if (*output) files.push_back(&**output);
    }
    // One slot for each file lets the parallel tasks store their errors without a lock, as no two
    // write the same element.
    std::vector<std::optional<std::string>> errors(files.size());
    tbb::parallel_for(std::size_t{0}, files.size(), [&](std::size_t i) { errors[i] = files[i]->finish(); });
    for (const std::optional<std::string>& error : errors) {
        if (!error) continue;
        say(*error);
        written_ = false;
    }
    std::optional<WorkbookComparisons> book_comparisons;
    if (line_.compare) book_comparisons = WorkbookComparisons{comparisons, line_.comparison.pairwise};
    // The workbook and the HTML report are finished one after the other, after the streamed files,
    // and their errors are said in that order too.
    const std::optional<std::string> workbook_error = workbook_ ? workbook_->finish(book_comparisons) : std::nullopt;
    const std::optional<std::string> html_error =
        html_ ? html_->finish(line_.compare ? std::optional(comparisons) : std::nullopt) : std::nullopt;
    for (const std::optional<std::string>* error : {&workbook_error, &html_error}) {
        if (!*error) continue;
        say(**error);
        written_ = false;
    }
    for (const std::string& failure : failures_) say(failure);
    // The two answers are independent: a run may write all its outputs and still hold a failed
    // data set.
    return {written_, !failures_.empty()};
}

}  // namespace tarnek
